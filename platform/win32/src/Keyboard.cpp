#include "win32/Keyboard.h"

#include <QGuiApplication>

#include <cstring>

namespace win32 {

namespace {

// Left and right keys cannot be told apart from the modifier state; both count as held.
void press(BYTE* state, std::initializer_list<int> keys)
{
    for (int key : keys)
        state[key] = 0x80;
}

} // namespace

bool keyboardState(BYTE* state)
{
    std::memset(state, 0, 256);
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    if (held & Qt::ShiftModifier)
        press(state, {VK_SHIFT, VK_LSHIFT, VK_RSHIFT});
    if (held & Qt::ControlModifier)
        press(state, {VK_CONTROL, VK_LCONTROL, VK_RCONTROL});
    if (held & Qt::AltModifier)
        press(state, {VK_MENU, VK_LMENU, VK_RMENU});
    return true;
}

} // namespace win32
