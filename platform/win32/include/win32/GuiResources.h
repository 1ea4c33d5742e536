#pragma once
// The process's counts of drawing objects and window objects, which the desktop limits per
// process. This platform keeps no such counts: the counter answers 0 unless a test installs one.

namespace win32 {

constexpr int GR_GDIOBJECTS = 0;
constexpr int GR_USEROBJECTS = 1;

using GuiResourceCounter = int (*)(int kind);

// The count of `kind` (GR_GDIOBJECTS or GR_USEROBJECTS) held by this process.
int guiResources(int kind);

// Replaces the counter (null: back to the one answering 0); answers the one it replaced.
GuiResourceCounter setGuiResourceCounter(GuiResourceCounter counter);

} // namespace win32
