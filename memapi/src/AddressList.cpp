/*
 * Manages the entry array that a MAPI_AddressList owns. Allocating frees the old array first, even
 * when a count of 0 then yields null.
 */
#include "memapi/AddressList.h"

MAPI_AddressEntry* MAPI_allocateAddressList(MAPI_AddressList* list, int count)
{
    MAPI_freeAddressList(list);
    if (!list || count <= 0)
        return nullptr;
    list->entries = new MAPI_AddressEntry[static_cast<std::size_t>(count)]();
    list->count = count;
    return list->entries;
}

void MAPI_freeAddressList(MAPI_AddressList* list)
{
    if (!list)
        return;
    delete[] list->entries;
    list->entries = nullptr;
    list->count = 0;
}
