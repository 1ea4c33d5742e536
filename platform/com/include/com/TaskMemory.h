#pragma once
// Memory that crosses a library boundary: the receiver frees what the sender allocated.

#include <cstddef>

void* CoTaskMemAlloc(std::size_t bytes);
void CoTaskMemFree(void* block);

// Blocks allocated and not yet freed, process-wide; tests use it to see that every block handed
// over was given back.
long coTaskMemLiveBlocks();
