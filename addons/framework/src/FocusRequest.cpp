/*
 * Tells whether the window's focus widget is a TMemProxy at the given address; no focus widget or
 * another kind gives false.
 */
#include "addons/FocusRequest.h"

#include "memapi/TMemProxy.h"

#include <QWidget>

bool focusIsOn(QWidget* window, int hi, int mid, int lo)
{
    auto* focused = dynamic_cast<TMemProxy*>(window->focusWidget());
    if (!focused)
        return false;
    const MAPI_AddressEntry& a = focused->currentAddress();
    return a.hi == hi && a.mid == mid && a.lo == lo;
}
