#pragma once

#include <QByteArray>

#include <cstring>

// Helpers for the row fields of the voice readers. Definition files are outside input: a byte
// field must really hold the bytes its context asks for, and names must fit the 64-character
// slots the device data was laid out for.

// The longest section name a list row may give.
inline constexpr int kNameSlotChars = 63;

// Reads len hex pairs of token into *out; false when the token is shorter than 2 * len
// characters or len is negative.
bool hexField(const char* token, int len, QByteArray* out);

inline bool fitsNameSlot(const char* name)
{
    return std::strlen(name) <= static_cast<size_t>(kNameSlotChars);
}
