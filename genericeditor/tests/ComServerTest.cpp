/*
 * Tests the COM side of the library: reference counts and aggregation in CompObject, the class
 * factory, and the exported functions for serving, unloading and registration. The small class
 * Counted notes its destruction in a global, which the tests that make such objects reset first.
 * Two tests make real components and turn the Qt event loop by hand to let their disposal finish.
 * Lock and object counts belong to the process, so the order of the tests matters.
 */
#include "HostDoubles.h"

#include "genericeditor/ClassIds.h"
#include "genericeditor/ComServer.h"
#include "genericeditor/CompClassFactory.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/TInputOutput.h"
#include "genericeditor/CompObject.h"
#include "genericeditor/ServerCounts.h"

#include "registry/Registry.h"

#include "tq5host/IMPInitialise.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const IID kOwnIid = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
const IID kOtherIid = {0x87654321, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

int destroyed = 0;

struct IOwn : IUnknown {
protected:
    ~IOwn() = default;
};

class Counted final : public CompObject<IOwn> {
public:
    explicit Counted(IUnknown* outer) : CompObject(outer, kOwnIid) {}
    ~Counted() override { ++destroyed; }
};

IUnknown* makeCounted(IUnknown* outer)
{
    // The caller needs the inner unknown, since the QueryInterface of an aggregated object goes to
    // the outer one.
    return (new Counted(outer))->innerUnknown();
}

// An outer object that counts what its inner objects forward to it.
class Outer : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        ++queries;
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ULONG(++refs); }
    ULONG Release() override { return ULONG(--refs); }
    // Signed and starting at 0, so a surplus Release shows as a negative number.
    int refs = 0;
    int queries = 0;
};

TEST(CompObject, QueryAnswersItsOwnInterfacesOnly)
{
    destroyed = 0;
    auto* object = new Counted(nullptr);
    struct Case {
        const IID* iid;
        HRESULT result;
    };
    for (const Case& c : {Case{&IID_IUnknown, S_OK}, Case{&kOwnIid, S_OK}, Case{&kOtherIid, E_NOINTERFACE},
                          Case{&IID_IClassFactory, E_NOINTERFACE}}) {
        // Preset to a non-null value, so a null after a refused query shows that the query wrote
        // it.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(object->QueryInterface(*c.iid, &out), c.result);
        if (c.result == S_OK) {
            EXPECT_EQ(out, static_cast<IOwn*>(object));
            // Gives back the reference of the successful query; the count of 1 after the loop then
            // shows that refused queries add none.
            object->Release();
        } else {
            EXPECT_EQ(out, nullptr);
        }
    }
    EXPECT_EQ(object->referenceCount(), 1);
    object->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(CompObject, AnAggregatedObjectForwardsEverythingToItsOuterObject)
{
    destroyed = 0;
    Outer outer;
    auto* object = new Counted(&outer);
    void* out = nullptr;
    EXPECT_EQ(object->QueryInterface(kOwnIid, &out), E_NOINTERFACE);
    EXPECT_EQ(outer.queries, 1);
    object->AddRef();
    object->Release();
    object->Release();
    // 0 + 1 - 1 - 1 = -1: these calls reached the outer object and left the object's own count at
    // 1.
    EXPECT_EQ(outer.refs, -1);
    EXPECT_EQ(object->referenceCount(), 1);

    // The inner unknown keeps the object's own count and answers its interfaces.
    IUnknown* inner = object->innerUnknown();
    ASSERT_EQ(inner->QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, inner);
    EXPECT_EQ(object->referenceCount(), 2);
    inner->Release();
    ASSERT_EQ(inner->QueryInterface(kOwnIid, &out), S_OK);
    EXPECT_EQ(outer.refs, 0); // the interface's reference is the outer object's
    static_cast<IOwn*>(out)->Release();
    // The object's own count falls from 1 to 0 here; the Release before it went to the outer
    // object.
    inner->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(ClassFactory, AnswersItsInterfacesAndMakesObjectsThatAFailedQueryDestroys)
{
    destroyed = 0;
    auto* factory = new CompClassFactory(makeCounted);
    void* out = nullptr;
    EXPECT_EQ(factory->QueryInterface(IID_IClassFactory, &out), S_OK);
    EXPECT_EQ(out, static_cast<IClassFactory*>(factory));
    factory->Release();
    EXPECT_EQ(factory->QueryInterface(kOwnIid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    // The object is made before its query is refused, so it has to be destroyed again.
    EXPECT_EQ(factory->CreateInstance(nullptr, kOtherIid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(factory->CreateInstance(nullptr, kOwnIid, &out), S_OK);
    auto* made = static_cast<IOwn*>(out);
    // The one reference is the caller's; the factory has given up the one the object was made
    // with.
    EXPECT_EQ(static_cast<Counted*>(made)->referenceCount(), 1);
    made->Release();
    EXPECT_EQ(destroyed, 2);
    factory->Release();
}

TEST(ClassFactory, LockServerCountsAndNeverGoesBelowZero)
{
    auto* factory = new CompClassFactory(makeCounted);
    const LONG before = ServerCounts::locks();
    factory->LockServer(TRUE);
    factory->LockServer(TRUE);
    EXPECT_EQ(ServerCounts::locks(), before + 2);
    // Two more unlocks than locks: with `before` at 0 the count goes 2, 1, 0 and stays there for
    // the last two.
    for (int i = 0; i < before + 4; ++i)
        factory->LockServer(FALSE);
    EXPECT_EQ(ServerCounts::locks(), 0);
    // Surplus unlocks leave no debt, so this lock counts at once.
    factory->LockServer(TRUE);
    EXPECT_EQ(ServerCounts::locks(), 1);
    factory->LockServer(2); // any value but TRUE unlocks
    EXPECT_EQ(ServerCounts::locks(), 0);
    factory->Release();
}

TEST(ComServer, ServesTheEditorAndItsPropertyPageOnly)
{
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(DllGetClassObject(kOtherIid, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DllGetClassObject(CLSID_CalyxEditor, kOwnIid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    for (const CLSID* served : {&static_cast<const CLSID&>(CLSID_CalyxEditor), &static_cast<const CLSID&>(CLSID_CalyxEditorPage)}) {
        ASSERT_EQ(DllGetClassObject(*served, IID_IClassFactory, &out), S_OK);
        static_cast<IClassFactory*>(out)->Release();
    }
}

TEST(ComServer, MayBeUnloadedOnlyWithoutLocksAndObjects)
{
    // Holds only while no component has been made in this process. The one made below counts until
    // the application ends, so a test that runs later can't expect S_OK.
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    void* out = nullptr;
    ASSERT_EQ(DllGetClassObject(CLSID_CalyxEditor, IID_IClassFactory, &out), S_OK);
    auto* factory = static_cast<IClassFactory*>(out);
    factory->LockServer(TRUE);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    factory->LockServer(FALSE);
    // The factory is still alive here: locks and components keep the library, a factory alone does
    // not.
    EXPECT_EQ(DllCanUnloadNow(), S_OK);

    // A component keeps the library until the Qt application is gone, since its last steps run
    // on the GUI thread.
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IMPInitialise, &out), S_OK);
    factory->Release();
    static_cast<IMPInitialise*>(out)->Release();
    // Disposal runs in steps on the event loop, and one step may lead to the next, so a single
    // pass may not be enough.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
}

TEST(ComServer, RegistersItsOwnLibraryFile)
{
    // Starts from an empty registry, so the entry found below comes from this call.
    QFile::remove(registry::storeFile());
    registry::reload();
    ASSERT_EQ(DllRegisterServer(), S_OK);
    const QString library = CompIMPInitialise::moduleFolder() + "/libvela_zn_ene21_genericeditor.so";
    EXPECT_TRUE(registry::dump().contains(
        "HKEY_CLASSES_ROOT\\CLSID\\{9EC8465B-98BD-4699-B4CE-798E37B39BBA}\\InprocServer32: @ = sz:" + library));
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    // The first call removed the keys, so there is nothing left to open.
    EXPECT_EQ(DllUnregisterServer(), SELFREG_E_CLASS);
}

TEST(ComServer, AComponentOfTheFactoryAttachesToTheCoreAndLetsGoOfEverything)
{
    // Each refresh of a port object would otherwise pause 50 ms for the inputs and 50 ms for the
    // outputs. The setting holds for the whole process.
    TInputOutput::setRefreshPause([](long) {});
    // Taken before the host and the component exist, so that the last check covers the blocks made
    // for them.
    const long blocksBefore = coTaskMemLiveBlocks();
    HostDouble host;
    host.inputs = {{1, QUuid::createUuid(), "Device In"}};
    host.outputs = {{1, QUuid::createUuid(), "Device Out"}};
    EventSinkDouble sink;
    void* out = nullptr;
    ASSERT_EQ(DllGetClassObject(CLSID_CalyxEditor, IID_IClassFactory, &out), S_OK);
    auto* factory = static_cast<IClassFactory*>(out);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IMPInitialise, &out), S_OK);
    factory->Release();
    auto* component = static_cast<IMPInitialise*>(out);

    DWORD flags = 0xFFFF;
    ASSERT_EQ(component->Initialise(host.unknown(), &sink, nullptr, nullptr, &flags), S_OK);
    auto* editor = static_cast<CompIMPInitialise*>(component);
    ASSERT_NE(editor->server(), nullptr);
    EXPECT_NE(editor->portObject(0), nullptr);
    EXPECT_NE(editor->portObject(1), nullptr);
    EXPECT_EQ(component->Terminate(), S_OK);
    // Terminate() alone has to drop the references on the host, before the component's last
    // Release.
    EXPECT_EQ(host.refs, 0);
    component->Release();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(coTaskMemLiveBlocks(), blocksBefore);
}

} // namespace
