/*
 * Keeps a process-wide table of class factories and creates objects through it. Registration
 * stores a factory under a new cookie, and revoking by that cookie takes it out again. Creation
 * goes through CoGetClassObject to find the factory and then asks it for the object. One mutex
 * guards the table and the cookie counter, and factories are called outside it except for the
 * AddRef during a lookup.
 */
#include "com/ClassRegistry.h"

#include <mutex>
#include <vector>

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

struct Registration {
    DWORD cookie;
    CLSID classId;
    DWORD context;
    IClassFactory* factory;
};

std::mutex tableLock;
std::vector<Registration> table;
DWORD nextCookie = 1;

} // namespace

HRESULT CoRegisterClassObject(REFCLSID classId, IUnknown* factory, DWORD context, DWORD, DWORD* cookie)
{
    if (!factory || !cookie)
        return E_INVALIDARG;
    // The reference added by this query is the one the table keeps, so no further AddRef follows.
    void* asFactory = nullptr;
    if (FAILED(factory->QueryInterface(IID_IClassFactory, &asFactory)) || !asFactory)
        return E_NOINTERFACE;
    std::lock_guard guard(tableLock);
    *cookie = nextCookie++;
    table.push_back({*cookie, classId, context, static_cast<IClassFactory*>(asFactory)});
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    IClassFactory* factory = nullptr;
    {
        std::lock_guard guard(tableLock);
        for (auto it = table.begin(); it != table.end(); ++it) {
            if (it->cookie == cookie) {
                factory = it->factory;
                table.erase(it);
                break;
            }
        }
    }
    if (!factory)
        return E_INVALIDARG;
    // Released after the lock is dropped: a last release can run the factory's own cleanup, and a
    // call from there back into the registry would block on the non-recursive mutex.
    factory->Release();
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID classId, DWORD context, void*, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    {
        std::lock_guard guard(tableLock);
        for (const Registration& r : table) {
            // One shared context bit is enough: a request of 3 finds a class registered with 1, a
            // request of 2 does not. Among several matches the earliest registration wins.
            if (r.classId == classId && (r.context & context)) {
                factory = r.factory;
                // Taken under the lock, so a revoke on another thread cannot drop the last
                // reference between the lookup and the use.
                factory->AddRef();
                break;
            }
        }
    }
    if (!factory)
        return REGDB_E_CLASSNOTREG;
    const HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    void* found = nullptr;
    const HRESULT hr = CoGetClassObject(classId, context, nullptr, IID_IClassFactory, &found);
    if (FAILED(hr))
        return hr;
    auto* factory = static_cast<IClassFactory*>(found);
    const HRESULT created = factory->CreateInstance(outer, iid, object);
    factory->Release();
    return created;
}
