#include "com/TaskMemory.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<long> liveBlocks{0};
}

void* CoTaskMemAlloc(std::size_t bytes)
{
    // A zero-byte request still gives a distinct block that must be freed.
    void* block = std::malloc(bytes ? bytes : 1);
    if (block)
        ++liveBlocks;
    return block;
}

void CoTaskMemFree(void* block)
{
    if (!block)
        return;
    --liveBlocks;
    std::free(block);
}

long coTaskMemLiveBlocks()
{
    return liveBlocks.load();
}
