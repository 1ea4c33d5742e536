#pragma once
// The system registry of keys and values, kept in one text file under the user's configuration
// folder ("vela-zn-registry/registry.txt" below XDG_CONFIG_HOME), so that what a component
// registers is real and can be read back. Key names match without regard to case and keep the
// case they were created with. Every change is written to the file before the call returns.
// Results are system error codes: ERROR_SUCCESS (0) or the code of the failure.

#include "com/ComTypes.h"

#include <QString>
#include <QStringList>

struct RegistryKey;
using HKEY = RegistryKey*;

// The roots; they are always open and never closed.
extern const HKEY HKEY_CLASSES_ROOT;
extern const HKEY HKEY_CURRENT_USER;
extern const HKEY HKEY_LOCAL_MACHINE;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_BADKEY = 1010;
constexpr LONG ERROR_CANTWRITE = 1013;
constexpr LONG ERROR_KEY_DELETED = 1018;

constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Creates the key `subKey` (backslash-separated, created level by level) below `parent`, or
// opens it when it exists; `*result` is a new handle to close with RegCloseKey.
LONG RegCreateKeyEx(HKEY parent, const QString& subKey, HKEY* result);
// Opens an existing key; ERROR_FILE_NOT_FOUND when there is none. An empty sub-key opens
// `parent` again.
LONG RegOpenKeyEx(HKEY parent, const QString& subKey, HKEY* result);
LONG RegCloseKey(HKEY key);

// Sets the value `name` (empty: the key's default value) to `size` bytes of `type`. A REG_SZ
// value is UTF-16 text with its terminating zero.
LONG RegSetValueEx(HKEY key, const QString& name, DWORD type, const BYTE* data, DWORD size);
// Copies a value; with a null `data` only its type and size are answered; ERROR_MORE_DATA when
// `*size` is too small (with the size needed in it).
LONG RegQueryValueEx(HKEY key, const QString& name, DWORD* type, BYTE* data, DWORD* size);

// The name of sub-key `index` in name order; ERROR_NO_MORE_ITEMS past the last one.
LONG RegEnumKeyEx(HKEY key, DWORD index, QString* name);
// Deletes the key `subKey` of `parent` with its values; ERROR_ACCESS_DENIED while it has
// sub-keys. Open handles of a deleted key answer ERROR_KEY_DELETED.
LONG RegDeleteKey(HKEY parent, const QString& subKey);

namespace registry {

// The file the registry is kept in.
QString storeFile();

// Every key below the roots with its values, one line per key and value in name order, as
// "ROOT\\path" and "ROOT\\path: name = type:value"; the default value is named "@".
QStringList dump();

// Forgets the loaded keys and reads the file again (tests point the configuration folder at a
// new place, or edit the file).
void reload();

// Failure injection for tests: the next call that would create, write or delete a key whose
// full path contains `pathFragment` (case ignored) fails with `code` and changes nothing. The
// fault is used once; an empty fragment clears it.
void failNextChange(const QString& pathFragment, LONG code);

} // namespace registry
