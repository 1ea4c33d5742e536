// The shipped definition data set, loaded from beside the core library through the readers of
// the parameter memory model.

#include "model/CAsgnStyle.h"
#include "model/CDataFolder.h"
#include "model/CDispStyle.h"
#include "model/CHdr.h"
#include "model/CIniFileJob.h"
#include "model/CVoiceBanks.h"
#include "model/PlugInVoiceList.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

QString dataFile(const QString& relative)
{
    return CDataFolder::resolve(CDataFolder::moduleFolder() + "/TZEDITOR/CALYX-VELAZN/" + relative);
}

const QString kMultiMap = "MECALYX-VELAZN.tpm";
const QString kVoiceMap = "CALYX-VELAZN(Voice)/VECALYX-VELAZN.tpm";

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
    for (int v = 0; v <= 1786; ++v)
        ASSERT_FALSE(styleText(styles, arp, {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)}).isEmpty()) << v;
    EXPECT_TRUE(styleText(styles, arp, {0x06, 0xFB}).isEmpty()) << "1787 is no preset";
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
    int index = -1;
    ASSERT_TRUE(banks.bankTableID(0x7F, 32, &index));
    EXPECT_EQ(index, 3) << "Drum User is bank 3 of the voice memory";
}

TEST(DefinitionData, BoardVoiceListsNameEveryProgram)
{
    for (const char* file : {"PlugIn/ZNPB1Voices.ini", "PlugIn/ZNPB2Voices.ini"}) {
        QList<PLUG_VOICE_MSB> voices;
        ASSERT_EQ(readPlugInVoiceList(dataFile(file), &voices), 1) << file;
        ASSERT_EQ(voices.size(), 1);
        ASSERT_EQ(voices[0].lsbs.size(), 2);
        EXPECT_FALSE(voices[0].lsbs[0].names.contains("Silence"));
    }
}
