#pragma once
// The class factory of one class of the host component. Both classes' factories differ only in
// the object they make, which `create` gives: a new object with a count of 1, answered as its
// own (non-delegating) IUnknown, or null when it cannot be made.

#include "com/ClassRegistry.h"

#include <atomic>

class CompClassFactory final : public IClassFactory {
public:
    using Create = IUnknown* (*)(IUnknown* outer);

    explicit CompClassFactory(Create create) : m_create(create) {}

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // The new object's answer for `iid`, after which the creation reference is dropped, so a
    // failed query destroys the object again.
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    // TRUE locks the server, any other value unlocks it.
    HRESULT LockServer(BOOL lock) override;

private:
    ~CompClassFactory() = default;

    std::atomic<LONG> m_refs{1};
    const Create m_create;
};
