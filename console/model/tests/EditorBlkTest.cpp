/*
 * Checks the block model: loading block definitions, turning addresses into places in block
 * images, reading and writing values, solo and mute gating, and replacement of a block by a
 * plug-in board's. Fixture tests start with blocks.tpm loaded and a recording port attached, so a
 * write can be followed from the address through the stored image to the message sent. The load
 * tests change one fragment of that definition at a time and look at the result. In all of them
 * the message formats are loaded before the blocks, which depend on their address lengths.
 */
#include "EditorBlkFixture.h"

#include "FakePlugInBoards.h"
#include "FixtureVariant.h"

#include "model/CIniFileJob.h"

#include "model/CDataFolder.h"

#include <array>

namespace {

// Loads the fixture with one fragment replaced. The answer -1 means that the message formats
// themselves failed, so a test expecting 0 cannot pass without reaching the block loader.
int loadVariant(const char* from, const char* to)
{
    const QString path = fixtureVariant("blocks.tpm", from, to);
    OwnerMapDouble map;
    if (!map.format.load(path))
        return -1;
    CEditorBlk blk;
    blk.setOwners(&map, &map.format);
    return blk.load(path);
}

} // namespace

using EditorBlk = EditorBlkFixture;

TEST_F(EditorBlk, LoadsBlocksWithTheirDefaultsSpreadOverTheElements)
{
    ASSERT_EQ(blk.getBlockCount(), 3);
    const BLK* part = blk.getBlock(1);
    EXPECT_EQ(part->Name, "Part");
    EXPECT_EQ(part->MemSize, 512);
    EXPECT_EQ(part->midiformat, 0); // "midiformat" absent: the block's own set
    EXPECT_EQ(blk.getBlock(2)->midiformat, 1);
    ASSERT_EQ(part->prmCount, 4);

    // Limits are stored per byte and element: 16 elements of 2 bytes make 32 entries, and indexes
    // 30 and 31 are the two bytes of element 15. Names are kept once per element, hence 16.
    const BLKPRM& wide = part->prms[1];
    EXPECT_EQ(wide.byteSize, 2);
    EXPECT_EQ(wide.min.size(), 32u);
    EXPECT_EQ(wide.names.size(), 16);
    EXPECT_EQ(wide.asgnStyle.size(), 16u);
    EXPECT_EQ(wide.min[30], 0x00);
    EXPECT_EQ(wide.min[31], 0x01); // second byte from the continuation row
    EXPECT_EQ(wide.max[31], 0x02);
    // An element takes 512 / 16 = 32 bytes and Wide begins at byte 4 of it, so element e has its
    // two bytes at 4 + 32 * e and 5 + 32 * e.
    for (int e = 0; e < 16; ++e) {
        EXPECT_EQ(part->initImage[4 + 32 * e], 0x11) << e;
        EXPECT_EQ(part->initImage[5 + 32 * e], 0x22) << e;
        EXPECT_EQ(part->currentImage[5 + 32 * e], 0x22) << e;
        EXPECT_EQ(part->thirdImage[4 + 32 * e], 0x11) << e;
        EXPECT_EQ(part->thirdImage[5 + 32 * e], 0x00) << e; // the third image takes first bytes only
    }
    // Byte 6 follows Wide and belongs to no parameter checked here; it stays 0, so a default does
    // not spill past its own size.
    EXPECT_EQ(part->initImage[6], 0x00);

    ASSERT_NE(blk.getBlockNames(1), nullptr); // edit_mode 1 keeps the element-0 names
    EXPECT_EQ(*blk.getBlockNames(1), (QList<QString>{"Level", "Wide", "FxParam", "FxSel"}));
    EXPECT_EQ(blk.settings().lib_mode[1], 2);
    EXPECT_EQ(blk.getTerminator(), 0);

    // A rule row that is missing repeats the one before; a rule without a section stays empty.
    ASSERT_NE(blk.getAssignRule(0), nullptr);
    ASSERT_EQ(blk.getAssignRule(0)->entries.size(), 2u);
    EXPECT_EQ(blk.getAssignRule(0)->entries[1].kind, 3);
    EXPECT_TRUE(blk.getAssignRule(1)->entries.empty());
    EXPECT_EQ(blk.getAssignRule(2), nullptr);
    EXPECT_EQ(blk.getSoloMuteCount(), 3);
}

TEST_F(EditorBlk, ResolvesAddressesToTheFirstBlockAndAnElementInsideItsRange)
{
    // Position is the byte offset in the block's image, element size times element plus the
    // parameter's offset. Level in element 5 is at 5 * 32 + 0 = 160, and Wide in element 15 at 15
    // * 32 + 4 = 484.
    const struct { const char* what; int midi; Bytes address; const char* block; int element; int position; } cases[] = {
        {"element on the index byte", 0, {0x37, 0x05, 0x0D}, "Part", 5, 160},
        {"last element", 0, {0x37, 0x0F, 0x20}, "Part", 15, 4 + 480},
        {"first block of two wins", 0, {0x36, 0x00, 0x00}, "Common", 0, 0},
        {"second range of a block", 0, {0x38, 0x00, 0x00}, "Second", 0, 0},
        {"no parameter at the address", 0, {0x36, 0x00, 0x05}, nullptr, 0, 0},
        {"outside every range", 0, {0x37, 0x10, 0x0D}, nullptr, 0, 0},
        {"past the highest address of a range", 0, {0x36, 0x00, 0x80}, nullptr, 0, 0},
        {"below the first block", 0, {0x35, 0x7F, 0x7F}, nullptr, 0, 0},
        {"no block", 0, {0x39, 0x00, 0x00}, nullptr, 0, 0},
        {"set without addresses", 2, {0x36, 0x00, 0x00}, nullptr, 0, 0},
        {"set outside the table", 7, {0x36, 0x00, 0x00}, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        PRM_LOCATION at;
        const bool found = blk.locateParam(c.midi, c.address.data(), &at);
        EXPECT_EQ(found, c.block != nullptr) << c.what;
        EXPECT_EQ(blk.isParamAddress(c.midi, c.address.data()), c.block ? 1 : 0) << c.what;
        // EXPECT does not stop the test, so this guard keeps a wrong miss from reading a block
        // pointer that was not filled in.
        if (found && c.block) {
            EXPECT_EQ(at.blk->Name, c.block) << c.what;
            EXPECT_EQ(at.element, c.element) << c.what;
            EXPECT_EQ(at.position, c.position) << c.what;
        }
    }
}

TEST_F(EditorBlk, AFoundPlaceHoldsUntilTheBlocksAreLoadedOrClearedAgain)
{
    // Level moved from byte 0 to byte 8 of each part's element.
    const QString moved = fixtureVariant("blocks.tpm", "0=37000D,0,0,1,00,7F,64,1,2,-1,Level",
                                         "0=37000D,0,8,1,00,7F,64,1,2,-1,Level");
    // Both models use the same owner and formats, so different answers can come just from their
    // own blocks.
    CEditorBlk other;
    other.setOwners(&map, &map.format);
    ASSERT_EQ(other.load(moved), 1);
    const Bytes level = {0x37, 0x05, 0x0D};
    // Gives the image position of Level in part 5, or -1 when it is not found: 5 * 32 = 160 in the
    // fixture, and 168 with Level moved to byte 8.
    const auto position = [&](const CEditorBlk& model) {
        PRM_LOCATION at;
        return model.locateParam(0, level.data(), &at) ? at.position : -1;
    };
    // Two models answer the same address each from its own blocks, also in turn.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(position(blk), 160) << round;
        EXPECT_EQ(position(other), 168) << round;
    }
    ASSERT_EQ(blk.load(moved), 1);
    EXPECT_EQ(position(blk), 168) << "a load forgets the places of the blocks before";
    PRM_LOCATION at;
    ASSERT_TRUE(blk.locateParam(0, level.data(), &at));
    // Comparing the pointer as well as the position catches a place that has the right offset but
    // still refers to a block from before the load.
    EXPECT_EQ(at.blk, blk.getBlock(1)) << "the place is in the blocks now loaded";
    blk.clear();
    EXPECT_EQ(position(blk), -1) << "a clear forgets them too";
    EXPECT_EQ(position(other), 168);
}

TEST(EditorBlkLookup, TheFirstOfTwoParametersAtOneAddressOwnsIt)
{
    // Moves FxParam onto the address of Level while it keeps its own byte offset 1. Both rows then
    // claim 37000D, and the earlier one must answer.
    const QString path = fixtureVariant("blocks.tpm", "3=370010,0,1,1,00,7F,00,0,0,-1,FxParam",
                                        "3=37000D,0,1,1,00,7F,00,0,0,-1,FxParam");
    OwnerMapDouble map;
    ASSERT_EQ(map.format.load(path), 1);
    CEditorBlk blk;
    blk.setOwners(&map, &map.format);
    ASSERT_EQ(blk.load(path), 1);
    const Bytes level = {0x37, 0x05, 0x0D};
    PRM_LOCATION at;
    ASSERT_TRUE(blk.locateParam(0, level.data(), &at));
    EXPECT_EQ(at.index, 0);
    EXPECT_EQ(at.prm->names.getAt(0), "Level");
}

TEST_F(EditorBlk, ElementIndexCountsOnlyTheNextBytesSpan)
{
    // The index bytes span 4, 16 and 1 values. Address 320544 is 2 above the minimum in the first
    // byte and 5 in the second, giving 2 * 16 + 5 = 37; the last byte does not count.
    BLKADRINFO range;
    range.minAdrs = {0x30, 0x00, 0x00};
    range.maxAdrs = {0x33, 0x0F, 0x7F};
    range.indexMin = {0x00, 0x00, 0x00};
    range.indexMax = {0x03, 0x0F, 0x00};
    const Bytes address = {0x32, 0x05, 0x44};
    EXPECT_EQ(CEditorBlk::getElementIndex(address.data(), 3, range), 2 * 16 + 5);
    // With a length of one byte the index is 0, although that byte is 2 above the minimum.
    EXPECT_EQ(CEditorBlk::getElementIndex(address.data(), 1, range), 0);
}

TEST_F(EditorBlk, ReadsParameterValuesAndNeighbours)
{
    const Bytes wide5 = {0x37, 0x05, 0x20};
    EXPECT_EQ(current(wide5), (Bytes{0x11, 0x22}));
    PRM_INFO info;
    ASSERT_EQ(blk.getParamInfo(0, wide5.data(), &info), 1);
    EXPECT_EQ(info.size, 2);
    EXPECT_EQ(info.name, "Wide");
    EXPECT_EQ(info.min[1], 0x01);

    uchar bytes[2] = {};
    // The last argument shifts the start within the image while the size stays that of the
    // parameter. Wide starts at byte 4 of its element, so this reads bytes 3 and 4.
    EXPECT_EQ(blk.getParamBytesAt(0, wide5.data(), bytes, -1), 1); // from the byte before
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0x11);
    const Bytes volume = {0x36, 0x00, 0x00};
    EXPECT_EQ(blk.getParamBytesAt(0, volume.data(), bytes, -1), 0); // would start before the image

    QByteArray next;
    const Bytes level = {0x37, 0x00, 0x0D};
    // The step counts parameters, not address bytes: one on from Level is Wide at 370020. Steps
    // that leave the block's four parameters fail in either direction.
    ASSERT_EQ(blk.getParamAddressAt(0, level.data(), 1, &next), 1);
    EXPECT_EQ(next, QByteArray("\x37\x00\x20", 3));
    EXPECT_EQ(blk.getParamAddressAt(0, level.data(), 4, &next), 0);
    EXPECT_EQ(blk.getParamAddressAt(0, level.data(), -1, &next), 0);

    uchar entry[3] = {};
    // Entries run through the parameters of one element before the next element, so entry 13 is 3
    // * 4 + 1. The element number goes into the index byte, giving 370320.
    ASSERT_EQ(blk.getEntryAddress(1, 4 * 3 + 1, entry), 1); // parameter 1, element 3
    EXPECT_EQ(Bytes(entry, entry + 3), (Bytes{0x37, 0x03, 0x20}));
    // Entries are counted in parameters, not image bytes. Part has 512 bytes but 16 * 4 = 64
    // entries.
    EXPECT_EQ(blk.getEntryAddress(1, 512, entry), 0);
    EXPECT_EQ(blk.getEntryAddress(0, 2, entry), 1); // element 0
    EXPECT_EQ(blk.getEntryAddress(0, 3, entry), 0); // no index byte carries element 1
    EXPECT_EQ(blk.getEntryAddress(3, 0, entry), 0);

    // The address count covers every parameter of every element, and each of its entries has an
    // address: 3 parameters without an index byte, 4 parameters of 16 parts, 1 parameter.
    for (int b = 0; b < blk.getBlockCount(); ++b) {
        const int count = blk.getBlock(b)->addressCount;
        EXPECT_EQ(count, (std::array{3, 64, 1}[size_t(b)])) << b;
        for (int e = 0; e < count; ++e)
            EXPECT_EQ(blk.getEntryAddress(b, e, entry), 1) << b << " " << e;
    }
    // Entry 63 is 15 * 4 + 3: FxSel at 370011 with part 15 in the index byte, so 370F11.
    ASSERT_EQ(blk.getEntryAddress(1, 63, entry), 1); // the last parameter of the last part
    EXPECT_EQ(Bytes(entry, entry + 3), (Bytes{0x37, 0x0F, 0x11}));
}

TEST_F(EditorBlk, WriteStoresSendsWithTheBlocksSetAndTellsTheSurface)
{
    map.multi = true;
    const Bytes wide2 = {0x37, 0x02, 0x20};
    ASSERT_EQ(write(wide2, {0x01, 0x02}), 1);
    EXPECT_EQ(current(wide2), (Bytes{0x01, 0x02}));
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0], change(wide2, {0x01, 0x02}));
    ASSERT_EQ(map.remoteNotices.size(), 1u);
    // The surface gets the value as one number with the first byte highest, so the bytes 01 02
    // arrive as 0x0102.
    EXPECT_EQ(map.remoteNotices[0], (OwnerMapDouble::Notice{0, QByteArray("\x37\x02\x20", 3), 0x0102}));

    // A block whose changes use a set of two address bytes sends only those.
    const Bytes other = {0x38, 0x00, 0x00};
    // The address is given in set 0 with three bytes, but the message carries 38 00, the two-byte
    // form of the block's change set.
    ASSERT_EQ(blk.writeParam(0, other.data(), Bytes{0x33}.data(), nullptr, 0, 1, 1, 0), 1);
    EXPECT_EQ(port.messages.back(), (Bytes{0xF0, 0x7D, 0x10, 0x5C, 0x38, 0x00, 0x33, 0xF7}));
    EXPECT_EQ(map.remoteNotices.size(), 1u); // noRemote

    EXPECT_EQ(blk.writeParam(0, other.data(), Bytes{0x34}.data(), nullptr, 0, 0, 0, 0), 1);
    EXPECT_EQ(port.messages.size(), 2u); // stored without sending
    // Address 360005 lies inside a block's range but has no parameter, so the write is refused.
    EXPECT_EQ(write({0x36, 0x00, 0x05}, {0x01}), 0);

    const Bytes image(4, 0x55);
    EXPECT_EQ(blk.setBlockData(0, other.data(), image.data(), 3), 0); // shorter than the block
    EXPECT_EQ(blk.setBlockData(0, other.data(), image.data(), 4), 1);
    EXPECT_EQ(current(other), (Bytes{0x55}));
}

TEST_F(EditorBlk, SoloAndMuteGateThePartLevels)
{
    const Bytes levels[] = {{0x37, 0x00, 0x0D}, {0x37, 0x01, 0x0D}, {0x37, 0x02, 0x0D}};
    // Writes 0x10 to the three listed levels and returns the parts whose write reached the port.
    // The port is cleared before each write, so earlier messages cannot count.
    const auto sentParts = [&] {
        std::vector<int> parts;
        for (int p = 0; p < 3; ++p) {
            port.messages.clear();
            write(levels[p], {0x10});
            if (!port.messages.empty())
                parts.push_back(p);
        }
        return parts;
    };
    EXPECT_EQ(sentParts(), (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(blk.setSolo(1, true), 1);
    EXPECT_EQ(sentParts(), (std::vector<int>{1}));
    EXPECT_EQ(blk.setMute(1, true), 1);
    EXPECT_EQ(sentParts(), (std::vector<int>{1})); // a soloed part sounds even when muted
    blk.setSolo(1, false);
    blk.setMute(1, false);
    // With no solo on, mute decides alone: part 0 is held back and parts 1 and 2 go out.
    blk.setMute(0, true);
    EXPECT_EQ(sentParts(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(blk.anyMute());
    EXPECT_FALSE(blk.anySolo());

    port.messages.clear();
    write({0x37, 0x05, 0x0D}, {0x10}); // not in the solo/mute list
    EXPECT_EQ(port.messages.size(), 1u);
    // The list has three entries, 0 to 2, so index 3 is refused and reads as not soloed.
    EXPECT_EQ(blk.setSolo(3, true), 0);
    EXPECT_FALSE(blk.isSolo(3));

    port.messages.clear();
    // Turning the part off sends level 0 and turning it on again sends the stored level, here the
    // 0x10 of the last write. The stored value is not replaced by the 0. Index 3 is outside the
    // list and sends nothing, which leaves two messages.
    blk.sendSoloMuteMessage(1, true);
    blk.sendSoloMuteMessage(1, false);
    blk.sendSoloMuteMessage(3, true);
    ASSERT_EQ(port.messages.size(), 2u);
    EXPECT_EQ(port.messages[0], change(levels[1], {0x00}));
    EXPECT_EQ(port.messages[1], change(levels[1], {0x10}));
}

namespace {

// Boards read with the block-list reader; the current board's block replaces the map's block
// of the same Name.
class SubstitutingBoards : public FakePlugInBoards
{
public:
    // Null means that no board is selected or that the board has no block of this Name, and the
    // map's own block is then used. The first block with a matching Name wins.
    const BLK* boardBlock(const BLK& block) const override
    {
        for (int i = 0; current >= 0 && i < blocks.count(); ++i) {
            if (blocks.block(i)->Name == block.Name)
                return blocks.block(i);
        }
        return nullptr;
    }
    CBlockList blocks;
};

} // namespace

TEST_F(EditorBlk, CurrentBoardsBlockTakesTheMapsBlockOfTheSameName)
{
    SubstitutingBoards boards;
    CIniFileJob job(QStringLiteral(VELA_MODEL_FIXTURES "/board.tpm"));
    ASSERT_EQ(boards.blocks.load(job, map.format, false), 1);
    blk.setPluginBoards(&boards);
    const Bytes volume = {0x36, 0x00, 0x00};
    EXPECT_EQ(current(volume), (Bytes{0x40})); // no board selected

    boards.setCurrentBoard(0);
    EXPECT_EQ(current(volume), (Bytes{0x11}));
    // While the board is selected the write goes into the board's image, and the map's block keeps
    // its 0x40.
    ASSERT_EQ(write(volume, {0x22}), 1);
    EXPECT_EQ(boards.blocks.block(0)->currentImage[0], 0x22);
    EXPECT_EQ(blk.getBlock(0)->currentImage[0], 0x40);
    BLK base;
    // The base lookup passes over the board and returns the map's own block, even with a board
    // selected.
    ASSERT_EQ(blk.findBaseBlock(0, volume.data(), &base), 1);
    EXPECT_EQ(base.currentImage, blk.getBlock(0)->currentImage);
    PRM_INFO info;
    ASSERT_EQ(blk.getParamInfo(0, volume.data(), &info), 1);
    EXPECT_EQ(info.name, "BoardVolume");
}

TEST(EditorBlkLoad, OptionalSectionsAndLowBitsOfTheSet)
{
    // These variants must still load: without the voice name section, with an empty solo/mute list
    // and without the assign rule section. The set 256 is 0x100, whose low 8 bits are 0.
    EXPECT_EQ(loadVariant("[voice_name_info]\nterminator=0\n", ""), 1);
    EXPECT_EQ(loadVariant("solo_mode=1\nmute_mode=1\nmidi_format=0\nsize=3", "solo_mode=1\nmute_mode=1\nmidi_format=0\nsize=0"), 1);
    EXPECT_EQ(loadVariant("MemSize=4\nmidi=0\n", "MemSize=4\nmidi=256\n"), 1); // low 8 bits: set 0
    EXPECT_EQ(loadVariant("[AssignRule]", "[NoAssignRules]"), 1);
}

TEST(EditorBlkLoad, RefusesDefinitionsThatDoNotFit)
{
    // Two rows fail by a single byte. FxParam at offset 32 puts its last element at 15 * 32 + 32 =
    // 512, just past a 512-byte image. A 2-byte value at offset 3 needs bytes 3 and 4 of a 4-byte
    // image.
    const struct { const char* what; const char* from; const char* to; } cases[] = {
        {"edit_mode missing", "edit_mode=1", "edit=1"},
        {"part_mode without its section", "lib_mode=1,2", "part_mode=1"},
        {"voice_mode without its section", "lib_mode=1,2", "voice_mode=1"},
        {"block section missing", "[Second]", "[Third]"},
        {"block name longer than its slot", "Name=Second", "Name=Second_with_a_name_that_is_much_longer_than_sixty_three_characters"},
        {"set outside the table", "MemSize=4\nmidi=0\n", "MemSize=4\nmidi=7\n"},
        {"set without addresses", "MemSize=4\nmidi=0\n", "MemSize=4\nmidi=2\n"},
        {"change set with longer addresses", "midi=0\nmidiformat=1", "midi=1\nmidiformat=0"},
        {"range row missing", "info1=360000,36007F,000000,000000,1\n", ""},
        {"range without elements", "info0=370000,370F7F,000000,000F00,32", "info0=370000,370F7F,000F00,000000,32"},
        // Two million elements on the same byte: every element costs memory and time at load.
        {"range of more elements than two index bytes span", "info0=360000,36007F,000000,000000,1", "info0=360000,36007F,000000,7F7F7F,0"},
        {"range index past the ranges", "0=380000,0,0,1", "0=380000,2,0,1"},
        {"element past the image", "3=370010,0,1,1", "3=370010,0,32,1"},
        {"value past the image", "0=380000,0,0,1,", "0=380000,0,3,2,"},
        {"negative offset", "0=380000,0,0,1,", "0=380000,0,-1,1,"},
        {"zero byte size", "0=380000,0,0,1,", "0=380000,0,0,0,"},
        {"continuation row missing", "2=370020,0,4,2,01,02,22\n", ""},
        {"parameter row missing", "4=370011,0,2,1,00,10,00,0,0,1,FxSel\n", ""},
        {"solo/mute row missing", "1=37010D\n", ""},
        {"solo/mute set without addresses", "midi_format=0\nsize=3", "midi_format=2\nsize=3"},
        {"initial-data section missing", "[InitDataMapList]", "[NoMaps]"},
        {"link target set without addresses", "0=0,000010,FFFF00", "0=2,000010,FFFF00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loadVariant(c.from, c.to), 0) << c.what;

    // A file that cannot be opened gives 0, the same answer as a refused definition.
    OwnerMapDouble map;
    CEditorBlk blk;
    blk.setOwners(&map, &map.format);
    EXPECT_EQ(blk.load(QStringLiteral("/nonexistent/blocks.tpm")), 0);
}

TEST(ShippedMaps, LoadThroughTheTemplatesAndTheBlockModel)
{
    const QString folder = CDataFolder::moduleFolder();
    // The two paths spell their top folder differently, TZEDITOR and TZEditor. Where case matters
    // and just one such folder exists, one of them loads through the lookup that ignores case.
    for (const char* file : {"/TZEDITOR/CALYX-VELAZN/MECALYX-VELAZN.tpm",
                             "/TZEditor/CALYX-VELAZN/CALYX-VELAZN(Voice)/VECALYX-VELAZN.tpm"}) {
        OwnerMapDouble map;
        ASSERT_EQ(map.format.load(folder + file), 1) << file;
        CEditorBlk blk;
        blk.setOwners(&map, &map.format);
        ASSERT_EQ(blk.load(folder + file), 1) << file;
        EXPECT_GT(blk.getBlockCount(), 0) << file;
        // Has no result to check; the call runs the link refresh over the full shipped data rather
        // than the small fixture.
        blk.refreshInitLinks();
    }
}
