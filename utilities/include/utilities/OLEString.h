#pragma once
// Wide strings and component instances that cross a library or component boundary. The strings
// live in task memory: whoever receives one frees it with CoTaskMemFree.

#include "com/IUnknown.h"

#include <QString>

// A zero-terminated copy of `text` (a null text gives an empty string); null when task memory
// cannot be allocated.
OLECHAR* CreateOLEString(const OLECHAR* text);

// The same for the UTF-16 content of `text` (a null string gives an empty string).
OLECHAR* CreateOLEString(const QString& text);

// An in-process instance of `classId` answering `interfaceId`, or null on any failure. The
// interface id comes first.
IUnknown* CreateIUnknown(const GUID& interfaceId, const GUID& classId);
