// The shipped maps through the block model: every address the editor names is a parameter, the
// voice records have the sizes the library files and their converters lay out, and the
// initial-data links redefine what the views show.

#include "LoadedMap.h"

#include "model/CAsgnStyle.h"
#include "model/CDispStyle.h"
#include "model/CIniFileJob.h"
#include "model/CPlugInBoardBlk.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QList>

#include <vector>

namespace {

// Read once for the tests that only look at it.
LoadedMap& multiMap()
{
    static LoadedMap map(kMultiMap);
    return map;
}

// The named addresses the views, dialogs and strips bind (group code and low bytes).
struct NamedGroup {
    const char* group;
    uchar hi;
    uchar mid;      // the part for the part group
    std::vector<uchar> lo;
};

const std::vector<NamedGroup>& commonGroups()
{
    static const std::vector<NamedGroup> groups = {
        {"kCommon", 0x36, 0x00, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x12,
                                 0x14, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20,
                                 0x21, 0x22, 0x24, 0x26, 0x28, 0x2A, 0x2C, 0x2E, 0x30, 0x32, 0x3E, 0x3F,
                                 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5E, 0x60}},
        {"kCommMasterVol", 0x00, 0x00, {0x00}},
        {"kCommonReverb", 0x36, 0x01, {0x00, 0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C, 0x0E, 0x10, 0x12, 0x14, 0x16,
                                       0x18, 0x1A, 0x1C, 0x1E, 0x20, 0x22, 0x23}},
        {"kCommonChorus", 0x36, 0x02, {0x00, 0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C, 0x0E, 0x10, 0x12, 0x14, 0x16,
                                       0x18, 0x1A, 0x1C, 0x1E, 0x20, 0x22, 0x23, 0x24}},
        {"kCommonEQ", 0x36, 0x10, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x08, 0x09, 0x0A, 0x0C, 0x0D,
                                   0x0E, 0x10, 0x11, 0x12, 0x13}},
        {"kCommonMasterEF", 0x36, 0x11, {0x00, 0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C, 0x0E, 0x10, 0x12, 0x14,
                                         0x16, 0x18, 0x1A, 0x1C, 0x1E, 0x20, 0x22}},
    };
    return groups;
}

const std::vector<uchar> kMixPartLo = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x10,
    0x12, 0x13, 0x15, 0x16, 0x17, 0x18, 0x1A, 0x1B, 0x1C, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24,
    0x25, 0x26, 0x27, 0x28, 0x2A, 0x2B, 0x2C, 0x2E, 0x30, 0x32, 0x34, 0x35, 0x36, 0x38};
// kEditorSwitches type 2: receive switch n is bit n % 8 of 37 pp (1F + n / 8).
const std::vector<int> kReceiveSwitches = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x08, 0x09, 0x0B, 0x0D,
                                           0x12, 0x10, 0x11, 0x13, 0x14, 0x15, 0x16};
constexpr int kParts = 16;
constexpr int kBoardParts = 2;

} // namespace

TEST(DefinitionMaps, BothMapsLoadWithTheirLinksAndBlockLists)
{
    ASSERT_TRUE(multiMap().loaded);
    const LoadedMap voice(kVoiceMap);
    ASSERT_TRUE(voice.loaded);
    EXPECT_EQ(multiMap().blocks.getSoloMuteCount(), kParts);
}

TEST(DefinitionMaps, EveryNamedAddressIsAParameterOfTheMultiMap)
{
    const LoadedMap& map = multiMap();
    ASSERT_TRUE(map.loaded);
    for (const NamedGroup& g : commonGroups()) {
        for (uchar lo : g.lo)
            EXPECT_TRUE(map.has(g.hi, g.mid, lo)) << g.group << " lo " << int(lo);
    }
    for (int part = 0; part < kParts + kBoardParts; ++part) {
        for (uchar lo : kMixPartLo)
            EXPECT_TRUE(map.has(0x37, uchar(part), lo)) << "kMixPart part " << part << " lo " << int(lo);
    }
    // Mute, solo and insertion switches stand for bits of 36 00 60: one per part, the board
    // parts included, in the editor value of a 21-bit parameter.
    const PRM_INFO insert = map.info(0x36, 0x00, 0x60);
    EXPECT_EQ(insert.size, 3);
    EXPECT_EQ(insert.asgnStyle, 7);
    for (int n : kReceiveSwitches) {
        for (int part = 0; part < kParts; ++part)
            EXPECT_TRUE(map.has(0x37, uchar(part), uchar(0x1F + n / 8))) << "receive switch " << n;
    }
}

TEST(DefinitionMaps, AddressesTheCoreReadsByNumberArePartParameters)
{
    const LoadedMap& map = multiMap();
    ASSERT_TRUE(map.loaded);
    for (int part = 0; part < kParts; ++part) {
        for (uchar lo : {0x00, 0x01, 0x02, 0x0D, 0x1F, 0x20, 0x21, 0x27})
            EXPECT_TRUE(map.has(0x37, uchar(part), lo)) << part << " " << int(lo);
        EXPECT_TRUE(map.has(0x47, uchar(part), 0x01)) << "voice type of part " << part;
        EXPECT_TRUE(map.has(0x47, uchar(part), 0x06)) << part;
        for (uchar lo = 0; lo < 8; ++lo)
            EXPECT_TRUE(map.has(0x4A, uchar(part), lo)) << part << " " << int(lo);
        // The part detail shows a control only while its parameter has a display style.
        EXPECT_NE(map.info(0x37, uchar(part), 0x27).dispStyle, -1);
    }
}

TEST(DefinitionMaps, VoiceRecordsHaveTheSizesOfTheLibraryLayout)
{
    // A record holds, per listed address, the parameter's offset and then its block's size.
    const auto recordSize = [](const LoadedMap& map, int list) {
        int size = 0;
        for (int i = 0; i < map.lists.getAdrsCount(list); ++i) {
            LIBTMBDATA_ADRS entry;
            BLK blk;
            BLKPRM prm;
            if (!map.lists.getAdrs(&entry, list, i)
                || !map.blocks.findParam(entry.midi, reinterpret_cast<const uchar*>(entry.adrs.constData()), &blk, &prm))
                return -1;
            size += prm.offset + blk.size;
        }
        return size;
    };
    const LoadedMap voice(kVoiceMap);
    ASSERT_TRUE(voice.loaded);
    EXPECT_EQ(recordSize(voice, 0), 952) << "normal voice";
    EXPECT_EQ(recordSize(voice, 1), 4138) << "drum voice";
    EXPECT_EQ(recordSize(voice, 2), 353) << "board voice";
    // The multi image starts at 512 of a 2048-byte document image.
    const int multi = recordSize(multiMap(), 0);
    EXPECT_GT(multi, 0);
    EXPECT_LE(512 + multi, 2048);
}

TEST(DefinitionMaps, EffectTypesAndVoiceKindsRedefineTheirParameters)
{
    LoadedMap map(kMultiMap);
    ASSERT_TRUE(map.loaded);
    const auto write = [&map](std::initializer_list<uchar> address, std::initializer_list<uchar> value) {
        const std::vector<uchar> a(address), v(value);
        int applied = 0;
        return map.blocks.writeParam(0, a.data(), v.data(), &applied, 1, 0, 1, 0) == 1 && applied == 1;
    };
    ASSERT_TRUE(write({0x36, 0x01, 0x00}, {0x01, 0x00}));    // reverb Hall 1
    EXPECT_EQ(map.info(0x36, 0x01, 0x02).name, "Reverb Time");
    EXPECT_EQ(map.info(0x36, 0x01, 0x20).dispStyle, -1) << "parameter 16 is unused by a hall";
    ASSERT_TRUE(write({0x36, 0x02, 0x00}, {0x46, 0x00}));    // chorus Delay LCR
    EXPECT_EQ(map.info(0x36, 0x02, 0x02).name, "Delay Time L");

    ASSERT_TRUE(write({0x37, 0x02, 0x00}, {0x7F}));          // part 3 selects a drum bank
    EXPECT_EQ(map.info(0x37, 0x02, 0x27).dispStyle, -1);
    EXPECT_EQ(map.info(0x47, 0x02, 0x06).max[0], 72) << "one edit position per drum key";
    EXPECT_NE(map.info(0x37, 0x03, 0x27).dispStyle, -1) << "other parts keep theirs";
    ASSERT_TRUE(write({0x37, 0x02, 0x00}, {0x3F}));
    EXPECT_NE(map.info(0x37, 0x02, 0x27).dispStyle, -1);
}

namespace {

// The settings of a library file section, as "key=value" rows of the definition file.
int settingInt(const QString& file, const char* section, const char* key)
{
    CIniFileJob job(dataFile(file));
    int value = -1;
    if (job.setSection(section) != 1 || job.getInt(key, &value) != 1)
        return -1;
    return value;
}

QList<QList<int>> settingRows(const QString& file, const char* section)
{
    CIniFileJob job(dataFile(file));
    QList<QList<int>> rows;
    int size = 0;
    if (job.setSection(section) != 1 || job.getInt("size", &size) != 1)
        return rows;
    for (int i = 0; i < size; ++i) {
        QString row;
        job.getString(QByteArray::number(i).constData(), &row);
        QList<int> values;
        for (const QString& field : row.split(','))
            values.append(field.toInt());
        rows.append(values);
    }
    return rows;
}

} // namespace

TEST(DefinitionMaps, TheVoiceLibraryHasTheLayoutTheFileConvertersWrite)
{
    // Offsets of a ".vcx" image: directory of 14-byte records from 128, voices from 8192.
    EXPECT_EQ(settingInt(kVoiceMap, "libraryfile_Com", "fileSize"), 551424);
    EXPECT_EQ(settingInt(kVoiceMap, "libraryfile_Directory", "mem_offset"), 128);
    EXPECT_EQ(settingInt(kVoiceMap, "libraryfile_Directory", "directorySize"), 14);
    EXPECT_EQ(settingInt(kVoiceMap, "library_Voice_Data", "mem_offset"), 8192);
    const QList<QList<int>> directory = {{0, 128, 0}, {1, 128, 1792}, {2, 128, 3584},
                                         {3, 32, 5376}, {4, 64, 5824}, {5, 64, 6720}};
    EXPECT_EQ(settingRows(kVoiceMap, "libraryfile_Directory"), directory);
    const QList<QList<int>> voices = {{0, 128, 0, 952, 0}, {1, 128, 121856, 952, 0},
                                      {2, 128, 243712, 952, 0}, {3, 32, 365568, 4138, 1},
                                      {4, 64, 497984, 353, 2}, {5, 64, 520576, 353, 2}};
    EXPECT_EQ(settingRows(kVoiceMap, "library_Voice_Data"), voices);

    // A document is the voice library, the multi's 2048 bytes and the mute/solo trailer; the
    // multi's record starts at 512 with the common block, whose arpeggio types sit at 532 and
    // 554 to 563 of the image.
    EXPECT_EQ(settingInt(kMultiMap, "libraryfile_Com", "fileSize"), 2048);
    EXPECT_EQ(settingInt(kMultiMap, "library_Voice_Data", "mem_offset"), 512);
    const LoadedMap& map = multiMap();
    LIBTMBDATA_ADRS first;
    ASSERT_TRUE(map.lists.getAdrs(&first, 0, 0));
    EXPECT_EQ(first.adrs, QByteArray::fromHex("360000"));
    for (uchar lo : {0x14, 0x2A, 0x2C, 0x2E, 0x30, 0x32}) {
        const PRM_INFO arp = map.info(0x36, 0x00, lo);
        EXPECT_EQ(arp.size, 2) << int(lo);
        EXPECT_EQ(arp.asgnStyle, 4) << "a 14-bit arpeggio type at " << 512 + lo;
    }
}

TEST(DefinitionMaps, VoiceBanksHoldTheirVoicesLaidOutLikeTheLibrary)
{
    LoadedMap voice(kVoiceMap);
    ASSERT_TRUE(voice.loaded);
    ASSERT_EQ(voice.voices.bankCount(), 17);
    const int voiceSize[3] = {952, 4138, 353};
    QStringList bulkNames, presets;
    for (int b = 0; b < voice.voices.bankCount(); ++b) {
        const TMBMEM_INFO* bank = voice.voices.bankInfo(b);
        ASSERT_NE(bank, nullptr);
        ASSERT_LT(bank->tmpl, 3);
        EXPECT_EQ(bank->voiceSize, voiceSize[bank->tmpl]) << bank->name.toStdString();
        EXPECT_EQ(bank->nameLen, 10);
        if (bank->bulkOutList >= 0)
            bulkNames.append(QString::fromLatin1(bank->name));
        if (bank->presetVoice)
            presets.append(QString::fromLatin1(bank->name));
    }
    // The recall names its user-bank jobs after these banks.
    EXPECT_EQ(bulkNames, QStringList({"Normal User 1", "Normal User 2", "Normal User 3", "Drum User"}));
    EXPECT_EQ(presets.size(), 8);
    EXPECT_EQ(voice.voices.voiceName(0, 5), "Init Voice");
    EXPECT_EQ(voice.voices.voiceName(3, 31), "Init Kit");
    EXPECT_EQ(voice.voices.voiceName(4, 0), "Init Board");

    // Bank 0 voice 0 of the multi map is the multi: its image is the document's record.
    LoadedMap& multi = multiMap();
    const TMBMEM_INFO* bank = multi.voices.bankInfo(0);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->voiceNum, 1);
    EXPECT_EQ(bank->voiceSize, 1529);
    EXPECT_EQ(multi.voices.voiceName(0, 0), "Init Multi");
}

TEST(DefinitionMaps, PlugInBoardsStandInForTheBoardBlockAndNameTheBoardTypes)
{
    LoadedMap map(kMultiMap);
    ASSERT_TRUE(map.loaded);
    CPlugInBoardBlk boards;
    boards.setMidiFormat(&map.formats);
    ASSERT_EQ(boards.load(QFileInfo(dataFile(kMultiMap)).absolutePath() + "/", &map.blocks), 1);
    ASSERT_EQ(boards.boardCount(), 2);
    PLUGIN_BOARD_DATA first;
    ASSERT_TRUE(boards.getBoardInfo(0, &first));
    EXPECT_EQ(first.Name, "ZN-PB1 Analog");
    ASSERT_EQ(boards.board(0)->voices.size(), 1);
    map.blocks.setPluginBoards(&boards);

    // The board's own parameter names and tables replace the map's while the board is current.
    EXPECT_EQ(map.info(0x4C, 0x00, 0x00).name, "Board Prm 1");
    boards.setCurrentBoard(1);
    EXPECT_EQ(map.info(0x4C, 0x00, 0x00).name, "Hammer Hard");
    CDispStyle texts;
    ASSERT_EQ(texts.load(dataFile(kMultiMap), &boards), 1);
    QString lid;
    const uchar open = 2;
    ASSERT_EQ(texts.getText(500, &open, 1, &lid, &boards), 1);
    EXPECT_EQ(lid, "Open");

    // A board type parameter holds MSB, LSB and product number; the editor value counts boards.
    CAsgnStyle types;
    ASSERT_EQ(types.load(dataFile(kMultiMap), &boards), 1);
    const PRM_INFO slot = map.info(0x00, 0x00, 0x04);
    const uchar piano[3] = {0x41, 0x00, 0x02};
    uchar editor[3] = {};
    ASSERT_EQ(types.toEditor(slot.asgnStyle, piano, editor, 3), 1);
    EXPECT_EQ(editor[2], 2);
    QString name;
    ASSERT_EQ(texts.getText(slot.dispStyle, editor, 3, &name, &boards), 1);
    EXPECT_EQ(name, "ZN-PB2 Piano");
}

TEST(DefinitionMaps, EveryShownParameterHasATextForItsLimits)
{
    // Voice parameters take their tables from the multi map, as the voice map's style owner;
    // the board tables are completed from the shipped boards.
    LoadedMap multi(kMultiMap);
    ASSERT_TRUE(multi.loaded);
    CPlugInBoardBlk boards;
    boards.setMidiFormat(&multi.formats);
    boards.load(QFileInfo(dataFile(kMultiMap)).absolutePath() + "/", &multi.blocks);
    CDispStyle texts;
    CAsgnStyle styles;
    ASSERT_EQ(texts.load(dataFile(kMultiMap), &boards), 1);
    ASSERT_EQ(styles.load(dataFile(kMultiMap), &boards), 1);
    for (const QString& file : {kMultiMap, kVoiceMap}) {
        LoadedMap map(file);
        ASSERT_TRUE(map.loaded);
        for (int b = 0; b < map.blocks.getBlockCount(); ++b) {
            const BLK* blk = map.blocks.getBlock(b);
            for (int p = 0; p < blk->prmCount; ++p) {
                const BLKPRM& prm = blk->prms[p];
                const short disp = prm.dispStyle[0];
                if (disp == -1)
                    continue;
                const int len = prm.byteSize;
                std::vector<uchar> low(static_cast<size_t>(len)), high(static_cast<size_t>(len));
                ASSERT_EQ(styles.getMin(prm.asgnStyle[0], prm.min.data(), low.data(), len), 1);
                ASSERT_EQ(styles.getMax(prm.asgnStyle[0], prm.max.data(), high.data(), len), 1);
                for (const std::vector<uchar>* v : {&low, &high}) {
                    QString text;
                    EXPECT_EQ(texts.getText(disp, v->data(), len, &text, nullptr), 1)
                        << blk->Name.toStdString() << " " << prm.names.getAt(0).toStdString();
                }
            }
        }
    }
}
