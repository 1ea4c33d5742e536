// The slots with constant answers, the reserved ones, and the block queries handed to the memory.

#include "CalyxIMemAPI.h"

#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"

#include <mutex>

namespace {

void clear(LONG* err)
{
    if (err)
        *err = 0;
}

} // namespace

// The reserved answers are fixed whatever the arguments, but the codes differ: 66 and 67 give
// E_NOTIMPL where 23, 24 and 30 give E_FAIL.
HRESULT CalyxIMemAPI::MAPI_reserved23(LONG, LONG, LONG, LONG) { return E_FAIL; }
HRESULT CalyxIMemAPI::MAPI_reserved24(LONG, LONG, LONG) { return E_FAIL; }
LONG CalyxIMemAPI::MAPI_reserved28(LONG, LONG, LONG, LONG, LONG, LONG, LONG) { return 0; }
LONG CalyxIMemAPI::MAPI_reserved29(LONG, LONG, LONG, LONG, LONG, LONG) { return 0; }
HRESULT CalyxIMemAPI::MAPI_reserved30(LONG, LONG, LONG, LONG, LONG, LONG) { return E_FAIL; }

LONG CalyxIMemAPI::MAPI_reserved34(LONG, LONG, LONG, LONG, LONG* err)
{
    clear(err);
    return 0;
}

LONG CalyxIMemAPI::MAPI_reserved48(LONG) { return 0; }
LONG CalyxIMemAPI::MAPI_reserved60(LONG, LONG, LONG, LONG) { return 0; }
LONG CalyxIMemAPI::MAPI_reserved61(LONG, LONG) { return 1; }
LONG CalyxIMemAPI::MAPI_reserved63(LONG, LONG, LONG) { return 0; }
HRESULT CalyxIMemAPI::MAPI_reserved66(LONG, LONG, LONG, LONG) { return E_NOTIMPL; }
HRESULT CalyxIMemAPI::MAPI_reserved67(LONG, LONG, LONG, LONG) { return E_NOTIMPL; }
LONG CalyxIMemAPI::MAPI_reserved68(LONG) { return 0; }
LONG CalyxIMemAPI::MAPI_reserved70(LONG) { return 0; }
LONG CalyxIMemAPI::MAPI_reserved72(LONG, LONG, LONG, LONG) { return 0; }
bool CalyxIMemAPI::MAPI_reserved73(LONG, LONG, LONG, LONG) { return false; }

LONG CalyxIMemAPI::MAPI_allFlags(LONG* err)
{
    clear(err);
    return -1;
}

// Gives an empty mask and, unlike its neighbours, reports E_FAIL. CalyxMemAPITask::alertBlock ORs
// it with MAPI_serverFlag: 0 | 1 = 1.
LONG CalyxIMemAPI::MAPI_noFlags(LONG* err)
{
    if (err)
        *err = E_FAIL;
    return 0;
}

LONG CalyxIMemAPI::MAPI_serverFlag(LONG* err)
{
    clear(err);
    return 1;
}

LONG CalyxIMemAPI::MAPI_sampleRate(LONG* err)
{
    clear(err);
    return 48000;
}

LONG CalyxIMemAPI::MAPI_midiPortCount()
{
    return 2;
}

short CalyxIMemAPI::MAPI_resolveBlock(LONG, short group, LONG* err)
{
    clear(err);
    return group;
}

// Without a memory the count is 0 and `err` is 0 as well, so the error code does not mark that
// case.
short CalyxIMemAPI::MAPI_blockCount(LONG* err)
{
    clear(err);
    std::lock_guard<MemoryLock> guard(memoryLock());
    return static_cast<short>(m_memory ? m_memory->getBlockCount() : 0);
}

LONG CalyxIMemAPI::MAPI_blockAddressCount(short block, LONG* err)
{
    clear(err);
    std::lock_guard<MemoryLock> guard(memoryLock());
    return m_memory ? m_memory->getBlockAddressCount(block) : 0;
}

// One shared bit is enough: flags 5 with mask 4 give S_OK, with mask 2 E_FAIL. A zero mask or a
// missing memory gives E_FAIL too. The flags are copied so that the test runs after the unlock.
HRESULT CalyxIMemAPI::MAPI_testBlockByteFlags(short block, short pos, LONG, ULONG mask, LONG)
{
    MAPI_lock(true);
    const int flags = m_memory ? m_memory->getBlockByteFlags(block, pos) : 0;
    MAPI_lock(false);
    return (static_cast<ULONG>(flags) & mask) != 0 ? S_OK : E_FAIL;
}

LONG CalyxIMemAPI::MAPI_blockAlertInfo(LONG block, LONG* flags, unsigned char** table)
{
    std::lock_guard<MemoryLock> guard(memoryLock());
    int blockFlags = 0;
    // Without a memory `table` is left as the caller set it, which is why alertBlock starts its
    // pointer at null.
    const LONG count = m_memory ? m_memory->getBlockAlertInfo(block, &blockFlags, table) : 0;
    if (flags)
        *flags = blockFlags;
    return count;
}

// The position is bounded by the block whose table `data` is; a pointer that is no block's table
// is not read.
LONG CalyxIMemAPI::MAPI_byteAt(const unsigned char* data, LONG pos)
{
    std::lock_guard<MemoryLock> guard(memoryLock());
    CPrmCtrl* multi = m_memory ? m_memory->multiMap() : nullptr;
    if (!multi || !data)
        return 0;
    const int blocks = multi->getBlockCount();
    // Finds the block by comparing table addresses, so `data` has to be the start of a table; a
    // pointer into the middle matches none.
    for (int block = 0; block < blocks; ++block) {
        unsigned char* table = nullptr;
        multi->getBlockAlertInfo(block, nullptr, &table);
        if (table == data)
            return multi->getBlockByteFlag(block, pos) & 0xFF;
    }
    return 0;
}

LONG CalyxIMemAPI::MAPI_nthAddress(LONG block, LONG n, unsigned char address[3])
{
    // alertBlock calls this between MAPI_tryLock and MAPI_lock(false), so the lock must let its
    // holder take it again. 0 means the address was filled in, 1 that it was not.
    std::lock_guard<MemoryLock> guard(memoryLock());
    return m_memory && address && m_memory->getNthAddress(block, n, address) ? 0 : 1;
}
