// The voice readers inside the parameter maps and the memory object, over the shipped
// definition set; the bulk engine and the control surface are stand-ins.

#include "model/CDataFolder.h"
#include "model/CPlugInBoardBlk.h"
#include "model/CSynthMemory.h"
#include "model/CTmbMem.h"
#include "model/CVoiceBanks.h"

#include "FakeMemAPIServer.h"
#include "MapFixture.h"

#include "testsupport/TestFolders.h"
#include "utilities/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace mapfixture;

// Only the voice memory and the plug-in boards are the real classes here; whatever else the maps
// ask the factory for still comes from FakeMapReaders.
class VoiceReaders : public FakeMapReaders {
public:
    std::unique_ptr<IVoiceMemory> createVoiceMemory(CPrmCtrl*) override
    {
        return std::make_unique<CTmbMem>();
    }
    std::unique_ptr<IPlugInBoards> createPlugInBoards(CPrmCtrl* map) override
    {
        // CPlugInBoardBlk is built without the map, so the map's MIDI format has to be copied into
        // it before it is handed over.
        auto boards = std::make_unique<CPlugInBoardBlk>();
        boards->setMidiFormat(map->midiFormat());
        return boards;
    }
};

class VoiceReadersInMapsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        memory = std::make_unique<CSynthMemory>(&server, &readers, CDataFolder::moduleFolder());
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can follow these
        // pointers without checking them again.
        ASSERT_NE(memory->multiMap(), nullptr);
        ASSERT_NE(memory->voiceMap(), nullptr);
        ASSERT_NE(memory->multiMap()->voiceMemory(), nullptr);
        ASSERT_NE(memory->voiceMap()->voiceMemory(), nullptr);
    }

    // The unchecked downcasts here and in boards() hold because VoiceReaders creates exactly these
    // two classes. If the factory returns another type, these casts must change with it.
    CTmbMem* multiVoices() { return static_cast<CTmbMem*>(memory->multiMap()->voiceMemory()); }
    CPlugInBoardBlk* boards() { return static_cast<CPlugInBoardBlk*>(memory->multiMap()->plugInBoards()); }

    // Members are destroyed in reverse order, so memory goes before the server and the readers
    // whose addresses it was built with. Keep it last.
    FakeMemAPIServer server;
    VoiceReaders readers;
    std::unique_ptr<CSynthMemory> memory;
};

// Each bank text is compared with what the maps themselves return, so the test does not depend on
// the wording in the definition files. A bank of stored voices and a preset bank are both tried,
// since they differ in which calls succeed.
TEST_F(VoiceReadersInMapsTest, BankTextsComeFromTheStoredVoicesAndTheMultiMapsTables)
{
    const CVoiceBanks* banks = memory->banks();
    ASSERT_GT(banks->bankCount(), 0);

    // "Normal User 1" (63, 8) is voice-memory bank 0 of the voice map.
    TMBMEM_BANK user;
    ASSERT_TRUE(memory->voiceMap()->getVoiceBank(&user, 0));
    EXPECT_EQ(banks->voiceCount(63, 8), user.voiceNum);
    QString text;
    ASSERT_TRUE(banks->voiceNumberName(63, 8, 0, &text));
    QString expected;
    // The number comes first, then the category, then the name. Each is followed by a blank, so
    // the full text also ends with one.
    for (int item : {1, 2, 0})
        expected += memory->voiceMap()->getLibHeaderText(user.tmpl, 0, item, 0) + ' ';
    EXPECT_EQ(text, expected);
    ASSERT_TRUE(banks->voiceName(63, 8, 0, &text));
    EXPECT_EQ(text, memory->voiceMap()->voiceMemory()->voiceName(0, 0));
    EXPECT_FALSE(text.isEmpty());
    // The text is filled first so that the isEmpty check below proves the failing call cleared it,
    // rather than finding it empty from the start.
    text = "x";
    // voiceNum is the first index past the end: with n voices the valid ones are 0 to n - 1.
    EXPECT_FALSE(banks->voiceNumberName(63, 8, user.voiceNum, &text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(banks->voiceName(63, 8, -1, &text));

    // "PLG1 Preset" (64, 0) is a preset bank of display table 0, which only the multi map holds.
    const QString style = memory->multiMap()->getStyleText(0, 0);
    ASSERT_FALSE(style.isEmpty());
    ASSERT_TRUE(banks->voiceNumberName(64, 0, 0, &text));
    // Voice 0 is shown as 1, padded to three columns, with one blank before the style text.
    EXPECT_EQ(text, "  1 " + style);
    // A preset bank reports no voices and gives no voice name, although its number-and-name text
    // above exists. A zero count therefore does not mean that the bank is unknown.
    EXPECT_EQ(banks->voiceCount(64, 0), 0);
    EXPECT_FALSE(banks->voiceName(64, 0, 0, &text));
    // Voice numbers run from 0 to 127, so 128 is the first one refused.
    EXPECT_FALSE(banks->voiceNumberName(64, 0, 128, &text));
    EXPECT_FALSE(banks->voiceNumberName(1, 2, 0, &text));
}

// A copy is saved, then restored once with a byte missing and once at full length with one bit
// changed. The current board tells the two apart: a refused copy leaves the selection alone, an
// accepted one resets it to -1.
TEST_F(VoiceReadersInMapsTest, TheCompareCopyKeepsTheBoardMemoryAndRefusesAWrongSize)
{
    ASSERT_GT(boards()->boardMemorySize(), 0);
    // The multi is the edit-buffer voice of the multi map (bank 0, voice 0).
    readers.bulks[0]->setEditBufferVoice(0, 0);
    QByteArray saved;
    multiVoices()->saveEditBuffer(&saved, true);
    // With the flag set, the copy is the voice's bytes followed directly by the board memory. The
    // checks below rely on that order when they take the left or the right part.
    ASSERT_EQ(saved.size(), multiVoices()->bankVoiceSize(0) + boards()->boardMemorySize());

    // A board is selected first because an untouched selection of 1 is the evidence that the short
    // copy changed nothing.
    memory->multiMap()->selectPluginBoard(1, 1);
    ASSERT_EQ(boards()->currentBoard(), 1);
    QByteArray shorter = saved.left(saved.size() - 1);
    multiVoices()->restoreEditBuffer(&shorter, true);
    EXPECT_EQ(boards()->currentBoard(), 1);
    EXPECT_EQ(memory->multiMap()->boardCheckValue(), 1);

    QByteArray changed = saved;
    // The last byte belongs to the board part, so flipping its lowest bit makes the copy differ
    // from the memory it was taken from. The comparison below can then pass only if the restore
    // really wrote the board bytes.
    changed[changed.size() - 1] = static_cast<char>(changed.back() ^ 0x01);
    multiVoices()->restoreEditBuffer(&changed, true);
    EXPECT_EQ(boards()->currentBoard(), -1);
    QByteArray board;
    ASSERT_TRUE(boards()->getBoardMemory(&board));
    EXPECT_EQ(board, changed.right(board.size()));

    // Without an explicit array the edit scratch holds the copy.
    multiVoices()->saveEditBuffer(nullptr, false);
    multiVoices()->restoreEditBuffer(nullptr, false);
    QByteArray edit;
    ASSERT_EQ(multiVoices()->getEditBufferData(0, &edit), 1);
    // The scratch yields only the voice part, which the flipped bit did not touch.
    EXPECT_EQ(edit, changed.left(multiVoices()->bankVoiceSize(0)));
}

TEST_F(VoiceReadersInMapsTest, ThePresetsFlagIsSetOnlyByAWriteThatSucceeded)
{
    CPrmCtrl* voices = memory->voiceMap();
    EXPECT_FALSE(voices->presetVoicesStored());
    // The prompt must exist before the failing save, because it records the message that the save
    // shows.
    NS_Utilities::ScriptedPrompt prompt;
    // The folder "gone" is never created below the fresh folder, so the file cannot be opened for
    // writing.
    const QString gone = testsupport::freshFolder("presets-flag") + "/gone/CALYX-VELAPRESETS";
    EXPECT_FALSE(voices->savePresets(gone));
    EXPECT_FALSE(voices->presetVoicesStored());
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_TRUE(prompt.shown()[0].message.text.startsWith("The preset voices could not be saved.\n" + gone + ": "))
        << prompt.shown()[0].message.text.toStdString();
    const QString path = testsupport::freshFolder("presets-flag") + "/CALYX-VELAPRESETS";
    voices->savePresets(path);
    // The flag alone could be set without a usable file, so the file is also loaded back.
    EXPECT_TRUE(voices->presetVoicesStored());
    EXPECT_EQ(voices->loadPresets(path), 1);
}

// Known values are put into voice 5 of bank 0, and each header item is then read as text and as
// raw bytes. Items 0 to 2 exist; item 3 serves as the first invalid one.
TEST_F(VoiceReadersInMapsTest, LibraryHeaderItemsDescribeAStoredVoice)
{
    CPrmCtrl* voices = memory->voiceMap();
    IVoiceMemory* store = voices->voiceMemory();
    // Normal User 1 (bank 0, template 0): item 0 the 10-character name, item 1 the voice
    // number through display style 114, item 2 the category at 30 00 0A through style 107.
    store->setVoiceName(0, 5, "Grand");
    const QByteArray category = QByteArray::fromHex("30000A");
    const uchar five = 5;
    uchar* stored = nullptr;
    uchar paramSize = 0;
    short elementSize = 0;
    // The call hands back a pointer into the stored voice itself, so writing through it edits the
    // voice. The assertion has to come first, since the pointer is still null if nothing was
    // found.
    ASSERT_EQ(store->findVoiceParam(0, 5, reinterpret_cast<const uchar*>(category.constData()), &stored,
                                    &paramSize, &elementSize, 0, 3), 1);
    *stored = five;

    EXPECT_EQ(voices->getLibHeaderText(0, 0, 0, 5), "Grand");
    EXPECT_EQ(voices->getLibHeaderText(0, 0, 1, 5), memory->multiMap()->getStyleText(14, 5));
    EXPECT_FALSE(voices->getLibHeaderText(0, 0, 1, 5).isEmpty());
    // The category reads as the parameter's own display text of the stored value.
    uchar value[4] = {five, 0, 0, 0};
    QString categoryText;
    ASSERT_EQ(voices->toEditorValue(0, reinterpret_cast<const uchar*>(category.constData()), value), 1);
    ASSERT_EQ(voices->getValueText(0, reinterpret_cast<const uchar*>(category.constData()), value, &categoryText), 1);
    EXPECT_FALSE(categoryText.isEmpty());
    EXPECT_EQ(voices->getLibHeaderText(0, 0, 2, 5), categoryText);
    // A name ends at its first zero byte, and the blanks before it are no part of it (the voice
    // map pads names with blanks).
    const QByteArray name = QByteArray::fromHex("300000");
    ASSERT_EQ(store->findVoiceParam(0, 5, reinterpret_cast<const uchar*>(name.constData()), &stored,
                                    &paramSize, &elementSize, 0, 3), 1);
    // The nine bytes include a zero in the middle, which a string copy would stop at. The inner
    // blank of "Ab c" stays, the two blanks before the zero are dropped, and "Zz" after it must
    // not appear.
    std::memcpy(stored, "Ab c  \0Zz", 9);
    EXPECT_EQ(voices->getLibHeaderText(0, 0, 0, 5), "Ab c");
    // Ten characters fill the field with no room for a zero byte, so the reader has to stop at the
    // field's length.
    std::memcpy(stored, "Pad 10 ch.", 10);
    EXPECT_EQ(voices->getLibHeaderText(0, 0, 0, 5), "Pad 10 ch.");
    EXPECT_TRUE(voices->getLibHeaderText(0, 0, 3, 5).isEmpty());
    EXPECT_TRUE(voices->getLibHeaderText(0, 0, 0, 128).isEmpty());

    // The filler differs from the expected 5, so a match proves that the byte was written.
    uchar out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(voices->getLibHeaderData(0, 0, 0, 5, out, 4), 0); // a text item has no bytes
    // The result is the number of bytes delivered. The data is the raw voice number 5, not the
    // text shown for it.
    ASSERT_EQ(voices->getLibHeaderData(0, 0, 1, 5, out, 4), 1);
    EXPECT_EQ(out[0], 5);
    ASSERT_EQ(voices->getLibHeaderData(0, 0, 2, 5, out, 4), 1);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(voices->getLibHeaderData(0, 0, 3, 5, out, 4), 0);
}

} // namespace
