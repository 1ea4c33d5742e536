/*
 * Resolves a named address and returns its first entry, or nothing if there is none.
 */
#include "voice/ParameterAddress.h"

#include "interfaces/IMemAPI.h"
#include "memapi/AddressList.h"

std::optional<MAPI_AddressEntry> firstParameterAddress(IMemAPI* memAPI, const QString& namedAddress)
{
    if (!memAPI || namedAddress.isEmpty())
        return std::nullopt;
    MAPI_AddressList list;
    memAPI->MAPI_parseNamedAddress(&list, namedAddress);
    std::optional<MAPI_AddressEntry> first;
    // Copies the entry, because the list is freed before the return.
    if (list.count > 0 && list.entries)
        first = list.entries[0];
    MAPI_freeAddressList(&list);
    return first;
}
