/*
 * Drives the host component from outside, the way a COM host would, and checks how its add-on
 * libraries are found on disk. Doubles play the host, its event sink, the memory-API server and
 * the core factory, and the tests compare their counters and recorded calls. A component goes from
 * construction through Initialise and Terminate to its last Release. The final disposal runs from
 * the GUI thread's event loop, so tests pump events before they check that references and task
 * memory are back where they started.
 */
#include "HostDoubles.h"
#include "TestAddOn.h"

#include "genericeditor/AddOnDiscovery.h"
#include "genericeditor/CompIMPEventFilter.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/EditorIPrefsQuery.h"
#include "genericeditor/ServerCounts.h"
#include "genericeditor/TInputOutput.h"

#include "testsupport/TestFolders.h"

#include "utilities/NS_Utilities.h"

#include "com/ClassRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QFile>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <thread>

namespace {

const QUuid kDevice = QUuid::fromString(QStringLiteral("{11111111-0000-0000-0000-000000000001}"));

// Installed in place of the real delay, so that refreshing the port lists costs the tests no time.
void noPause(long) {}

// Whether the process holds the library at `path` now.
bool loaded(const QString& path)
{
    // RTLD_NOLOAD yields a handle only for a library that is already in the process. A hit still
    // adds a reference, which dlclose gives back; if it were kept, this probe would hold the
    // library loaded and spoil later checks that it is gone.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// QFile::copy does not overwrite, so the target must not exist yet, which is why the tests start
// from fresh folders. A failed assertion leaves only this helper; the calling test goes on.
void copyModule(const char* module, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(module), path)) << path.toStdString();
}

// Runs the GUI thread's events until the component's last step has run.
void finishDisposal()
{
    // A fixed number of passes with no check of its own that the disposal is complete; the counts
    // the caller compares afterwards show that.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

TEST(AddOnDiscovery, LoadsOnlyAddOnLibrariesOfTheComponentsFolders)
{
    const QString folder = testsupport::freshFolder("discovery");
    copyModule(TEST_ADDON_MODULE, folder + "/libvela_zn_ene21_editor_beta_addon.so");
    copyModule(TEST_ADDON_MODULE, folder + "/LIBVELA_ZN_ENE21_EDITOR_ALPHA_ADDON.SO");
    copyModule(TEST_ADDON_MODULE, folder + "/addons/libvela_zn_ene21_editor_delta_addon.so");
    copyModule(TEST_NOEXPORT_MODULE, folder + "/libvela_zn_ene21_editor_bare_addon.so");
    // Each path breaks one rule: text after .so, another prefix, a subfolder other than addons,
    // and a folder below addons.
    const QStringList neverTried = {folder + "/libvela_zn_ene21_editor_gamma_addon.so.bak",
                                    folder + "/libsomething_else.so",
                                    folder + "/other/libvela_zn_ene21_editor_epsilon_addon.so",
                                    folder + "/addons/deeper/libvela_zn_ene21_editor_zeta_addon.so"};
    for (const QString& path : neverTried)
        copyModule(TEST_ADDON_MODULE, path);

    {
        // The records keep the libraries loaded, so the end of this block is what unloads them and
        // lets the last check find delta gone.
        const auto addOns = AddOnDiscovery::loadAddOns(folder);
        QStringList names;
        for (const auto& addOn : addOns) {
            names.append(QFileInfo(addOn->library->fileName()).fileName());
            // Discovery fills in the library and its folder but leaves the identity null.
            EXPECT_TRUE(addOn->id.isNull());
            EXPECT_EQ(addOn->folder, QFileInfo(addOn->library->fileName()).absoluteDir());
        }
        // The comparison covers the order as well: the upper-case alpha, then beta, then delta
        // from the addons folder. The bare library has a fitting name and is still left out.
        EXPECT_EQ(names, QStringList({"LIBVELA_ZN_ENE21_EDITOR_ALPHA_ADDON.SO", "libvela_zn_ene21_editor_beta_addon.so",
                                      "libvela_zn_ene21_editor_delta_addon.so"}));
        EXPECT_TRUE(loaded(folder + "/addons/libvela_zn_ene21_editor_delta_addon.so"));
    }
    for (const QString& path : neverTried + QStringList{folder + "/libvela_zn_ene21_editor_bare_addon.so"})
        EXPECT_FALSE(loaded(path)) << path.toStdString();
    EXPECT_FALSE(loaded(folder + "/addons/libvela_zn_ene21_editor_delta_addon.so"));
}

TEST(AddOnDiscovery, AddOnFileNames)
{
    // The lib prefix may be missing and case is ignored, but the part between editor_ and
    // _addon.so must not be empty or contain a slash, and nothing may follow .so.
    const std::pair<const char*, bool> cases[] = {
        {"libvela_zn_ene21_editor_dialogs_addon.so", true}, {"vela_zn_ene21_editor_mainLayer_addon.so", true},
        {"LIBVELA_ZN_ENE21_EDITOR_PARTDETAIL_ADDON.SO", true}, {"libvela_zn_ene21_editor_dialogs_addon.so.1", false},
        {"libvela_zn_ene21_editor__addon.so", false}, {"libvela_zn_ene21_genericeditor.so", false},
        {"libvela_zn_ene21_editor_../x_addon.so", false}, {"libvela_zn_ene21_editor_dialogs_addon.dll", false},
    };
    for (const auto& [name, matches] : cases)
        EXPECT_EQ(AddOnDiscovery::isAddOnFileName(name), matches) << name;
}

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TInputOutput::setRefreshPause(noPause);
        host.inputs = {{1, kDevice, "Device In"}};
        host.outputs = {{1, kDevice, "Device Out"}};
        // These counts are not tied to the fixture, so tests compare against the starting values
        // instead of zero.
        blocksBefore = coTaskMemLiveBlocks();
        objectsBefore = ServerCounts::objects();
        factory.AddRef(); // the reference the component takes over
    }
    // The pause is a static setting that outlives the fixture, so the real delay is put back for
    // whatever runs next.
    void TearDown() override { TInputOutput::setRefreshPause(NS_Utilities::milisecondDelay); }

    CompIMPInitialise* makeComponent(const QString& addOnFolder = QString())
    {
        auto* component = new CompIMPInitialise(nullptr, &factory, addOnFolder);
        // The cast holds because the tests put only copies of the test add-on into the folder.
        // Section 4 between underscores is the distinguishing part of the name:
        // libvela_zn_ene21_editor_one_addon.so gives one, which then marks that add-on's entries
        // in the shared log.
        for (const auto& addOn : component->addOns())
            static_cast<TestAddOn*>(addOn->addOn)
                ->setLog(&log, QFileInfo(addOn->library->fileName()).fileName().section(u'_', 4, 4));
        return component;
    }

    HRESULT initialise(CompIMPInitialise* component, DWORD flags = 0x40)
    {
        // The component writes the flags back into this function's own copy, so a test that cares
        // about them has to call Initialise directly.
        return component->Initialise(host.unknown(), &sink, nullptr, nullptr, &flags);
    }

    HostDouble host;
    EventSinkDouble sink;
    ServerDouble server;
    // Holds the server's address, so it is declared after the server and destroyed before it.
    CoreFactoryDouble factory{&server};
    QStringList log;
    long blocksBefore = 0;
    LONG objectsBefore = 0;
};

TEST_F(ComponentTest, AnswersItsOwnAndItsAggregatesInterfacesOnly)
{
    CompIMPInitialise* component = makeComponent();
    // The component and its aggregated event filter count as a single object.
    EXPECT_EQ(ServerCounts::objects(), objectsBefore + 1);
    struct Case {
        const IID* iid;
        bool answered;
    };
    for (const Case& c : {Case{&IID_IUnknown, true}, Case{&IID_IMPInitialise, true}, Case{&IID_IMPEventFilter, true},
                          Case{&IID_IMemAPI, false}, Case{&IID_IClassFactory, false}}) {
        // A start value other than null shows that a refused query clears the pointer.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(component->QueryInterface(*c.iid, &out), c.answered ? S_OK : E_NOINTERFACE);
        if (!c.answered) {
            EXPECT_EQ(out, nullptr);
            continue;
        }
        // Every interface counts on the component.
        EXPECT_EQ(component->referenceCount(), 2);
        static_cast<IUnknown*>(out)->Release();
        EXPECT_EQ(component->referenceCount(), 1);
    }
    void* filter = nullptr;
    component->QueryInterface(IID_IMPEventFilter, &filter);
    // The query must hand out the filter the component already has, not a new one.
    EXPECT_EQ(filter, static_cast<IMPEventFilter*>(component->eventFilter()));
    // This reference counts on the component too; if it were kept, the Release below would not be
    // the last and the factory would stay referenced.
    static_cast<IUnknown*>(filter)->Release();
    component->Release();
    finishDisposal();
    EXPECT_EQ(factory.refs, 0);
}

TEST_F(ComponentTest, InitialiseChecksItsArgumentsAndNeedsACoreFactory)
{
    // No factory is passed, so the reference added in SetUp stays with the test, which releases it
    // at the end.
    auto* component = new CompIMPInitialise(nullptr, nullptr, QString());
    DWORD flags = 0xFF;
    EXPECT_EQ(component->Initialise(nullptr, &sink, nullptr, nullptr, &flags), E_INVALIDARG);
    EXPECT_EQ(component->Initialise(host.unknown(), &sink, nullptr, nullptr, nullptr), E_INVALIDARG);
    // A call refused for its arguments leaves the flags alone, while the E_UNEXPECTED case below
    // has already turned 0xFF into 0x40. The flags therefore do not tell a caller whether
    // Initialise succeeded.
    EXPECT_EQ(flags, 0xFFu);
    EXPECT_EQ(host.refs, 0);

    EXPECT_EQ(component->Initialise(host.unknown(), &sink, nullptr, nullptr, &flags), E_UNEXPECTED);
    EXPECT_EQ(flags, 0x40u);
    EXPECT_EQ(component->portObject(0), nullptr);
    EXPECT_FALSE(component->eventFilter()->enabled());
    // Terminate has to work after an Initialise that failed, and must leave no reference on the
    // host.
    component->Terminate();
    EXPECT_EQ(host.refs, 0);
    component->Release();
    finishDisposal();
    factory.Release();
}

// Follows one component through its whole life, so the steps build on each other and the logs are
// cleared between them to keep each comparison to one step.
TEST_F(ComponentTest, AHostDrivesItFromInitialiseToTheLastRelease)
{
    const QString folder = testsupport::freshFolder("component");
    copyModule(TEST_ADDON_MODULE, folder + "/libvela_zn_ene21_editor_one_addon.so");
    copyModule(TEST_ADDON_MODULE, folder + "/addons/libvela_zn_ene21_editor_two_addon.so");
    CompIMPInitialise* component = makeComponent(folder);
    ASSERT_EQ(component->addOns().size(), 2u);

    ASSERT_EQ(initialise(component), S_OK);
    // One registration for each of the two port objects, in index order; index 2 has no port
    // object.
    ASSERT_EQ(server.portCalls.size(), 2u);
    for (LONG i = 0; i < 2; ++i) {
        EXPECT_EQ(server.portCalls[i].port, component->portObject(i));
        EXPECT_EQ(server.portCalls[i].prefs, component->prefs());
        EXPECT_EQ(server.portCalls[i].index, i);
        EXPECT_EQ(server.portCalls[i].services, component->clientServices());
    }
    ASSERT_NE(component->clientServices(), nullptr);
    EXPECT_EQ(component->portObject(2), nullptr);
    EXPECT_EQ(log, QStringList({"one Initialise 1 1", "two Initialise 1 1"}));
    // The host keeps the very pointer it was advised with, so the comparison has to go through the
    // same base class of the component.
    EXPECT_EQ(host.advised, static_cast<IMPInitialise*>(component));
    EXPECT_TRUE(component->eventFilter()->enabled());

    // MIDI both ways through port object 0.
    const QUuid ports[2] = {kDevice, kDevice};
    // Element 0 of the array is the input and element 1 the output.
    component->portObject(0)->selectPorts(ports, 0);
    EXPECT_TRUE(component->portObject(0)->outputData(3, "\x90\x3c\x64"));
    EXPECT_EQ(sink.sent.size(), 1u);
    EventSourceDouble source;
    source.addSysEx(1, QByteArray::fromHex("7d01f7"));
    FilterContext context;
    EXPECT_EQ(component->eventFilter()->FilterEvents(&source, context.bytes), S_OK);
    // The event is delivered on another thread, so the test has to wait for it.
    ASSERT_TRUE(server.waitForReceived(1));

    // The host renumbered its ports: the port objects read the lists and select the same ports.
    host.inputs = {{4, kDevice, "Device In"}};
    // Refreshing rereads the lists but leaves the port number at 0. Only reannouncePorts looks the
    // selected identity up again and finds its new number, 4.
    component->refreshAllPorts();
    EXPECT_EQ(component->portObject(0)->portNumber(TInputOutput::kInput), 0);
    EXPECT_EQ(component->reannouncePorts(), S_OK);
    EXPECT_EQ(component->portObject(0)->portNumber(TInputOutput::kInput), 4);

    log.clear();
    component->notifyUIState(2);
    EXPECT_EQ(log, QStringList({"one UIStateChanged 2", "two UIStateChanged 2"}));
    EXPECT_EQ(server.uiEvents, QList<int>({2}));

    // A second Initialise detaches first, keeps the server and the add-ons, and MIDI works again.
    log.clear();
    server.portCalls.clear();
    ASSERT_EQ(initialise(component), S_OK);
    // 7 is the cookie the host double gave out for the first connection.
    EXPECT_EQ(host.unadvised, QList<DWORD>({7}));
    EXPECT_EQ(server.portCalls.size(), 4u); // two withdrawn, two registered again
    EXPECT_TRUE(log.isEmpty());
    component->portObject(0)->selectPorts(ports, 0);
    EXPECT_TRUE(component->portObject(0)->outputData(3, "\x90\x3c\x64"));

    host.reports.clear();
    EXPECT_EQ(component->Terminate(), S_OK);
    EXPECT_EQ(component->portObject(0), nullptr);
    // A registration with a null port withdraws the port object from the server.
    EXPECT_EQ(server.portCalls.back().port, nullptr);
    EXPECT_EQ(host.reports.size(), 2); // the connected ports are reported gone
    // Host and sink are given up by Terminate already, before the component itself is released.
    EXPECT_EQ(host.refs, 0);
    EXPECT_EQ(sink.refs, 0);
    EXPECT_FALSE(component->eventFilter()->enabled());
    EXPECT_EQ(component->reannouncePorts(), S_FALSE);

    log.clear();
    component->Release();
    finishDisposal();
    EXPECT_EQ(log, QStringList({"one released", "two released"}));
    EXPECT_EQ(server.refs, 0);
    EXPECT_TRUE(server.MAPI_closingDown(false) == S_OK);
    EXPECT_EQ(factory.refs, 0);
    EXPECT_EQ(coTaskMemLiveBlocks(), blocksBefore);
}

TEST_F(ComponentTest, AReleaseOnAHostThreadReturnsOnceTheGuiThreadDisposed)
{
    CompIMPInitialise* component = makeComponent();
    ASSERT_EQ(initialise(component), S_OK);
    component->Terminate(); // the host's connection point lets go of its reference
    std::atomic<bool> returned{false};
    std::thread host([&] {
        component->Release();
        returned = true;
    });
    // The Release on the other thread waits for work that this thread does, so joining before the
    // flag is set would leave both waiting for each other.
    while (!returned)
        QCoreApplication::processEvents();
    host.join();
    EXPECT_EQ(server.refs, 0);
    EXPECT_EQ(factory.refs, 0);
    // The local thread hides the fixture's member of the same name.
    EXPECT_EQ(this->host.refs, 0);
}

TEST_F(ComponentTest, TheLastReleaseWithAModalDialogOpenRejectsItAndDisposesLater)
{
    CompIMPInitialise* component = makeComponent();
    auto* uiServer = new QObject;
    component->setUserInterfaceServer(uiServer, nullptr);
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    // The case under test depends on Qt seeing the dialog as modal, so this is checked before the
    // release.
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    QPointer<QObject> watched = uiServer;

    component->Release();
    // Straight after the last Release nothing is disposed yet: the object still lives and the
    // factory keeps its one reference.
    EXPECT_TRUE(watched);
    EXPECT_EQ(factory.refs, 1);
    // Bounded, so that a disposal that never comes fails the checks below instead of hanging the
    // test.
    for (int i = 0; i < 10 && watched; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(watched);
    finishDisposal();
    EXPECT_EQ(factory.refs, 0);
}

} // namespace
