#pragma once
// The arrays of address lists are made and freed here only, so that the core that fills a list
// and the library that frees it (an add-on, a control) use one allocator.

#include "interfaces/MemAddress.h"

// Gives `list` an array of `count` zeroed entries (count 0: empty) after freeing what it held;
// answers the array.
MAPI_AddressEntry* MAPI_allocateAddressList(MAPI_AddressList* list, int count);

// Frees the array of `list` and leaves it empty; a null list is ignored.
void MAPI_freeAddressList(MAPI_AddressList* list);
