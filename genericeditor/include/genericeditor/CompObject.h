#pragma once
// The members that begin every COM object of the host component: an interlocked count (1 after
// construction), the outer object that aggregates it (or null) and the non-delegating query.
// With an outer object, QueryInterface, AddRef and Release always go to it; the object's own
// count is reached through its inner unknown, which the aggregating object holds.

#include "com/IUnknown.h"
#include "com/Interlocked.h"

#include <atomic>

template <class Interface>
class CompObject : public Interface {
public:
    CompObject(const CompObject&) = delete;
    CompObject& operator=(const CompObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return m_outer ? m_outer->QueryInterface(iid, object) : NonDelegatingQueryInterface(iid, object);
    }
    ULONG AddRef() override { return m_outer ? m_outer->AddRef() : NonDelegatingAddRef(); }
    ULONG Release() override { return m_outer ? m_outer->Release() : NonDelegatingRelease(); }

    // IUnknown and the object's own interface id; E_NOINTERFACE and a null pointer otherwise.
    virtual HRESULT NonDelegatingQueryInterface(REFIID iid, void** object)
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown) {
            *object = m_outer ? static_cast<IUnknown*>(&m_inner) : static_cast<IUnknown*>(static_cast<Interface*>(this));
            static_cast<IUnknown*>(*object)->AddRef();
            return S_OK;
        }
        if (iid == m_iid) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG NonDelegatingAddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    ULONG NonDelegatingRelease()
    {
        const LONG left = InterlockedDecrement(&m_refs);
        if (left == 0)
            lastRelease();
        return static_cast<ULONG>(left);
    }

    // The object's own IUnknown, whose calls never go to the outer object.
    IUnknown* innerUnknown() { return &m_inner; }
    IUnknown* outer() const { return m_outer; }
    LONG referenceCount() const { return m_refs.load(); }

protected:
    CompObject(IUnknown* outer, const IID& iid) : m_outer(outer), m_iid(iid), m_inner(this) {}
    virtual ~CompObject() = default;

    // Runs when the own count reaches zero.
    virtual void lastRelease() { delete this; }

private:
    class Inner final : public IUnknown {
    public:
        explicit Inner(CompObject* self) : m_self(self) {}
        HRESULT QueryInterface(REFIID iid, void** object) override
        {
            return m_self->NonDelegatingQueryInterface(iid, object);
        }
        ULONG AddRef() override { return m_self->NonDelegatingAddRef(); }
        ULONG Release() override { return m_self->NonDelegatingRelease(); }

    private:
        CompObject* m_self;
    };

    std::atomic<LONG> m_refs{1};
    IUnknown* const m_outer;
    const IID& m_iid;
    Inner m_inner;
};
