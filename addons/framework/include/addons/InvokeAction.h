#pragma once
// Opens another window or runs a command of any add-on, as every window and the add-ons do it:
// through the client services, activated, with a result slot whose answer is not used. Nothing
// without client services.

#include "addons/AddOnIds.h"
#include "interfaces/IClientServices.h"

inline void invokeAction(IClientServices* services, const GUID& addOn, int action)
{
    if (!services)
        return;
    QUuid identity = toQUuid(addOn);
    QWidget* result = nullptr;
    services->Invoke(&identity, action, &result, nullptr, true);
}
