/*
 * Walks a list of links and makes or undoes each one through the memory API; undoing needs the
 * same list and form as making.
 */
#include "transfer/CoreLinks.h"

#include "interfaces/IMemAPI.h"

void linkToCore(IMemAPI* memAPI, QObject* form, CoreLinks links, bool connect)
{
    if (!memAPI)
        return;
    for (const CoreLink& link : links) {
        if (link.direction == CoreLink::CoreSignalToForm)
            memAPI->MAPI_signalSlot(link.core, form, link.form, connect);
        else
            memAPI->MAPI_slotSignal(link.core, form, link.form, connect);
    }
}
