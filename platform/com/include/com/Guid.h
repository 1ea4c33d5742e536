#pragma once
// GUID values in the standard 16-byte layout, their comparison and their registry text form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".

#include "com/ComTypes.h"

#include <string>

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

bool operator==(const GUID& a, const GUID& b);
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

extern const GUID GUID_NULL;

// The text form, with braces and upper-case digits: 38 characters.
std::u16string guidToString(const GUID& guid);

// Writes the text form and its terminator into `buffer`; answers the characters written including
// the terminator, or 0 when the buffer holds fewer than 39.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity);

// The text form as a new string of task memory, which the caller frees with CoTaskMemFree;
// E_OUTOFMEMORY when it cannot be allocated, E_INVALIDARG for a null out pointer.
HRESULT StringFromCLSID(REFCLSID classId, LPOLESTR* text);

// Reads the text form (braces required, digits in either case). E_INVALIDARG for any other text,
// leaving `guid` untouched.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* guid);

// A new random (version 4) GUID.
HRESULT CoCreateGuid(GUID* guid);
