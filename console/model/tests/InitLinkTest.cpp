#include "EditorBlkFixture.h"
#include "FakePlugInBoards.h"

namespace {

const Bytes kFxType = {0x36, 0x00, 0x10};
const Bytes kVolume = {0x36, 0x00, 0x00};

} // namespace

using InitLink = EditorBlkFixture;

TEST_F(InitLink, LoadsTheFourSections)
{
    const CinitLink& links = blk.initLinks();
    EXPECT_EQ(links.linkCount(), 2);
    EXPECT_EQ(links.adrsCount(), 2);
    EXPECT_EQ(links.dataCount(), 3);
    EXPECT_EQ(links.dataMapCount(), 2);
    EXPECT_EQ(links.data(0)->sendFlag, 1);
    EXPECT_EQ(links.data(1)->sendFlag, 0);
    ASSERT_EQ(links.data(0)->items.size(), 1u);
    EXPECT_EQ(links.data(0)->items[0].name, "Depth");
}

TEST_F(InitLink, WrittenValueRedefinesItsTargetsAndSendsThem)
{
    int applied = 0;
    port.messages.clear();
    ASSERT_EQ(write(kFxType, {0x01}, 1, &applied), 1);
    EXPECT_EQ(applied, 1);
    PRM_INFO info;
    ASSERT_EQ(blk.getParamInfo(0, kVolume.data(), &info), 1);
    EXPECT_EQ(info.min[0], 0x10);
    EXPECT_EQ(info.max[0], 0x20);
    EXPECT_EQ(info.asgnStyle, 3);
    EXPECT_EQ(info.dispStyle, 4);
    EXPECT_EQ(info.name, "Depth");
    EXPECT_EQ(current(kVolume), (Bytes{0x15}));
    uchar* initial = nullptr;
    uchar size = 0;
    ASSERT_EQ(blk.getDefaultParamDataPtr(0, kVolume.data(), &initial, &size), 1);
    EXPECT_EQ(initial[0], 0x15);
    ASSERT_EQ(port.messages.size(), 2u); // the selector, then the redefined target
    EXPECT_EQ(port.messages[1], change(kVolume, {0x15}));
}

TEST_F(InitLink, ValueWithoutItsOwnKeyIsMatchedWithTheByteInFront)
{
    // FxType 02 has no key; the byte in front of it (2C, Tempo's low byte) makes 2C02, whose
    // entry keeps the value and clamps it into the new range.
    write(kVolume, {0x7F}, 0);
    port.messages.clear();
    ASSERT_EQ(write(kFxType, {0x02}), 1);
    EXPECT_EQ(current(kVolume), (Bytes{0x40}));
    PRM_INFO info;
    blk.getParamInfo(0, kVolume.data(), &info);
    EXPECT_EQ(info.name, "Keep");
    EXPECT_EQ(port.messages.size(), 1u); // the entry's send flag is off

    // Keys match as uppercase text: "0a" in the map never matches the value 0A.
    int applied = 0;
    ASSERT_EQ(write(kFxType, {0x0A}, 1, &applied), 1);
    EXPECT_EQ(applied, 1); // the parameter has a link, even though nothing applied
    blk.getParamInfo(0, kVolume.data(), &info);
    EXPECT_EQ(info.name, "Keep");

    applied = 1;
    write(kVolume, {0x11}, 1, &applied);
    EXPECT_EQ(applied, 0); // no link
}

TEST_F(InitLink, PerPartSelectorRedefinesTheSamePartsParameter)
{
    port.messages.clear();
    ASSERT_EQ(write({0x37, 0x05, 0x11}, {0x01}), 1);
    PRM_INFO info;
    ASSERT_EQ(blk.getParamInfo(0, Bytes{0x37, 0x05, 0x10}.data(), &info), 1);
    EXPECT_EQ(info.name, "PartDepth");
    EXPECT_EQ(current({0x37, 0x05, 0x10}), (Bytes{0x20}));
    ASSERT_EQ(blk.getParamInfo(0, Bytes{0x37, 0x04, 0x10}.data(), &info), 1);
    EXPECT_EQ(info.name, "FxParam"); // other parts keep theirs
    EXPECT_EQ(port.messages.size(), 1u);
}

TEST_F(InitLink, RefreshReappliesEveryElementWithoutSending)
{
    map.linked = true;
    const BLK* part = blk.getBlock(1);
    for (int e = 0; e < 16; ++e)
        part->currentImage[2 + 32 * e] = 0x01; // every part's FxSel selects PartA
    part->currentImage[1 + 32 * 7] = 0x66;
    port.messages.clear();
    blk.refreshInitLinks();
    for (int e = 0; e < 16; ++e) {
        PRM_INFO info;
        ASSERT_EQ(blk.getParamInfo(0, Bytes{0x37, uchar(e), 0x10}.data(), &info), 1);
        EXPECT_EQ(info.name, "PartDepth") << e;
        EXPECT_EQ(part->initImage[1 + 32 * e], 0x20) << e; // the linked multi map's defaults
    }
    EXPECT_EQ(part->currentImage[1 + 32 * 7], 0x66); // current values stay
    EXPECT_TRUE(port.messages.empty());
}

namespace {

// A board whose blocks are those of another block model, each in place of the map's block of
// the same Name.
class BoardOfBlocks : public FakePlugInBoards {
public:
    explicit BoardOfBlocks(const CEditorBlk& board) : m_board(board) {}
    const BLK* boardBlock(const BLK& block) const override
    {
        for (int i = 0; current == 0 && i < m_board.getBlockCount(); ++i)
            if (m_board.getBlock(i)->Name == block.Name)
                return m_board.getBlock(i);
        return nullptr;
    }

private:
    const CEditorBlk& m_board;
};

QString nameAt(const CEditorBlk& blk, const Bytes& address)
{
    PRM_INFO info;
    return blk.getParamInfo(0, address.data(), &info) ? info.name : QString();
}

} // namespace

TEST_F(InitLink, RefreshFollowsTheBlocksOfTheLatestLoad)
{
    blk.refreshInitLinks();
    // The blocks are read again: what the first refresh found lies in released storage.
    ASSERT_EQ(blk.load(fixturePath()), 1);
    blk.getBlock(1)->currentImage[2 + 32 * 4] = 0x01;
    blk.refreshInitLinks();
    EXPECT_EQ(nameAt(blk, {0x37, 0x04, 0x10}), "PartDepth");
    EXPECT_EQ(nameAt(blk, {0x37, 0x05, 0x10}), "FxParam");
}

TEST_F(InitLink, RefreshReadsAndRedefinesTheCurrentBoardsBlockInPlaceOfTheMapsOwn)
{
    CEditorBlk board;
    board.setOwners(&map, &map.format);
    ASSERT_EQ(board.load(fixturePath()), 1);
    BoardOfBlocks boards(board);
    blk.setPluginBoards(&boards);
    blk.refreshInitLinks(); // no board is current yet
    const Bytes depth = {0x37, 0x03, 0x10};
    const QString own = nameAt(blk, depth);
    ASSERT_NE(own, "PartDepth");

    board.getBlock(1)->currentImage[2 + 32 * 3] = 0x01;
    boards.current = 0;
    blk.refreshInitLinks();
    EXPECT_EQ(nameAt(blk, depth), "PartDepth");
    EXPECT_EQ(nameAt(board, depth), "PartDepth");
    boards.current = -1;
    EXPECT_EQ(nameAt(blk, depth), own); // the map's own block kept its value's meaning
    blk.refreshInitLinks();
    EXPECT_EQ(nameAt(blk, depth), own);
}
