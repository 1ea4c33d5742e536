/*
 * Implements a COM class factory that serves different classes through the create function it is
 * given. CreateInstance calls that function and asks the new object for the wanted interface,
 * while LockServer changes the module-wide count.
 */
#include "genericeditor/CompClassFactory.h"

#include "genericeditor/ServerCounts.h"

#include "com/Interlocked.h"

HRESULT CompClassFactory::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CompClassFactory::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refs));
}

ULONG CompClassFactory::Release()
{
    // The count is kept in a local, since m_refs is gone after the delete.
    const LONG left = InterlockedDecrement(&m_refs);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT CompClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    IUnknown* created = m_create(outer);
    if (!created)
        return E_OUTOFMEMORY;
    const HRESULT result = created->QueryInterface(iid, object);
    // After a failed query no other reference is left from here, so this one must not leak.
    created->Release();
    return result;
}

HRESULT CompClassFactory::LockServer(BOOL lock)
{
    ServerCounts::lock(lock == TRUE);
    return S_OK;
}
