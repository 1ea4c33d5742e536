/*
 * Pins down what the server's numbered slots answer, using one server for the whole suite. The
 * first test walks a table of calls with fixed answers; the second compares the block slots with
 * the memory object they report on. Because the server is not rebuilt between tests, a new case
 * must not leave a change behind that another one could notice.
 */
#include "ServerFixture.h"

#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"

#include <functional>
#include <string>

namespace {

// Each case calls one slot and gives the answer expected; `err` is what the slot leaves in its
// error argument (which starts at 7).
struct ConstantSlot {
    // Begins with the slot number and is printed when a check fails, since all cases share the
    // same two EXPECT lines.
    std::string name;
    // Gets the server and the address of the error variable; a lambda whose slot has no error
    // argument leaves the second parameter unnamed.
    std::function<LONG(CalyxIMemAPI*, LONG*)> call;
    LONG answer;
    // `kUntouched` for slots that take no error argument, otherwise the code the slot must write.
    LONG err;
};

using SlotTable = SharedServerTest;

// Differs from 0 and E_FAIL, the two codes the slots write, so a slot that fails to write its
// error is noticed.
constexpr LONG kUntouched = 7;

TEST_F(SlotTable, ConstantSlotsGiveTheirFixedAnswers)
{
    const std::vector<ConstantSlot> cases = {
        {"23 reserved", [](CalyxIMemAPI* s, LONG*) { return s->MAPI_reserved23(1, 2, 3, 4); }, E_FAIL, kUntouched},
        {"24 reserved", [](CalyxIMemAPI* s, LONG*) { return s->MAPI_reserved24(1, 2, 3); }, E_FAIL, kUntouched},
        {"27 instance count", [](CalyxIMemAPI* s, LONG* e) { return LONG(s->MAPI_instanceCount(5, e)); }, 73, 0},
        {"28 reserved", [](CalyxIMemAPI* s, LONG*) { return s->MAPI_reserved28(1, 2, 3, 4, 5, 6, 7); }, 0, kUntouched},
        {"29 reserved", [](CalyxIMemAPI* s, LONG*) { return s->MAPI_reserved29(1, 2, 3, 4, 5, 6); }, 0, kUntouched},
        {"30 reserved", [](CalyxIMemAPI* s, LONG*) { return s->MAPI_reserved30(1, 2, 3, 4, 5, 6); }, E_FAIL, kUntouched},
        {"34 reserved", [](CalyxIMemAPI* s, LONG* e) { return s->MAPI_reserved34(1, 2, 3, 4, e); }, 0, 0},
        {"39 all flags", [](CalyxIMemAPI* s, LONG* e) { return s->MAPI_allFlags(e); }, -1, 0},
        {"40 no flags", [](CalyxIMemAPI* s, LONG* e) { return s->MAPI_noFlags(e); }, 0, E_FAIL},
        {"41 server flag", [](CalyxIMemAPI* s, LONG* e) { return s->MAPI_serverFlag(e); }, 1, 0},
        {"48 reserved", [](CalyxIMemAPI* s, LONG*) { return s->MAPI_reserved48(1); }, 0, kUntouched},
        {"57 port count", [](CalyxIMemAPI* s, LONG*) { return s->MAPI_midiPortCount(); }, 2, kUntouched},
        {"60 reserved", [](CalyxIMemAPI* s, LONG*) { return s->MAPI_reserved60(1, 2, 3, 4); }, 0, kUntouched},
        {"61 reserved", [](CalyxIMemAPI* s, LONG*) { return s->MAPI_reserved61(1, 2); }, 1, kUntouched},
        {"63 reserved", [](CalyxIMemAPI* s, LONG*) { return s->MAPI_reserved63(1, 2, 3); }, 0, kUntouched},
        {"65 sample rate", [](CalyxIMemAPI* s, LONG* e) { return s->MAPI_sampleRate(e); }, 48000, 0},
        {"66 reserved", [](CalyxIMemAPI* s, LONG*) { return s->MAPI_reserved66(1, 2, 3, 4); }, E_NOTIMPL, kUntouched},
        {"67 reserved", [](CalyxIMemAPI* s, LONG*) { return s->MAPI_reserved67(1, 2, 3, 4); }, E_NOTIMPL, kUntouched},
        {"68 reserved", [](CalyxIMemAPI* s, LONG*) { return s->MAPI_reserved68(1); }, 0, kUntouched},
        {"70 reserved", [](CalyxIMemAPI* s, LONG*) { return s->MAPI_reserved70(1); }, 0, kUntouched},
        {"72 reserved", [](CalyxIMemAPI* s, LONG*) { return s->MAPI_reserved72(1, 2, 3, 4); }, 0, kUntouched},
        {"73 reserved", [](CalyxIMemAPI* s, LONG*) { return LONG(s->MAPI_reserved73(1, 2, 3, 4)); }, 0, kUntouched},
        {"96 resolve block", [](CalyxIMemAPI* s, LONG* e) { return LONG(s->MAPI_resolveBlock(99, 0x3601, e)); }, 0x3601, 0},
        {"56 port 2", [](CalyxIMemAPI* s, LONG*) { return LONG(s->MAPI_midiPort(2) != nullptr); }, 0, kUntouched},
        {"56 port -1", [](CalyxIMemAPI* s, LONG*) { return LONG(s->MAPI_midiPort(-1) != nullptr); }, 0, kUntouched},
    };
    for (const ConstantSlot& slot : cases) {
        // Reset for each case, so a code left by the previous slot can't satisfy the check.
        LONG err = kUntouched;
        EXPECT_EQ(slot.call(server(), &err), slot.answer) << slot.name;
        EXPECT_EQ(err, slot.err) << slot.name;
    }
}

// The shipped multi gives no block alert data: no addresses to alert, no flag bytes.
TEST_F(SlotTable, BlockSlotsAnswerWhatTheMemorySays)
{
    CSynthMemory* memory = server()->memory();
    const int blocks = memory->getBlockCount();
    // The loop starts at block 3; with three blocks or fewer it would run no check and still pass.
    ASSERT_GT(blocks, 3);
    EXPECT_EQ(server()->MAPI_blockCount(nullptr), blocks);
    for (int block = 3; block < blocks; ++block) {
        // Starts non-zero so that the 0 expected below must have been written by the slot.
        LONG flags = 7;
        unsigned char* table = nullptr;
        EXPECT_EQ(server()->MAPI_blockAlertInfo(block, &flags, &table), memory->getBlockAddressCount(block));
        EXPECT_EQ(flags, 0);
        EXPECT_EQ(server()->MAPI_blockAddressCount(short(block), nullptr), memory->getBlockAddressCount(block));
        unsigned char address[3] = {0, 0, 0};
        unsigned char expected[3] = {0, 0, 0};
        // Index 0 must exist in each block; the memory's own answer is the reference for the
        // slot's three address bytes.
        ASSERT_TRUE(memory->getNthAddress(block, 0, expected));
        EXPECT_EQ(server()->MAPI_nthAddress(block, 0, address), 0);
        // Compared as vectors because comparing the arrays themselves would compare their
        // addresses.
        EXPECT_EQ(std::vector<unsigned char>(address, address + 3), std::vector<unsigned char>(expected, expected + 3));
        // The slot reports success as 0 and an index past the block's addresses as 1, the reverse
        // of the memory's true and false.
        EXPECT_EQ(server()->MAPI_nthAddress(block, 100000, address), 1);
        EXPECT_EQ(server()->MAPI_testBlockByteFlags(short(block), 0, 0, 0xFF, 0), E_FAIL);
    }
    // Block numbers end at `blocks` - 1, so this is the first invalid one; it is refused with 1
    // even without a buffer.
    EXPECT_EQ(server()->MAPI_nthAddress(blocks, 0, nullptr), 1);
    // An array the server did not hand out. Its byte at index 2 is 3, so the answer 0 shows that
    // the content was not returned.
    const unsigned char foreign[4] = {1, 2, 3, 4};
    EXPECT_EQ(server()->MAPI_byteAt(foreign, 2), 0);
    EXPECT_EQ(server()->MAPI_byteAt(nullptr, 0), 0);
}

} // namespace
