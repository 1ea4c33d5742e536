// The host component's UI states, handed to the facade on the GUI thread.

#include "CalyxIMemAPI.h"

#include "CalyxIMemAPIQObject.h"

#include "qtappserver/TMarshallEvent.h"

LONG CalyxIMemAPI::MAPI_uiEvent(ULONG state)
{
    TMarshallEvent::post(m_facade, [](QObject* target, int posted) {
        static_cast<CalyxIMemAPIQObject*>(target)->uiEvent(static_cast<unsigned>(posted));
    }, static_cast<int>(state));
    return 0;
}
