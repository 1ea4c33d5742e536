// The slots of the host's MIDI input, notifications, settings, project state, recalls and UI
// states. They answer E_NOTIMPL until the host-facing part of the server is built on top of this
// core.

#include "CalyxIMemAPI.h"

HRESULT CalyxIMemAPI::MAPI_startRecall(LONG, bool, LONG, IMPProgressSink*, LONG) { return E_NOTIMPL; }
HRESULT CalyxIMemAPI::MAPI_recallFeatures(LONG*, OLECHAR**, LONG*, LONG*, LONG*) { return E_NOTIMPL; }
void CalyxIMemAPI::MAPI_abortRecall() {}
LONG CalyxIMemAPI::MAPI_receiveMIDI(const unsigned char*, LONG, bool, bool) { return 0; }
HRESULT CalyxIMemAPI::MAPI_notify(const GUID*) { return S_FALSE; }
HRESULT CalyxIMemAPI::MAPI_saveState(QDataStream*) { return E_NOTIMPL; }
HRESULT CalyxIMemAPI::MAPI_loadState(QDataStream*) { return E_NOTIMPL; }
HRESULT CalyxIMemAPI::MAPI_saveToStream(IStream*) { return E_NOTIMPL; }
HRESULT CalyxIMemAPI::MAPI_loadFromStream(IStream*) { return E_NOTIMPL; }
HRESULT CalyxIMemAPI::MAPI_receivePortMIDI(LONG, const unsigned char*, LONG, bool, bool) { return E_NOTIMPL; }
HRESULT CalyxIMemAPI::MAPI_loadSettings() { return E_NOTIMPL; }
LONG CalyxIMemAPI::MAPI_uiEvent(ULONG) { return 0; }
