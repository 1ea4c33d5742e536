#pragma once
// A class for tests of the in-process class registry: its objects answer IUnknown and one
// interface id and delete themselves at their last release; its factory counts the references
// the registry holds on it.

#include "com/ClassRegistry.h"
#include "com/Interlocked.h"

#include <atomic>

class CountedObject final : public IUnknown {
public:
    explicit CountedObject(const IID& iid) : iid_(iid) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == iid_) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return InterlockedIncrement(&refs); }
    ULONG Release() override
    {
        const LONG left = InterlockedDecrement(&refs);
        if (!left)
            delete this;
        return left;
    }

    std::atomic<LONG> refs{0};

private:
    ~CountedObject() = default;
    const IID iid_;
};

// Lives on the test's stack: its count is only looked at, never frees it.
class CountedObjectFactory final : public IClassFactory {
public:
    explicit CountedObjectFactory(const IID& objectIid) : objectIid_(objectIid) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* created = new CountedObject(objectIid_);
        created->AddRef();
        const HRESULT hr = created->QueryInterface(iid, object);
        created->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

    LONG refs = 0;

private:
    const IID objectIid_;
};
