#pragma once
// Device addresses as the memory API hands them around.

#include <cstdint>

// One entry of a parsed named address. mid may hold a part code that is resolved for a control's
// index: -2 ("FE": index - first), -3 ("FD": index - first + 1), -4 and -5 (left to the control).
// lo is negative for a parameter written with "@" (~lo) or "#" (-1001 - lo); the binding adds the
// control's index to it.
struct MAPI_AddressEntry {
    std::int16_t hi;
    std::int16_t mid;
    std::int16_t lo;
    std::int16_t first;
    std::int16_t count;

    bool operator==(const MAPI_AddressEntry&) const = default;
};
static_assert(sizeof(MAPI_AddressEntry) == 10, "five 16-bit fields without gaps");

// What the parser hands out: `count` entries in an array its receiver owns. An empty list is a count
// of 0 and a null array. Make and free the arrays only with the memory-API library's
// MAPI_allocateAddressList and MAPI_freeAddressList, so that every library uses one allocator.
struct MAPI_AddressList {
    std::int32_t count = 0;
    MAPI_AddressEntry* entries = nullptr;
};

// One name of a list that MAPI_resolveNamedAddresses fills: "group/parameter" without part digits,
// hi -1 asks for the address. The list ends with a null name.
struct MAPI_NamedAddressEntry {
    const char* name;
    std::int16_t hi;
    std::int16_t lo;
};
