#pragma once
// In-process component creation: class factories registered under their class id are found by
// CoCreateInstance. There is no out-of-process server and no registry behind it.

#include "com/IUnknown.h"

extern const IID IID_IClassFactory;

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;

// Registers `factory` (which must answer IID_IClassFactory) for `classId`; the table holds a
// reference until the class is revoked. `cookie` receives the handle for CoRevokeClassObject.
HRESULT CoRegisterClassObject(REFCLSID classId, IUnknown* factory, DWORD context, DWORD flags, DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);

// REGDB_E_CLASSNOTREG when no factory of a matching context is registered for the class.
HRESULT CoGetClassObject(REFCLSID classId, DWORD context, void* reserved, REFIID iid, void** object);
HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID iid, void** object);
