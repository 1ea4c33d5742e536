// The shipped definition data set, loaded from beside the core library through the readers of
// the parameter memory model.

#include "model/CAsgnStyle.h"
#include "model/CBlkAdrs.h"
#include "model/CCopyPrmInfo.h"
#include "model/CDispStyle.h"
#include "model/CHdr.h"
#include "model/CIniFileJob.h"
#include "model/CMidiFormat.h"
#include "model/CVoiceBanks.h"
#include "model/DeviceIdentity.h"
#include "model/PlugInVoiceList.h"

#include "DataFiles.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// The result of getText is not looked at: text starts empty, so a value without a text comes back
// as an empty string, which is what the callers test for. Two-byte values go in high byte first.
QString styleText(const CDispStyle& styles, short style, std::initializer_list<unsigned char> value)
{
    QString text;
    const std::vector<unsigned char> bytes(value);
    styles.getText(style, bytes.data(), static_cast<int>(bytes.size()), &text, nullptr);
    return text;
}

} // namespace

TEST(DefinitionData, EveryFileIsInstalledBesideTheCoreLibrary)
{
    for (const QString& file : {kMultiMap, kVoiceMap, QString("parts.ini"), QString("K9V.tpr"),
                                QString("PlugIn/ZNPB1.tpm"), QString("PlugIn/ZNPB2.tpm"),
                                QString("PlugIn/ZNPB1Voices.ini"), QString("PlugIn/ZNPB2Voices.ini")}) {
        // Opening is as far as this goes; the contents are left to the tests below. EXPECT keeps
        // the loop running, so one run names all the missing files.
        CIniFileJob job(dataFile(file));
        EXPECT_TRUE(job.isOpen()) << file.toStdString();
    }
}

TEST(DefinitionData, LibraryHeaderTemplatesNameEveryVoiceKind)
{
    CHdr multi, voice;
    ASSERT_EQ(multi.load(dataFile(kMultiMap)), 1);
    ASSERT_EQ(voice.load(dataFile(kVoiceMap)), 1);
    for (int tpl = 0; tpl < 3; ++tpl) {
        LIBHDRDATA name;
        ASSERT_TRUE(voice.getItem(&name, tpl, 0));
        EXPECT_NE(name.kind, 0) << "item 0 is the voice name text";
        EXPECT_EQ(name.count, 10);
        EXPECT_EQ(voice.itemCount(tpl), 3);
    }
    EXPECT_EQ(multi.itemCount(0), 3);
}

TEST(DefinitionData, DisplayTablesGiveTheViewsTheirTexts)
{
    CDispStyle styles;
    ASSERT_EQ(styles.load(dataFile(kMultiMap), nullptr), 1);
    // Arpeggio types: every preset value named, user types numbered, 16383 is "No Type".
    const short arp = 106;
    // The value is split into two full eight-bit bytes, the second cast keeping the low eight
    // bits: 1786 is 0x06FA and goes in as 06 FA. The value after it, 06 FB, is the one expected to
    // have no text.
    for (int v = 0; v <= 1786; ++v)
        ASSERT_FALSE(styleText(styles, arp, {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)}).isEmpty()) << v;
    EXPECT_TRUE(styleText(styles, arp, {0x06, 0xFB}).isEmpty()) << "1787 is no preset";
    // User types are counted from one starting at 0x2000, so 0x2008 reads User 009.
    EXPECT_EQ(styleText(styles, arp, {0x20, 0x08}), "User 009");
    EXPECT_EQ(styleText(styles, arp, {0x3F, 0xFF}), "No Type");
    // Voice categories carry the two-letter codes of the voice lists.
    EXPECT_EQ(styleText(styles, 107, {0}), "--");
    EXPECT_EQ(styleText(styles, 107, {16}), "Co");
    EXPECT_EQ(styleText(styles, 109, {1}), "Hall 1");
}

TEST(DefinitionData, EffectTypesAreContiguousEditorValues)
{
    CAsgnStyle styles;
    ASSERT_EQ(styles.load(dataFile(kMultiMap), nullptr), 1);
    const unsigned char hall2[2] = {0x01, 0x01};
    unsigned char editor[2] = {};
    // Style 101 takes the device pair 01 01 to editor number 2, held high byte first as 00 02.
    // Style 102 is used the other way round: editor number 6 becomes 43 00.
    ASSERT_EQ(styles.toEditor(101, hall2, editor, 2), 1);
    EXPECT_EQ(editor[0], 0);
    EXPECT_EQ(editor[1], 2);
    unsigned char device[2] = {};
    const unsigned char flanger1[2] = {0, 6};
    ASSERT_EQ(styles.toDevice(102, flanger1, device, 2), 1);
    EXPECT_EQ(device[0], 0x43);
    EXPECT_EQ(device[1], 0x00);
}

TEST(DefinitionData, PartsIniListsTheVoiceBanks)
{
    CVoiceBanks banks;
    ASSERT_TRUE(banks.load(nullptr, dataFile("parts.ini")));
    EXPECT_EQ(banks.bankCount(), 16);
    QString shortName;
    int position = -1;
    ASSERT_TRUE(banks.bankName(0x3F, 8, &shortName, &position));
    EXPECT_EQ(shortName, "USR1");
    // Starts at -1 so that the check below cannot pass on a value the lookup left alone.
    int index = -1;
    ASSERT_TRUE(banks.bankTableID(0x7F, 32, &index));
    EXPECT_EQ(index, 3) << "Drum User is bank 3 of the voice memory";
}

TEST(DefinitionData, BoardVoiceListsNameEveryProgram)
{
    for (const char* file : {"PlugIn/ZNPB1Voices.ini", "PlugIn/ZNPB2Voices.ini"}) {
        QList<PLUG_VOICE_MSB> voices;
        ASSERT_EQ(readPlugInVoiceList(dataFile(file), &voices), 1) << file;
        // The sizes are asserted before the lists are indexed: one MSB per board file, with two
        // LSB banks under it.
        ASSERT_EQ(voices.size(), 1);
        ASSERT_EQ(voices[0].lsbs.size(), 2);
        EXPECT_FALSE(voices[0].lsbs[0].names.contains("Silence"));
    }
}

TEST(DefinitionData, MessageTemplatesCarryTheDeviceIdentity)
{
    for (const QString& map : {kMultiMap, kVoiceMap}) {
        CMidiFormat formats;
        ASSERT_EQ(formats.load(dataFile(map)), 1) << map.toStdString();
        ASSERT_EQ(formats.typeCount(), 1);
        EXPECT_EQ(formats.getAddressLength(0), 3);
        const MIDI_TYPE* set = formats.type(0);
        for (int index : {set->paramChange, set->bulkRequest, set->bulkDump}) {
            const MIDI_FRMT* f = formats.format(index);
            ASSERT_NE(f, nullptr);
            // Byte 3 is the highest index read below. Byte 2 is passed over because it differs
            // between the message kinds: 10 in a parameter change, 20 in a request, 00 in a dump.
            ASSERT_GE(f->bytes.size(), 4u);
            EXPECT_EQ(f->bytes[0], 0xF0);
            EXPECT_EQ(f->bytes[1], kMakerId);
            EXPECT_EQ(f->bytes[3], kModelByte);
        }
    }
}

TEST(DefinitionData, SurfaceMessagesCarryTheSurfaceIdentity)
{
    CIniFileJob job(dataFile("K9V.tpr"));
    ASSERT_EQ(job.setSection("InitPlugin"), 1);
    QString row;
    ASSERT_EQ(job.getString("0", &row), 1);
    // The message is what follows the first comma of the row. fromHex skips characters that are
    // not hex digits, so spaces between the bytes do no harm. The model id checked here takes two
    // bytes, 3 and 4, where the message templates have one.
    const QByteArray bytes = QByteArray::fromHex(row.section(',', 1).toLatin1());
    ASSERT_EQ(bytes.size(), 63);
    EXPECT_EQ(uchar(bytes[1]), kMakerId);
    EXPECT_EQ(uchar(bytes[3]), kSurfaceModelId[0]);
    EXPECT_EQ(uchar(bytes[4]), kSurfaceModelId[1]);
}

TEST(DefinitionData, BankBlockListsHoldOneAddressPerDumpedBlock)
{
    // Multi: the document record; then the voice kinds: normal 8, drum 79, board 5 messages.
    struct Case { QString map; QList<int> counts; };
    // The voice map has no document record, so its lists sit one place lower: the drum blocks are
    // list 2 of the multi map but list 1 of the voice map. A voice's dump adds a header and a
    // footer to these counts, giving 10 messages for a normal voice and 81 for a drum kit.
    for (const Case& c : {Case{kMultiMap, {56, 8, 79, 5}}, Case{kVoiceMap, {8, 79, 5}}}) {
        CMidiFormat formats;
        ASSERT_EQ(formats.load(dataFile(c.map)), 1);
        CBlkAdrs lists;
        lists.setMidiFormat(&formats);
        ASSERT_EQ(lists.load(dataFile(c.map)), 1) << c.map.toStdString();
        ASSERT_EQ(lists.listCount(), c.counts.size());
        for (int i = 0; i < c.counts.size(); ++i)
            EXPECT_EQ(lists.getAdrsCount(i), c.counts[i]) << c.map.toStdString() << " list " << i;
    }
}

TEST(DefinitionData, CopyRulesCoverEveryBankOfTheVoiceSelectors)
{
    CMidiFormat formats;
    ASSERT_EQ(formats.load(dataFile(kMultiMap)), 1);
    CCopyPrmInfo rules;
    rules.setLinks(&formats, nullptr);
    ASSERT_EQ(rules.load(dataFile(kMultiMap)), 1);
    ASSERT_EQ(rules.repeatCount(), 16);
    const unsigned char part3Program[3] = {0x37, 0x03, 0x02};
    // The middle address byte carries the zero-based part, and findTrigger answers with it as the
    // repeat number.
    EXPECT_EQ(rules.findTrigger(0, part3Program, 3), 3);

    // A bank of parts.ini without a bank row would be reset to bank row 0 after a multi dump.
    CVoiceBanks banks;
    ASSERT_TRUE(banks.load(nullptr, dataFile("parts.ini")));
    for (int n = 0; n < banks.bankCount(); ++n) {
        int type = 0, msb = 0, lsb = 0, index = 0;
        QString shortName, name;
        ASSERT_TRUE(banks.getBankInfo(n, &type, &msb, &lsb, &shortName, &name, &index));
        EXPECT_GE(rules.findRule(msb, lsb), 0) << name.toStdString();
        if (type == 1) {
            EXPECT_EQ(rules.getBankValue(msb, lsb), index) << name.toStdString();
        }
    }
    BANK_INFO fallback;
    ASSERT_TRUE(rules.getBankInfo(0, &fallback));
    EXPECT_EQ(fallback.msb, 0x3F);
    EXPECT_EQ(fallback.lsb, 0x00);

    QList<PRM_ADDRESS> sources, destinations;
    // Expanding for repeat 5 puts that number in the middle byte of the part's addresses, so the
    // second destination comes out as 47 05 01. Repeats count from zero, which makes this part 6.
    ASSERT_EQ(rules.expandRule(rules.findRule(0x3F, 0), 5, &sources, &destinations), 1);
    ASSERT_FALSE(destinations.isEmpty());
    EXPECT_EQ(destinations[1].adrs, QByteArray::fromHex("470501")) << "voice type of part 6";
}
