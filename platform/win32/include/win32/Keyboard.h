#pragma once
// The keyboard state table: 256 bytes indexed by virtual-key code, bit 7 set while a key is held.
// Only the modifier keys are known here, taken from the application's view of the keyboard.

#include "com/ComTypes.h"

constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;

namespace win32 {

// Fills `state` (256 bytes); false, with the table cleared, when no GUI application exists.
bool keyboardState(BYTE* state);

} // namespace win32
