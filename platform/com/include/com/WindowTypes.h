#pragma once
// The window handle, rectangle and size of the component interfaces. A window handle is opaque
// to the component: on this platform it names a widget of the host program (see the Qt
// application server's window wrapper), never an address to dereference.

#include "com/ComTypes.h"

using HWND = void*;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct SIZE {
    LONG cx;
    LONG cy;
};
