#include "com/ClassRegistry.h"
#include "com/Interlocked.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

const CLSID kClass = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID kThingIid = {0x44444444, 0x5555, 0x6666, {8, 7, 6, 5, 4, 3, 2, 1}};

class Thing final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == kThingIid) {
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
    ~Thing() = default;
};

class ThingFactory final : public IClassFactory {
public:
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
        auto* thing = new Thing;
        thing->AddRef();
        const HRESULT hr = thing->QueryInterface(iid, object);
        thing->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
    LONG refs = 0;
};

TEST(ClassRegistry, CreatesRegisteredClassesOnly)
{
    ThingFactory factory;
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC, kThingIid, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);

    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    EXPECT_EQ(factory.refs, 1);

    ASSERT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC, kThingIid, &object), S_OK);
    auto* thing = static_cast<Thing*>(object);
    EXPECT_EQ(thing->refs, 1);
    thing->Release();

    const IID other = {0x99, 0, 0, {0}};
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC, other, &object), E_NOINTERFACE);
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_HANDLER, kThingIid, &object), REGDB_E_CLASSNOTREG);

    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(factory.refs, 0);
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC, kThingIid, &object), REGDB_E_CLASSNOTREG);
}

} // namespace
