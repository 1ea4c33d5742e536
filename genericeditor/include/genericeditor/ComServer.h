#pragma once
// The entry points of the host component's library, under their plain names: the host finds the
// class factories, asks whether the library may be unloaded, and registers or unregisters it.

#include "com/ClassRegistry.h"

extern "C" {

// A new factory of `classId` answering `iid`; CLASS_E_CLASSNOTAVAILABLE for a class not served.
HRESULT DllGetClassObject(REFCLSID classId, REFIID iid, void** object);
// S_FALSE while an object was made since the Qt application started, or a lock is held.
HRESULT DllCanUnloadNow();
// S_OK, or SELFREG_E_CLASS on any failure.
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
}
