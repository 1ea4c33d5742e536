#pragma once
// How many windows the desktop holds for us: every top-level window and every window below it.

namespace win32 {

// The windows of this process, top-level and child windows alike; 0 without a GUI application.
int desktopWindowCount();

} // namespace win32
