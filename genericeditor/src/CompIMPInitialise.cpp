/*
 * Implements the component a host attaches to: it holds the host and its event sink, obtains the
 * core server from a factory, makes one port object per MIDI port and owns the add-ons and the UI
 * server. Initialise stores the host, fetches the server once, builds the ports and subscribes to
 * host notifications. Terminate undoes the host side but keeps the server, so a later Initialise
 * only has to make ports again. dispose and finalDispose end the object in two steps on the GUI
 * thread. m_mutex has to be recursive, because methods that hold it call others that lock it
 * again; m_hostLock guards the swap of the host and sink pointers.
 */
#include "genericeditor/CompIMPInitialise.h"

#include "ObjectWrapper.h"
#include "genericeditor/AddOnDiscovery.h"
#include "genericeditor/CUserInterfaceServer.h"
#include "genericeditor/CompIMPEventFilter.h"
#include "genericeditor/CompIMPNotificationSink.h"
#include "genericeditor/CompIMPServices.h"
#include "genericeditor/CompIPersistStream.h"
#include "genericeditor/CompISpecifyPropertyPages.h"
#include "genericeditor/TSlotRouter.h"
#include "genericeditor/EditorIPrefsQuery.h"
#include "genericeditor/ServerCounts.h"
#include "genericeditor/TInputOutput.h"

#include "CalyxMemAPIFactory.h"
#include "addons/IGenericEditorPluginInterface.h"
#include "interfaces/IClientServices.h"
#include "interfaces/IMemAPI.h"

#include "qtappserver/CAppServer.h"
#include "qtappserver/TMarshallEvent.h"

#include "utilities/GuidConversion.h"
#include "utilities/NS_Utilities.h"
#include "utilities/TDocuSaveLoad.h"
#include "utilities/TModalDialogObserver.h"

#include "tq5host/IMPEventSink.h"
#include "tq5host/IMPNotificationSink.h"

#include "win32/Module.h"
#include "win32/ThreadPriority.h"

#include "com/ConnectionPoint.h"

#include <QFileInfo>
#include <QKeySequence>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <chrono>
#include <new>

namespace {

// Upper limit for a foreign thread waiting in dispose: after four seconds it returns even if the
// GUI thread has not finished.
constexpr auto kDisposalWait = std::chrono::milliseconds(4000);

// The result carries a reference the caller must release; it is null when the object is null or
// lacks the interface. The cast holds only if iid is the id of Interface, which the compiler
// cannot check.
template <class Interface>
Interface* query(IUnknown* object, const IID& iid)
{
    void* found = nullptr;
    if (!object || FAILED(object->QueryInterface(iid, &found)))
        return nullptr;
    return static_cast<Interface*>(found);
}

} // namespace

CompIMPInitialise::CompIMPInitialise(IUnknown* outer, IUnknown* coreFactory, const QString& addOnFolder)
    : CompObject(outer, IID_IMPInitialise), m_coreFactory(coreFactory), m_appServer(CAppServer::Instance())
{
    m_prefs = std::make_unique<EditorIPrefsQuery>(this);
    m_addOns = AddOnDiscovery::loadAddOns(addOnFolder);
    m_eventFilter = new CompIMPEventFilter(this);
    // Each entry stands for one reference that the destructor releases. The order counts too:
    // NonDelegatingQueryInterface asks the entries from first to last and takes the first that
    // answers.
    m_aggregates = {m_eventFilter->innerUnknown(), (new CompIMPServices(this))->innerUnknown(),
                    (new CompIMPNotificationSink(this))->innerUnknown(),
                    (new CompISpecifyPropertyPages(this))->innerUnknown(), (new CompIPersistStream(this))->innerUnknown()};
    // The same object goes in twice: as the QObject whose lifetime is managed, and as the
    // interface handed to ports and add-ons.
    auto* uiServer = new CUserInterfaceServer(this);
    setUserInterfaceServer(uiServer, uiServer);
    ServerCounts::objectMade();
}

IUnknown* CompIMPInitialise::create(IUnknown* outer)
{
    auto* component = new (std::nothrow) CompIMPInitialise(outer, MemAPI_Factory(), moduleFolder());
    return component ? component->innerUnknown() : nullptr;
}

QString CompIMPInitialise::moduleFolder()
{
    return QFileInfo(win32::moduleFileName(win32::currentModule())).absolutePath();
}

CompIMPInitialise::~CompIMPInitialise()
{
    // After a Terminate this finds both pointers null and does nothing.
    releaseHost();
    // Still set if a project was loaded but no server ever came to take it.
    if (m_pendingLoad)
        m_pendingLoad->Release();
    for (IUnknown* aggregate : m_aggregates)
        aggregate->Release();
}

// IUnknown is answered by the component itself and not by an aggregate, so the object keeps a
// single COM identity. Other ids go through the aggregates, and on failure the out pointer is
// null, as COM requires.
HRESULT CompIMPInitialise::NonDelegatingQueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IMPInitialise)
        return CompObject::NonDelegatingQueryInterface(iid, object);
    for (IUnknown* aggregate : m_aggregates)
        if (aggregate->QueryInterface(iid, object) == S_OK)
            return S_OK;
    *object = nullptr;
    return E_NOINTERFACE;
}

// Replaces the UI server and deletes the previous one; passing the current one again only updates
// the interface pointer. A QObject with widgets may be deleted directly only on the GUI thread, so
// other threads leave it to the event loop through deleteLater.
void CompIMPInitialise::setUserInterfaceServer(QObject* server, IClientServices* services)
{
    if (m_uiServer && m_uiServer != server) {
        if (NS_Utilities::mainThreadRunning())
            delete m_uiServer.data();
        else
            m_uiServer->deleteLater();
    }
    m_uiServer = server;
    m_clientServices = services;
}

// The reference is added while the lock is held; otherwise releaseHost could drop the host between
// the read and the AddRef. The caller must release a non-null result.
IUnknown* CompIMPInitialise::acquireHost()
{
    std::lock_guard guard(m_hostLock);
    if (m_host)
        m_host->AddRef();
    return m_host;
}

void CompIMPInitialise::releaseHost()
{
    IUnknown* host = nullptr;
    IMPEventSink* sink = nullptr;
    {
        // Only the swap happens under the lock. The Release calls follow outside it, so host code
        // they run can call acquireHost without a deadlock, and a second call finds null pointers.
        std::lock_guard guard(m_hostLock);
        std::swap(host, m_host);
        std::swap(sink, m_eventSink);
    }
    if (sink)
        sink->Release();
    if (host)
        host->Release();
}

HRESULT CompIMPInitialise::Initialise(IUnknown* host, IUnknown* eventSink, void*, void*, DWORD* flags)
{
    // Held until the ports exist, then dropped before advise, which calls into the host.
    QMutexLocker guard(&m_mutex);
    if (!host || !flags)
        return E_INVALIDARG;
    // Of the event classes the host offers only MIDI is kept: every filter context needs it.
    *flags &= kMPEventClassMIDI;
    // A second Initialise without a Terminate detaches the old host first. The reference from
    // acquireHost serves only as a test and is given back at once.
    if (IUnknown* attached = acquireHost()) {
        attached->Release();
        Terminate();
    }
    host->AddRef();
    // May be null: a host without an event sink is accepted, and releaseHost checks for it.
    IMPEventSink* sink = query<IMPEventSink>(eventSink, IID_IMPEventSink);
    {
        std::lock_guard hostGuard(m_hostLock);
        m_host = host;
        m_eventSink = sink;
    }

    HRESULT result = S_OK;
    if (!m_server) {
        void* server = nullptr;
        // The reference obtained here belongs to m_server until dispose releases it. A success
        // code with a null pointer counts as a failure, so later code can rely on m_server after a
        // success.
        result = m_coreFactory ? m_coreFactory->QueryInterface(IID_IMemAPI, &server) : E_UNEXPECTED;
        if (SUCCEEDED(result) && !server)
            result = E_UNEXPECTED;
        if (SUCCEEDED(result)) {
            // m_server must be set before the calls below: createPorts uses it, attachAddOns
            // passes it on, and applyPendingLoad would otherwise have its stream stored again by
            // Load instead of loaded.
            m_server = static_cast<IMemAPI*>(server);
            m_eventFilter->setServer(m_server);
            createPorts();
            attachAddOns();
            applyPendingLoad();
            result = S_OK;
        }
    } else if (m_ports.empty()) {
        // After a Terminate the port objects are gone; without new ones MIDI would stay dead.
        createPorts();
    }
    guard.unlock();

    advise();
    if (FAILED(result))
        deletePorts();
    // Comes last, so the filter delivers events only once the server and its ports are in place.
    m_eventFilter->setEnabled(result == S_OK);
    return result;
}

HRESULT CompIMPInitialise::Terminate()
{
    // Needs the host that releaseHost drops further down, so it runs first.
    unadvise();
    m_eventFilter->setEnabled(false);
    // The server lets go of the port objects before they and the host's event sink they send to
    // go, so no message of the core reaches a released sink.
    if (m_server)
        for (LONG i = 0; i < m_server->MAPI_midiPortCount(); ++i)
            m_server->MAPI_setMIDIPort(nullptr, nullptr, i, nullptr);
    deletePorts();
    releaseHost();
    return S_OK;
}

// Needs a non-null m_server. A negative port count is treated as zero; a count of 2 gives ports 0
// and 1.
void CompIMPInitialise::createPorts()
{
    const LONG count = m_server->MAPI_midiPortCount();
    m_ports.assign(std::size_t(count > 0 ? count : 0), nullptr);
    m_eventFilter->setPortCount(int(m_ports.size()));
    // One reference is held across the loop, so the host stays alive while the ports are
    // constructed.
    IUnknown* host = acquireHost();
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        auto* port = new TInputOutput(host, static_cast<IMPInitialise*>(this), m_eventSink, int(i));
        m_ports[i] = port;
        m_server->MAPI_setMIDIPort(port, m_prefs.get(), LONG(i), clientServices());
        port->setServer(m_server);
        // The filter learns of a port last, when the server and the port already know each other.
        m_eventFilter->setPort(int(i), port);
    }
    if (host)
        host->Release();
}

// The vector is emptied under the lock first, so portObject returns null from then on, and the
// ports are released from the local copy after the filter has let go of them.
void CompIMPInitialise::deletePorts()
{
    std::vector<TInputOutput*> ports;
    {
        QMutexLocker guard(&m_mutex);
        ports.swap(m_ports);
    }
    // Waits for a delivery that runs, so no port object is deleted under the pusher.
    m_eventFilter->clearPorts();
    for (TInputOutput* port : ports)
        if (port)
            port->Release();
}

void CompIMPInitialise::advise()
{
    IUnknown* host = acquireHost();
    auto* container = query<IConnectionPointContainer>(host, IID_IConnectionPointContainer);
    IConnectionPoint* point = nullptr;
    if (container && SUCCEEDED(container->FindConnectionPoint(IID_IMPNotificationSink, &point)) && point) {
        DWORD cookie = 0;
        // The component passes its own interface; the connection point asks it for
        // IMPNotificationSink, which NonDelegatingQueryInterface answers through an aggregate. A
        // cookie of 0 means no subscription.
        m_cookie = SUCCEEDED(point->Advise(static_cast<IMPInitialise*>(this), &cookie)) ? cookie : 0;
        point->Release();
    }
    if (container)
        container->Release();
    if (host)
        host->Release();
}

void CompIMPInitialise::unadvise()
{
    IUnknown* host = acquireHost();
    // Without a host or a cookie there is nothing to undo, so calling this repeatedly is harmless.
    if (host && m_cookie) {
        auto* container = query<IConnectionPointContainer>(host, IID_IConnectionPointContainer);
        IConnectionPoint* point = nullptr;
        if (container && SUCCEEDED(container->FindConnectionPoint(IID_IMPNotificationSink, &point)) && point) {
            point->Unadvise(m_cookie);
            point->Release();
        }
        if (container)
            container->Release();
    }
    m_cookie = 0;
    if (host)
        host->Release();
}

// Returns null for a negative index or one past the end, and adds no reference to the port it
// returns.
TInputOutput* CompIMPInitialise::portObject(int index)
{
    QMutexLocker guard(&m_mutex);
    return index >= 0 && std::size_t(index) < m_ports.size() ? m_ports[std::size_t(index)] : nullptr;
}

void CompIMPInitialise::refreshAllPorts()
{
    QMutexLocker guard(&m_mutex);
    for (auto port = m_ports.rbegin(); port != m_ports.rend(); ++port)
        if (*port)
            (*port)->refreshPorts();
}

// Selects on each port the input and output it already has, after refreshing its list. The first
// null from portObject ends the loop, so two ports leave index at 2 and give S_OK, while no ports
// give S_FALSE.
HRESULT CompIMPInitialise::reannouncePorts()
{
    int index = 0;
    for (TInputOutput* port; (port = portObject(index)); ++index) {
        port->refreshPorts();
        const QUuid selected[2] = {port->selectedPort(TInputOutput::kInput), port->selectedPort(TInputOutput::kOutput)};
        port->selectPorts(selected, index);
    }
    return index ? S_OK : S_FALSE;
}

void CompIMPInitialise::attachAddOns()
{
    QMutexLocker guard(&m_mutex);
    // Both Initialise and buildMenus come through here; the flag keeps an add-on from being
    // initialised twice.
    if (m_addOnsAttached)
        return;
    m_addOnsAttached = true;
    if (!m_server)
        return;
    for (const auto& addOn : m_addOns)
        addOn->addOn->Initialise(m_server, clientServices());
}

// The add-ons hear of the state before the server does, and both with m_mutex held, so a handler
// must not wait for another thread that needs this mutex.
void CompIMPInitialise::notifyUIState(int state)
{
    QMutexLocker guard(&m_mutex);
    for (const auto& addOn : m_addOns)
        addOn->addOn->UIStateChanged(state);
    if (m_server)
        m_server->MAPI_uiEvent(ULONG(state));
}

// May be called from any thread and more than once. The host is detached first in each case; the
// teardown itself runs only on the GUI thread, and m_disposing keeps it from starting twice.
void CompIMPInitialise::dispose()
{
    if (IUnknown* attached = acquireHost()) {
        attached->Release();
        Terminate();
    }
    if (m_server)
        m_server->MAPI_closingDown(true);
    if (m_disposing)
        return;

    if (!NS_Utilities::mainThreadRunning()) {
        // A shared copy, because the component with its m_disposal member may be deleted while
        // this thread still waits on the signal.
        const std::shared_ptr<DisposalSignal> signal = m_disposal;
        TMarshallEvent::post(new ObjectWrapper(this), ObjectWrapper::doReleaseSelf, 0);
        CAppServer::wakeUpGuiThread();
        std::unique_lock wait(signal->lock);
        // The predicate covers the case where the disposal finishes before the wait begins: the
        // flag is already true and the thread does not sleep.
        signal->done.wait_for(wait, kDisposalWait, [&] { return signal->disposed; });
        return;
    }

    TModalDialogObserver modal;
    if (m_uiServer && modal.moreProcessingNeeded()) {
        // The dialog is rejected once the event loop runs; the disposal is tried again after it.
        modal.cancelAllDialogs();
        TMarshallEvent::post(new ObjectWrapper(this), ObjectWrapper::doReleaseSelf, 0);
        return;
    }
    m_disposing = true;
    // finalDispose restores this priority, so it has to run on the same thread.
    m_savedPriority = win32::currentThreadPriority();
    win32::setCurrentThreadPriority(win32::THREAD_PRIORITY_TIME_CRITICAL);
    // No host event reaches the server from here on: the pusher ends before the server goes.
    m_eventFilter->shutDown();
    {
        QMutexLocker guard(&m_mutex);
        // The UI goes first, then the add-ons, which were given the server in attachAddOns, and
        // only then the server and the factory it came from.
        delete m_uiServer.data();
        delete m_workspace.data();
        m_clientServices = nullptr;
        m_addOns.clear();
        m_prefs.reset();
        if (m_server)
            m_server->Release();
        m_server = nullptr;
        if (m_coreFactory)
            m_coreFactory->Release();
        m_coreFactory = nullptr;
    }
    auto* wrapper = new ObjectWrapper(this);
    // The last step waits for the event loop, so the component is not deleted while dispose and
    // its callers are still on the stack.
    QTimer::singleShot(0, wrapper, &ObjectWrapper::doDisposeSelfAndFramework);
}

void CompIMPInitialise::finalDispose()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    win32::setCurrentThreadPriority(m_savedPriority);
    // A thread still inside a locked call finishes it before the mutex goes with the component.
    m_mutex.lock();
    m_mutex.unlock();
    // Both values are copied to locals because no member may be touched after the delete below.
    const std::shared_ptr<DisposalSignal> signal = m_disposal;
    CAppServer* appServer = m_appServer;
    delete this;
    ServerCounts::objectDisposed();
    appServer->release();
    {
        std::lock_guard guard(signal->lock);
        // Set under the lock and only after the component is gone, so a thread that wakes in
        // dispose can count on the deletion being complete.
        signal->disposed = true;
    }
    signal->done.notify_all();
}

CUserInterfaceServer* CompIMPInitialise::uiServer() const
{
    return qobject_cast<CUserInterfaceServer*>(m_uiServer.data());
}

void CompIMPInitialise::openEditors(unsigned flags, bool activate, const QUuid* identity, int actionId, QWidget** out,
                                    CUserInterfaceServer* uiServer, const QRect* geometry)
{
    // No identity, or a null one, means every add-on. An action number has meaning only within one
    // add-on, so it is then reset to 0.
    const bool all = !identity || identity->isNull();
    if (all)
        actionId = 0;
    // Opening an editor may destroy the UI server; the guarded pointer turns null then and the
    // loop stops. A null argument ends it before the first editor.
    QPointer<CUserInterfaceServer> alive(uiServer);
    for (const auto& record : m_addOns) {
        if (!alive)
            return;
        if (!all && record->id != *identity)
            continue;
        uiServer->openEditor(activate, actionId, record.get(), out, geometry, flags);
    }
}

// There is one workspace per component. An existing one is only moved to the new parent, which
// keeps it alive when the page's window is deleted; Qt hides a widget whose parent changes, so the
// caller has to show it again.
QMdiArea* CompIMPInitialise::createWorkspace(QWidget* parent)
{
    if (m_workspace) {
        if (!parent && m_server && m_server->MAPI_closingDown(false) == E_FAIL && uiServer())
            parent = uiServer()->hiddenParent();
        m_workspace->setParent(parent);
        m_workspace->move(0, 0);
        return m_workspace.data();
    }
    auto* workspace = new QMdiArea(parent);
    workspace->setObjectName(QStringLiteral("CALYX-VELA ZN (Multi)"));
    workspace->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    workspace->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_workspace = workspace;
    if (m_server)
        m_server->MAPI_setWorkspace(workspace);
    return workspace;
}

namespace {

// Keeps a descriptor together with its add-on and action number, because the sort mixes the
// actions of different add-ons.
struct MenuEntry {
    TActionDescriptor* descriptor;
    TAddOnDescriptor* record;
    int index;
};

} // namespace

// Works in two passes: the first collects the descriptors with a menu path, the second creates the
// menus in sorted order. Each descriptor is freed once, in whichever pass uses it last.
void CompIMPInitialise::buildMenus(CUserInterfaceServer* uiServer)
{
    QMutexLocker guard(&m_mutex);
    attachAddOns();
    std::vector<MenuEntry> entries;
    for (const auto& record : m_addOns) {
        const int count = record->addOn->GetActionCount(nullptr);
        // Action numbers start at 1, so a count of 3 asks for 1, 2 and 3.
        for (int i = 1; i <= count; ++i) {
            TActionDescriptor* descriptor = record->addOn->GetAlternateActionDescriptor(i, nullptr);
            if (!descriptor)
                continue;
            // The length is bounded by the array, since a name that fills it may have no
            // terminating zero.
            const QByteArray controlName(descriptor->controlName, qstrnlen(descriptor->controlName, sizeof descriptor->controlName));
            if (!controlName.isEmpty() && m_server)
                m_server->MAPI_registerWindowControl(controlName.constData(), toQUuid(descriptor->addOnId),
                                                     descriptor->controlParam);
            if (descriptor->menuPath) {
                entries.push_back({descriptor, record.get(), i});
            } else {
                // This id is what openEditors compares with a requested identity.
                record->id = toQUuid(descriptor->addOnId);
                record->addOn->FreeActionDescriptor(descriptor);
            }
        }
    }
    // Orders by menu, then by item, then by path text. The sort is stable, so full ties stay in
    // add-on order.
    std::stable_sort(entries.begin(), entries.end(), [](const MenuEntry& a, const MenuEntry& b) {
        const TActionDescriptor& x = *a.descriptor;
        const TActionDescriptor& y = *b.descriptor;
        if (x.menuOrder != y.menuOrder)
            return x.menuOrder < y.menuOrder;
        if (x.itemOrder != y.itemOrder)
            return x.itemOrder < y.itemOrder;
        return *x.menuPath < *y.menuPath;
    });
    for (const MenuEntry& entry : entries) {
        const TActionDescriptor& descriptor = *entry.descriptor;
        // For example, "Edit[/]Tools[/]Mixer" gives three parts: menus Edit and Tools, and the
        // action Mixer. A path with fewer than two parts creates no item.
        const QStringList parts = descriptor.menuPath->split(QStringLiteral("[/]"), Qt::SkipEmptyParts);
        if (parts.size() >= 2) {
            QMenuBar* bar = uiServer->menuBar();
            QMenu* parentMenu = nullptr;
            SubMenuRecord* record = nullptr;
            for (qsizetype p = 0; p + 1 < parts.size(); ++p) {
                record = uiServer->subMenuRecord(parts.at(p), descriptor.menuId);
                // A submenu shared by several actions is inserted only for the first of them;
                // inserted stops later ones from adding it again.
                if ((bar || parentMenu) && !record->inserted && record->menu) {
                    record->inserted = true;
                    QAction* item = parentMenu ? parentMenu->addMenu(record->menu) : bar->addMenu(record->menu);
                    item->setText(parts.at(p));
                    item->setData(record->menuId);
                }
                parentMenu = record->menu.data();
                // Only the first part may go into the menu bar; deeper ones go into the menu found
                // before.
                bar = nullptr;
            }
            if (parentMenu) {
                // A separator at the top of an empty menu would divide nothing, so it is left out.
                if ((descriptor.flags & kActionSeparatorBefore) && !parentMenu->actions().isEmpty())
                    parentMenu->addSeparator();
                auto* router = new TSlotRouter(quint32(entry.index), entry.record, uiServer);
                QAction* item = parentMenu->addAction(parts.last(), router, &TSlotRouter::menuActionRouter);
                item->setShortcut(descriptor.accelerator ? *descriptor.accelerator : QKeySequence());
                item->setData(descriptor.itemId);
            }
        }
        entry.record->id = toQUuid(descriptor.addOnId);
        // The descriptor supplied path, shortcut and ids until here, so it cannot be freed
        // earlier.
        entry.record->addOn->FreeActionDescriptor(entry.descriptor);
    }
    uiServer->buildWindowsMenu();
    guard.unlock();
    notifyUIState(kUIBuilt);
}

// Without a server, or with one that does not implement TDocuSaveLoad, the project counts as
// unmodified.
bool CompIMPInitialise::projectDirty()
{
    QMutexLocker guard(&m_mutex);
    auto* document = m_server ? dynamic_cast<NS_Utilities::TDocuSaveLoad*>(m_server->MAPI_qself()) : nullptr;
    return document && document->DSL_documentDirty();
}

void CompIMPInitialise::setProjectDirty(bool dirty)
{
    QMutexLocker guard(&m_mutex);
    if (auto* document = m_server ? dynamic_cast<NS_Utilities::TDocuSaveLoad*>(m_server->MAPI_qself()) : nullptr)
        document->DSL_setDocumentDirty(dirty);
}

void CompIMPInitialise::keepPendingLoad(IStream* stream)
{
    // A copy of what the stream holds from here, no more than a project may hold: the host may
    // reuse its stream once the call returned.
    QByteArray bytes;
    char chunk[65536];
    // The 4 extra bytes leave room for the length prefix that CompIPersistStream::Save writes
    // before the state.
    for (ULONG read = 0; bytes.size() < qsizetype(CompIPersistStream::kSizeMax) + 4;) {
        if (FAILED(stream->Read(chunk, sizeof chunk, &read)) || read == 0)
            break;
        bytes.append(chunk, qsizetype(read));
    }
    QMutexLocker guard(&m_mutex);
    if (m_pendingLoad)
        m_pendingLoad->Release();
    // Replaces an earlier kept project, so the last Load before Initialise wins.
    m_pendingLoad = createMemoryStream(bytes.constData(), std::size_t(bytes.size()));
}

void CompIMPInitialise::applyPendingLoad()
{
    IStream* stream = nullptr;
    {
        QMutexLocker guard(&m_mutex);
        // Taken out of the member first, so the stream is applied at most once, whatever Load
        // returns.
        std::swap(stream, m_pendingLoad);
    }
    if (!stream)
        return;
    IPersistStream* persist = nullptr;
    if (SUCCEEDED(QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))) && persist) {
        persist->Load(stream);
        persist->Release();
    }
    stream->Release();
}

void CompIMPInitialise::addAddOn(IGenericEditorPluginInterface* addOn, const QDir& folder)
{
    QMutexLocker guard(&m_mutex);
    m_addOns.push_back(std::make_unique<TAddOnDescriptor>(nullptr, addOn, folder));
}
