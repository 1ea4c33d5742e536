/*
 * Counts the windows Qt holds in this process, asking only when a GUI application exists.
 */
#include "win32/WindowCount.h"

#include <QGuiApplication>
#include <QWindow>

namespace win32 {

int desktopWindowCount()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 0;
    return static_cast<int>(QGuiApplication::allWindows().size());
}

} // namespace win32
