#pragma once
// A GUID value in the standard 16-byte layout, usable wherever a GUID is expected. Identity
// constants are built with the constructor, which is constexpr so that they are fixed before any
// code of their library runs.

#include "com/Guid.h"

struct O_GUID : GUID {
    constexpr O_GUID(std::uint32_t first, std::uint16_t second, std::uint16_t third, std::uint8_t b0, std::uint8_t b1,
                     std::uint8_t b2, std::uint8_t b3, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6, std::uint8_t b7)
        : GUID{first, second, third, {b0, b1, b2, b3, b4, b5, b6, b7}}
    {
    }
};

static_assert(sizeof(O_GUID) == 16, "O_GUID keeps the 16-byte GUID layout");
