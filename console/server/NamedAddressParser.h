#pragma once
// Turns a named address into address entries.
//
// The first entry is two hex digits of part code, a group name up to the next ";" or "/" or the
// end, then optionally "/", "@" or "#", and a parameter name up to the next ";" or "/" or the end
// (the ";" or "/" that ends a name is consumed). Each further entry starts with two hex digits of
// instance count before its part digits. Part codes are signed bytes: FE, FD, FC and FB are
// relative codes a binding resolves. A name missing from the dictionary gives code 0 and lo 0.
// Text that does not fit the syntax (digits missing or not hexadecimal) ends the text there.

#include "interfaces/MemAddress.h"

#include <QString>

#include <vector>

class NamedAddressDictionary;

std::vector<MAPI_AddressEntry> parseNamedAddress(const QString& text, const NamedAddressDictionary* dictionary,
                                                 std::int16_t instanceCount);
