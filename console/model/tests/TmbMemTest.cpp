/*
 * Checks how the voice memory lays out its banks, finds and writes parameters inside a voice,
 * reorders voices, stages a load and maps duplicate addresses. The tests run on the fixture's five
 * banks, where a user-bank voice is three blocks in a row: 12 common bytes, 16 element bytes and 4
 * stored bytes. Expected positions are worked out from that layout. Tests that need a different
 * definition, or fresh voices for each case, load a VoiceMemory of their own.
 */
#include "TmbMemFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const uchar* bytesOf(const QByteArray& a)
{
    return reinterpret_cast<const uchar*>(a.constData());
}

class TmbMemTest : public ::testing::Test {
protected:
    // The fatal assertion matters here: when the load fails, gtest skips the test body, which
    // would otherwise run on a half-loaded memory.
    void SetUp() override { ASSERT_EQ(memory.load(VoiceMemory::definition()), 1); }
    VoiceMemory memory;
    // Declared after memory, because members are initialised in order of declaration and this
    // reference binds to a part of it.
    CTmbMem& mem = memory.mem;
};

TEST_F(TmbMemTest, LoadLaysOutEveryBankAndFillsItsVoicesFromTheEditBuffer)
{
    ASSERT_EQ(mem.bankCount(), 5);
    // A voice's size is the sum of its layout blocks: 12 + 16 + 4 = 32 for the edit and user
    // banks, 12 for the common block alone, and 12 + 16 = 28 for the second preset bank.
    const int sizes[] = {32, 32, 12, 28, 12};
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(mem.bankInfo(b)->voiceSize, sizes[b]) << b;
    EXPECT_EQ(mem.bankInfo(1)->blocks[2].offset, 28);

    // Joined in layout order, the three edit images have the form of one stored voice, so whole
    // voices can be compared with them.
    const QByteArray edit = memory.image("100000") + memory.image("110000") + memory.image("120000");
    for (int v = 0; v < 8; ++v)
        EXPECT_EQ(memory.voice(kUserBank, v), edit) << v;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(mem.getInitVoice(kUserBank)), 32), edit);
    EXPECT_EQ(mem.getInitVoice(kPresetA), nullptr);

    // The edit buffer's bank has no voices of its own.
    int size = 0;
    // A null result still reports the voice size as long as the bank exists. Only an unknown bank
    // leaves size alone, which is why it is preset to -1 below.
    EXPECT_EQ(mem.getVoiceData(kEditBank, 0, &size), nullptr);
    EXPECT_EQ(size, 32);
    size = -1;
    EXPECT_EQ(mem.getVoiceData(kUserBank, 8, &size), nullptr);
    EXPECT_EQ(size, 32);
    size = -1;
    EXPECT_EQ(mem.getVoiceData(5, 0, &size), nullptr);
    EXPECT_EQ(size, -1);

    TMBMEM_BANK bank;
    ASSERT_TRUE(mem.getBank(&bank, kUserBank));
    EXPECT_EQ(bank.name, "Normal User");
    EXPECT_EQ(bank.voiceNum, 8);
    EXPECT_EQ(bank.nameLen, 8);
    EXPECT_EQ(bank.edit, 1);
    EXPECT_FALSE(mem.getBank(&bank, 5));
    EXPECT_FALSE(mem.getBank(&bank, -1));
    EXPECT_EQ(mem.bankInfo(kUserBank)->bulkOutList, 2);
    // -1 stands for a bank section without a bulk_out_list key.
    EXPECT_EQ(mem.bankInfo(kPresetA)->bulkOutList, -1);

    ASSERT_EQ(mem.templateNames().size(), 2);
    ASSERT_NE(mem.voiceTemplate(0), nullptr);
    EXPECT_EQ(mem.voiceTemplate(0)->rows.at(0).last, 5);
    // The list names this template, but its section is not in the definition: the name still
    // counts, while the template itself is null.
    EXPECT_EQ(mem.voiceTemplate(1), nullptr);
}

TEST(TmbMemLoadTest, BrokenDefinitionsFailTheLoad)
{
    const QByteArray blocks = kVoiceMessageSets + kVoiceBlocks;
    // The text ends before the bank's size key, so each case below appends its own layout rows to
    // the same section.
    const QByteArray oneBank = "[voice_memory_category]\nsize=1\n0=B\n[B]\ncurrent=0\nname=B\n"
                               "voice_name_adrs=0,100000,8,0\nvoice_cate_adrs=0,100008,1,0\n"
                               "voice_num=2\ntemplate=0\nedit=0\n";
    const struct {
        const char* name;
        QByteArray text;
        int result;
    } cases[] = {
        {"no duplicates", blocks + oneBank + "size=1\n0=0,100000\n" + kVoiceTemplates, 1},
        {"no templates", blocks + oneBank + "size=1\n0=0,100000\n", 0},
        {"layout block in no block", blocks + oneBank + "size=1\n0=0,700000\n" + kVoiceTemplates, 0},
        {"short layout address", blocks + oneBank + "size=1\n0=0,1000\n" + kVoiceTemplates, 0},
        {"missing layout row", blocks + oneBank + "size=2\n0=0,100000\n" + kVoiceTemplates, 0},
        {"missing bank key", blocks + QByteArray(oneBank).replace("edit=0\n", "") + "size=0\n" + kVoiceTemplates, 0},
        {"missing bank section", blocks + "[voice_memory_category]\nsize=1\n0=Gone\n" + kVoiceTemplates, 0},
    };
    // A result of 0 also proves that the message sets and blocks loaded, as their failures give -1
    // and -2.
    for (const auto& c : cases) {
        VoiceMemory memory;
        EXPECT_EQ(memory.load(c.text), c.result) << c.name;
    }
}

TEST_F(TmbMemTest, MoveVoicesReordersTheBank)
{
    // The target is a gap in the old order, from 0 to 8, not a final index. Moving two voices from
    // 2 to gap 5 puts 2 and 3 before voice 5, giving 01423567. A gap at the edge of the moved
    // range or inside it is accepted and changes nothing. A range that runs past the bank, such as
    // 7 with a count of 2, is refused.
    const struct {
        int from, to, count;
        bool accepted;
        const char* order;
    } moves[] = {
        {2, 5, 2, true, "01423567"},
        {5, 1, 2, true, "05612347"},
        {2, 3, 2, true, "01234567"},
        {2, 2, 1, true, "01234567"},
        {0, 8, 3, true, "34567012"},
        {6, 0, 2, true, "67012345"},
        {7, 0, 2, false, "01234567"},
        {0, 9, 1, false, "01234567"},
        {-1, 0, 1, false, "01234567"},
        {0, 1, 0, false, "01234567"},
    };
    for (const auto& m : moves) {
        VoiceMemory memory;
        ASSERT_EQ(memory.load(VoiceMemory::definition()), 1);
        // One-digit names let the order of the bank be read back as a single string.
        for (int v = 0; v < 8; ++v)
            memory.mem.setVoiceName(kUserBank, v, QString::number(v));
        EXPECT_EQ(memory.mem.moveVoices(kUserBank, m.from, m.to, m.count), m.accepted)
            << m.from << "->" << m.to;
        QString order;
        for (int v = 0; v < 8; ++v)
            order += memory.mem.voiceName(kUserBank, v);
        EXPECT_EQ(order, m.order) << m.from << "->" << m.to << " x" << m.count;
    }
    EXPECT_FALSE(mem.moveVoices(9, 0, 1, 1));
}

// A load gives a bank staged buffers, fills them and swaps the first voices in: the voices it did
// not take keep their bytes, and the swapped-out buffers serve the next load.
TEST_F(TmbMemTest, StagedVoicesAreTakenOverUpToTheCountAndKeptForTheNextLoad)
{
    EXPECT_EQ(mem.stageBank(9), -1);
    EXPECT_EQ(mem.stageBank(-1), -1);
    EXPECT_EQ(mem.stagedVoice(kUserBank, 0), nullptr) << "not staged yet";
    const auto named = [](int round, int voice) { return QStringLiteral("new%1").arg(round * 10 + voice); };
    // Three voices taken, then the whole bank, then three again over the buffers swapped out.
    const int takes[] = {3, 8, 3};
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(mem.stageBank(kUserBank), 8);
        EXPECT_EQ(mem.stagedVoice(kUserBank, 8), nullptr);
        for (short v = 0; v < 8; ++v) {
            // The name goes into the live voice first, the whole voice is copied to its staged
            // buffer, and then the live name becomes "old". Staged and live bytes now differ in
            // the name alone, so the name shows which buffer a voice ended up in.
            mem.setVoiceName(kUserBank, v, named(round, v));
            int size = 0;
            const uchar* stored = mem.getVoiceData(kUserBank, v, &size);
            std::memcpy(mem.stagedVoice(kUserBank, v), stored, size_t(size));
            mem.setVoiceName(kUserBank, v, QStringLiteral("old"));
        }
        mem.takeStagedVoices(kUserBank, takes[round]);
        // In round 0 three voices are taken: 0 to 2 read new0 to new2, and 3 to 7 still read
        // "old".
        for (short v = 0; v < 8; ++v)
            EXPECT_EQ(mem.voiceName(kUserBank, v), v < takes[round] ? named(round, v) : QStringLiteral("old"))
                << round << v;
    }
    // An unknown bank and a negative count are both ignored, so voice 0 keeps its name from the
    // last round.
    mem.takeStagedVoices(9, 8);
    mem.takeStagedVoices(kUserBank, -1);
    EXPECT_EQ(mem.voiceName(kUserBank, 0), named(2, 0));
}

TEST_F(TmbMemTest, ParametersAreFoundByTheirPlaceInTheVoice)
{
    // In 110201 the middle address byte selects element 2 and the last one its second parameter,
    // so the position is 12 + 4 * 2 + 1 = 21. The element size counts the parameters, not the
    // block's memory: the common block gives 10 although it occupies 12 bytes.
    const struct {
        const char* address;
        int position; // -1: not in the voice
        short elementSize;
    } cases[] = {
        {"100009", 9, 10},
        {"110201", 12 + 4 * 2 + 1, 4},
        {"110300", 12 + 4 * 3, 4},
        {"120003", 31, 4},
        {"130000", -1, 0}, // a block outside the layout
        {"700000", -1, 0}, // no block at all
    };
    int size = 0;
    // Taken from the same voice as the lookups, so that the pointer difference is the position
    // inside the voice.
    uchar* base = mem.getVoiceData(kUserBank, 3, &size);
    for (const auto& c : cases) {
        const QByteArray address = QByteArray::fromHex(c.address);
        uchar* ptr = nullptr;
        short elementSize = 0;
        uchar paramSize = 0;
        const int found = mem.lookupVoiceParam(kUserBank, 3, bytesOf(address), &ptr, &elementSize, &paramSize);
        EXPECT_EQ(found, c.position >= 0 ? 1 : 0) << c.address;
        if (found) {
            EXPECT_EQ(ptr - base, c.position) << c.address;
            EXPECT_EQ(elementSize, c.elementSize) << c.address;
            EXPECT_EQ(paramSize, 1) << c.address;
        }
    }
    uchar* ptr = nullptr;
    short elementSize = 0;
    uchar paramSize = 0;
    const QByteArray volume = QByteArray::fromHex("100009");
    EXPECT_EQ(mem.lookupVoiceParam(kUserBank, 8, bytesOf(volume), &ptr, &elementSize, &paramSize), 0);
    EXPECT_EQ(mem.lookupVoiceParam(kEditBank, 0, bytesOf(volume), &ptr, &elementSize, &paramSize), 0);
}

TEST_F(TmbMemTest, ParameterWritesCopyTheWholeElementAndReportAChange)
{
    const QByteArray element = QByteArray::fromHex("110200");
    const QByteArray bytes = QByteArray::fromHex("11223344");
    int changed = -1;
    ASSERT_EQ(mem.storeVoiceParam(kUserBank, 2, bytesOf(element), bytesOf(bytes), 4, &changed), 1);
    EXPECT_EQ(changed, 1);
    // Element 2 starts at 12 + 2 * 4 = 20 in the voice.
    EXPECT_EQ(memory.voice(kUserBank, 2).mid(20, 4), bytes);
    ASSERT_EQ(mem.storeVoiceParam(kUserBank, 2, bytesOf(element), bytesOf(bytes), 4, &changed), 1);
    // Writing equal bytes still succeeds but reports no change. The flag held 1 from the first
    // write, so the call itself must have cleared it.
    EXPECT_EQ(changed, 0);

    // Data shorter than the element is refused, not over-read.
    const QByteArray before = memory.voice(kUserBank, 2);
    EXPECT_EQ(mem.setVoiceParam(kUserBank, 2, bytesOf(element), bytesOf(bytes), 3), 0);
    EXPECT_EQ(memory.voice(kUserBank, 2), before);
}

TEST_F(TmbMemTest, DuplicateAddressesStandForTheirStoredBlock)
{
    const QByteArray mirror = QByteArray::fromHex("130000");
    const QByteArray orphan = QByteArray::fromHex("140000");
    uchar* ptr = nullptr;
    uchar paramSize = 0;
    short elementSize = 0;
    // The argument before the address length turns the detour through the duplicates on. Without
    // it, 130000 is not found, as its block is not in the bank's layout.
    EXPECT_EQ(mem.findVoiceParam(kUserBank, 0, bytesOf(mirror), &ptr, &paramSize, &elementSize, 0, 3), 0);
    ASSERT_EQ(mem.findVoiceParam(kUserBank, 0, bytesOf(mirror), &ptr, &paramSize, &elementSize, 1, 3), 1);
    int size = 0;
    // The mirror's address leads to the stored block 120000, which lies after 12 + 16 bytes.
    EXPECT_EQ(ptr - mem.getVoiceData(kUserBank, 0, &size), 28);
    // The first pair with that A decides, although its B is in no block.
    ptr = nullptr;
    EXPECT_EQ(mem.findVoiceParam(kUserBank, 0, bytesOf(orphan), &ptr, &paramSize, &elementSize, 1, 3), 0);
    EXPECT_EQ(ptr, nullptr);

    QByteArray address = mirror;
    // The last argument gives the direction: 0 replaces A by B, 1 replaces B by A. The address is
    // rewritten in place; data() detaches the copy, so mirror keeps its bytes.
    mem.mapDuplicateAddress(0, reinterpret_cast<uchar*>(address.data()), 3, 0);
    EXPECT_EQ(address, QByteArray::fromHex("120000"));
    mem.mapDuplicateAddress(0, reinterpret_cast<uchar*>(address.data()), 3, 1);
    EXPECT_EQ(address, QByteArray::fromHex("130000"));
    // The pairs belong to message set 0, so with set 1 the address stays as it is.
    mem.mapDuplicateAddress(1, reinterpret_cast<uchar*>(address.data()), 3, 0);
    EXPECT_EQ(address, QByteArray::fromHex("130000"));
}

TEST_F(TmbMemTest, OnlyTheBanksMemoryEntryIsItsMemoryAddress)
{
    const QByteArray volume = QByteArray::fromHex("100009");
    const QByteArray category = QByteArray::fromHex("100008");
    // Both the address and its length must match the bank's MemoryAddress entry. A bank without
    // such an entry, or an unknown bank, gives 0.
    EXPECT_EQ(mem.isMemoryAddress(kUserBank, bytesOf(volume), 3), 1);
    EXPECT_EQ(mem.isMemoryAddress(kUserBank, bytesOf(volume), 2), 0);
    EXPECT_EQ(mem.isMemoryAddress(kUserBank, bytesOf(category), 3), 0);
    EXPECT_EQ(mem.isMemoryAddress(kPresetA, bytesOf(volume), 3), 0);
    EXPECT_EQ(mem.isMemoryAddress(9, bytesOf(volume), 3), 0);
}

} // namespace
