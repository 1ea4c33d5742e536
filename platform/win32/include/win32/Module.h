#pragma once
// Module handles. A handle is any address inside a loaded library or the program; null stands for
// the program itself. Each library keeps its own handle from currentModule().

#include <QString>

using HINSTANCE = const void*;
using HMODULE = HINSTANCE;

namespace win32 {

// The absolute path of the library or program file that holds `module` (null: the program); an
// empty string when no loaded file holds that address. The path is never cut short.
QString moduleFileName(HINSTANCE module);

namespace {
// The handle of the library or program that compiles this call: the anchor has internal linkage,
// so every module has its own.
inline HINSTANCE currentModule()
{
    static const char anchor = 0;
    return &anchor;
}
} // namespace

} // namespace win32
