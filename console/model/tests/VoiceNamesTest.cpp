/*
 * Checks how voices are named and how their data moves between the stored banks and the edit
 * buffer. Names lie in the first eight bytes of a voice, padded to full width, and a bank that
 * forbids repeats gets numbered names when a voice is initialised or comes in from outside. The
 * later tests change block images or voice bytes and follow them through store, load and the
 * copying of duplicate blocks. Transfers with a wrong size, or a voice or bank that cannot take
 * them, must be refused.
 */
#include "TmbMemFixture.h"

#include <gtest/gtest.h>

namespace {

class VoiceNamesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(memory.load(VoiceMemory::definition()), 1); }

    // The name bytes of a stored voice as they lie in the voice.
    QByteArray nameBytes(short bank, short voice) { return memory.voice(bank, voice).left(8); }

    VoiceMemory memory;
    CTmbMem& mem = memory.mem;
};

TEST(VoiceNameBytesTest, NamesArePaddedWithBlanksAndEndAtTheTerminator)
{
    // With terminator 0, a zero byte follows the name and blanks fill the rest. The expected bytes
    // need an explicit length, because a plain C string would end at that zero.
    const struct {
        const char* terminator;
        QString written;
        QByteArray stored;
        QString read;
    } cases[] = {
        {"32", "Bass", QByteArray("Bass    "), "Bass"},
        {"32", "Bass  ", QByteArray("Bass    "), "Bass"},
        {"32", "Long Name Cut", QByteArray("Long Nam"), "Long Nam"},
        {"0", "Bass", QByteArray("Bass\0   ", 8), "Bass"},
        // Only a blank terminator trims: the blanks are part of the name.
        {"0", "Bass  ", QByteArray("Bass  \0 ", 8), "Bass  "},
    };
    for (const auto& c : cases) {
        VoiceMemory memory;
        ASSERT_EQ(memory.load(VoiceMemory::definition(c.terminator)), 1);
        memory.mem.setVoiceName(kUserBank, 4, c.written);
        EXPECT_EQ(memory.voice(kUserBank, 4).left(8), c.stored) << c.written.toStdString();
        EXPECT_EQ(memory.mem.voiceName(kUserBank, 4), c.read) << c.written.toStdString();
    }
}

TEST_F(VoiceNamesTest, UniqueNamesTakeTheFirstFreeNumber)
{
    mem.setVoiceName(kUserBank, 0, "Bass");
    mem.setVoiceName(kUserBank, 1, "bass  1");
    mem.setVoiceName(kUserBank, 2, "Tenletters");
    // The number is three characters wide, padded with blanks, and the base name is cut to make
    // room: with a limit of 8, "Tenletters" keeps five characters. A limit of 3 leaves only the
    // number; a limit of 2 fails and leaves the name untouched. A number is added even if the
    // plain name is free, as for "Pad".
    const struct {
        QString name;
        int maxLen;
        int result;
        QString unique;
    } cases[] = {
        {"Bass", 8, 1, "Bass  2"},     // "Bass  1" is taken, whatever its case
        {"Tenletters", 8, 1, "Tenle  1"},
        {"Pad", 8, 1, "Pad  1"},
        {"Pad", 2, 0, "Pad"},          // no room for the number
        {"Pad", 3, 1, "  1"},
    };
    for (const auto& c : cases) {
        QString name = c.name;
        EXPECT_EQ(mem.makeUniqueName(kUserBank, &name, c.maxLen), c.result) << c.name.toStdString();
        EXPECT_EQ(name, c.unique) << c.name.toStdString();
    }
    EXPECT_EQ(mem.nameExists(kUserBank, "BASS", -1), 1);
    // The last argument is a voice to leave out of the search, -1 for none. Voice 0 is the one
    // called "Bass", so without it nothing matches.
    EXPECT_EQ(mem.nameExists(kUserBank, "BASS", 0), 0);
    // Case is ignored but a trailing blank counts, so this is a different name.
    EXPECT_EQ(mem.nameExists(kUserBank, "Bass ", -1), 0);
    // Banks that allow repeated names never report one.
    mem.setVoiceName(kFreeBank, 0, "Bass");
    EXPECT_EQ(mem.nameExists(kFreeBank, "Bass", -1), 0);
}

TEST_F(VoiceNamesTest, InitialisedVoicesGetTheInitialVoiceUnderAUniqueName)
{
    // Every voice of the bank starts as "Init".
    ASSERT_TRUE(mem.initVoice(kUserBank, 1));
    EXPECT_EQ(mem.voiceName(kUserBank, 1), "Init  1");
    ASSERT_TRUE(mem.initVoice(kUserBank, 2));
    // Voice 1 already holds "Init  1", so the next free number is 2.
    EXPECT_EQ(mem.voiceName(kUserBank, 2), "Init  2");
    // Only the eight name bytes may differ from an untouched voice.
    EXPECT_EQ(memory.voice(kUserBank, 2).mid(8), memory.voice(kUserBank, 0).mid(8));

    // A bank that allows repeated names keeps the name, cut to its initial length.
    mem.setVoiceName(kFreeBank, 0, "Strings");
    ASSERT_EQ(mem.storeEditBufferToVoice(kFreeBank, 1), 1);
    EXPECT_TRUE(mem.initVoice(kFreeBank, 1));
    EXPECT_EQ(mem.voiceName(kFreeBank, 1), "Init");

    EXPECT_FALSE(mem.initVoice(kPresetA, 0)); // no initial voice
    EXPECT_FALSE(mem.initVoice(kUserBank, 8));
    EXPECT_FALSE(mem.initVoice(kEditBank, 0));
}

TEST_F(VoiceNamesTest, IncomingVoicesAreCheckedAndRenamedWhenTheNameIsTaken)
{
    QByteArray incoming = memory.voice(kUserBank, 0);
    EXPECT_EQ(mem.setVoiceData(kUserBank, reinterpret_cast<const uchar*>(incoming.constData()), 32,
                               kUserBank, 5), 1);
    // The incoming copy is called "Init", like the other voices in the bank, so it is stored under
    // the first free number.
    EXPECT_EQ(mem.voiceName(kUserBank, 5), "Init  1");
    const QByteArray before = memory.voice(kUserBank, 6);
    // Changes the volume byte, so that a refused call that wrote anyway would show in voice 6.
    incoming[9] = 0x11;
    EXPECT_EQ(mem.setVoiceData(kUserBank, reinterpret_cast<const uchar*>(incoming.constData()), 31,
                               kUserBank, 6), 0);
    EXPECT_EQ(mem.setVoiceData(kUserBank, reinterpret_cast<const uchar*>(incoming.constData()), 32,
                               kUserBank, 8), 0);
    EXPECT_EQ(memory.voice(kUserBank, 6), before);
}

TEST_F(VoiceNamesTest, VoicesMoveBetweenTheStoreAndTheEditBuffer)
{
    // Sixteen distinct bytes cover all four elements, which lie at 12 to 27 in the stored voice.
    memory.setImage("110000", QByteArray::fromHex("0102030405060708090A0B0C0D0E0F10"));
    ASSERT_EQ(mem.storeEditBufferToVoice(kUserBank, 3), 1);
    EXPECT_EQ(memory.voice(kUserBank, 3).mid(12, 16), memory.image("110000"));
    EXPECT_EQ(mem.storeEditBufferToVoice(kEditBank, 0), 0);
    EXPECT_EQ(mem.storeEditBufferToVoice(kUserBank, 8), 0);

    // Loading with all images also fills the initial and third images, then copies the stored
    // block to its mirror (current and third images).
    QByteArray stored = memory.voice(kUserBank, 0);
    // Offset 28 is where the stored block begins, after 12 + 16 bytes.
    stored.replace(28, 4, QByteArray::fromHex("A1A2A3A4"));
    ASSERT_EQ(mem.setVoiceData(kUserBank, reinterpret_cast<const uchar*>(stored.constData()), 32,
                               kUserBank, 0), 1);
    ASSERT_EQ(mem.loadVoiceToEditBuffer(kUserBank, 0, 1), 1);
    EXPECT_EQ(memory.image("120000"), QByteArray::fromHex("A1A2A3A4"));
    // The mirror has six bytes and the stored block four, so its last two keep their initial
    // zeros.
    EXPECT_EQ(memory.image("130000"), QByteArray::fromHex("A1A2A3A40000"));
    EXPECT_EQ(memory.image("130000", true), QByteArray::fromHex("A1A2A3A40000"));

    QByteArray edit;
    ASSERT_EQ(mem.getEditBufferData(kEditBank, &edit), 1);
    EXPECT_EQ(edit, memory.voice(kUserBank, 0));
    QByteArray shorter = edit.left(31);
    EXPECT_EQ(mem.setEditBufferData(kUserBank, &shorter), 0);
    // The edit bank can be read as a voice, as above, but is refused as the bank to write through.
    EXPECT_EQ(mem.setEditBufferData(kEditBank, &edit), 0);
    edit[9] = 0x33;
    ASSERT_EQ(mem.setEditBufferData(kUserBank, &edit), 1);
    // Byte 9 of the voice is also byte 9 of the first block, as that block starts the layout.
    EXPECT_EQ(memory.image("100000").at(9), 0x33);
}

TEST_F(VoiceNamesTest, DuplicateBlocksCopyWhatFitsBothAndTheThirdImageOnlyTowardA)
{
    // Each image gets its own values, so every result shows which image it came from. Only the
    // pair 130000 and 120000 has both blocks in the model.
    memory.setImage("120000", QByteArray::fromHex("01020304"));
    memory.setImage("120000", QByteArray::fromHex("11121314"), true);
    memory.setImage("130000", QByteArray::fromHex("A1A2A3A4A5A6"));
    memory.setImage("130000", QByteArray::fromHex("B1B2B3B4B5B6"), true);

    mem.copyDuplicateBlocks(0); // mirror to stored, current images only
    EXPECT_EQ(memory.image("120000"), QByteArray::fromHex("A1A2A3A4"));
    EXPECT_EQ(memory.image("120000", true), QByteArray::fromHex("11121314"));

    // Sets the stored block apart again. After the first copy it equals the start of the mirror,
    // and a copy back would not be visible.
    memory.setImage("120000", QByteArray::fromHex("01020304"));
    mem.copyDuplicateBlocks(1); // stored to mirror, both images
    // Four bytes fit both blocks, so the mirror's last two stay as they were.
    EXPECT_EQ(memory.image("130000"), QByteArray::fromHex("01020304A5A6"));
    EXPECT_EQ(memory.image("130000", true), QByteArray::fromHex("11121314B5B6"));
}

} // namespace
