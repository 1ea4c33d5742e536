#pragma once
// The editor component that the host creates: the root of the host component. It loads the
// add-ons, creates the memory-API server at Initialise with one port object per core MIDI port,
// hands the server and the client services to every add-on, keeps the preferences and, at its
// last release, disposes of everything on the GUI thread.

#include "genericeditor/CompObject.h"
#include "genericeditor/TAddOnDescriptor.h"

#include "tq5host/IMPInitialise.h"

#include <QPointer>
#include <QRecursiveMutex>
#include <QSize>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class CAppServer;
class CUserInterfaceServer;
class QMdiArea;
class QRect;
class QUuid;
class QWidget;
struct IStream;
class CompIMPEventFilter;
class EditorIPrefsQuery;
class IClientServices;
class IGenericEditorPluginInterface;
class QDir;
class IMemAPI;
class TInputOutput;
struct IMPEventSink;

class CompIMPInitialise final : public CompObject<IMPInitialise> {
public:
    // A new component with `coreFactory` (counted; answers IMemAPI, may be null) and the
    // add-ons of `addOnFolder` (none for an empty folder).
    CompIMPInitialise(IUnknown* outer, IUnknown* coreFactory, const QString& addOnFolder);

    // The component the class factory makes: with the core's factory and the add-ons of the
    // library's own folder; answered as its own unknown, or null without memory.
    static IUnknown* create(IUnknown* outer);
    // The folder of the host component's library.
    static QString moduleFolder();

    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    HRESULT Initialise(IUnknown* host, IUnknown* eventSink, void* reserved1, void* reserved2, DWORD* flags) override;
    HRESULT Terminate() override;

    // The UI server (owned from now on, deleted on the GUI thread at the disposal) and its client
    // services; either may be null.
    void setUserInterfaceServer(QObject* server, IClientServices* services);
    QObject* userInterfaceServer() const { return m_uiServer.data(); }
    // The UI server when it is the editor's own.
    CUserInterfaceServer* uiServer() const;
    IClientServices* clientServices() const { return m_uiServer ? m_clientServices : nullptr; }

    IMemAPI* server() const { return m_server; }
    EditorIPrefsQuery* prefs() const { return m_prefs.get(); }
    CompIMPEventFilter* eventFilter() const { return m_eventFilter; }
    // The host object with a reference for the caller, or null while none is attached.
    IUnknown* acquireHost();
    // Appends an add-on of the program itself (no library), holding the reference given; before
    // Initialise.
    void addAddOn(IGenericEditorPluginInterface* addOn, const QDir& folder);
    // The add-ons in load order.
    const std::vector<std::unique_ptr<TAddOnDescriptor>>& addOns() const { return m_addOns; }

    // The port object of a core port index; null beyond the ports.
    TInputOutput* portObject(int index);
    // Every port object reads the host's port lists again, the last index first.
    void refreshAllPorts();
    // Every port object reads the host's lists again and selects the ports it had selected; S_OK
    // when there is a port object, else S_FALSE.
    HRESULT reannouncePorts();

    // Once per component, with a server: Initialise of every add-on with the server and the
    // client services.
    void attachAddOns();
    // UIStateChanged on every add-on, then the server's MAPI_uiEvent.
    void notifyUIState(int state);

    // Opens action `actionId` of the add-ons with `identity` (null: action 0, the default windows,
    // of every add-on) through the UI server; GUI thread.
    void openEditors(unsigned flags, bool activate, const QUuid* identity, int actionId, QWidget** out,
                     CUserInterfaceServer* uiServer, const QRect* geometry);
    // Builds the menu bar from every add-on's descriptors, then the Windows menu, then sends
    // kUIBuilt; GUI thread.
    void buildMenus(CUserInterfaceServer* uiServer);
    // The workspace, made in `parent` the first time; with a null parent it is parked under the UI
    // server's hidden parent (unless the server is closing down). GUI thread.
    QMdiArea* createWorkspace(QWidget* parent);

    // The project's modified flag, kept by the server's published object.
    bool projectDirty();
    void setProjectDirty(bool dirty);
    // A project stream that arrived before the server existed, loaded once Initialise made it.
    void keepPendingLoad(IStream* stream);

    QRecursiveMutex* mutex() { return &m_mutex; }
    QSize pageSize() const { return m_pageSize; }
    void setPageSize(const QSize& size) { m_pageSize = size; }
    bool firstOpen() const { return m_firstOpen; }
    void clearFirstOpen() { m_firstOpen = false; }

    // The disposal, run when the count reaches zero (see lastRelease); public for the carrier of
    // the posted disposal.
    void dispose();
    void finalDispose();

protected:
    void lastRelease() override { dispose(); }

private:
    // What a thread that released the component waits on: shared with the waiter, so the GUI
    // thread never frees it under a waiting thread.
    struct DisposalSignal {
        std::mutex lock;
        std::condition_variable done;
        bool disposed = false;
    };

    ~CompIMPInitialise() override;

    void createPorts();
    void deletePorts();
    void advise();
    void unadvise();
    void releaseHost();

    QRecursiveMutex m_mutex;
    IUnknown* m_coreFactory;
    IMemAPI* m_server = nullptr;
    CompIMPEventFilter* m_eventFilter = nullptr;
    // The aggregated objects' own unknowns, in the order they are asked for an interface.
    std::vector<IUnknown*> m_aggregates;
    std::vector<TInputOutput*> m_ports;
    // The host object and its event sink, with the lock that guards them for other threads.
    std::mutex m_hostLock;
    IUnknown* m_host = nullptr;
    IMPEventSink* m_eventSink = nullptr;
    DWORD m_cookie = 0;
    std::vector<std::unique_ptr<TAddOnDescriptor>> m_addOns;
    bool m_addOnsAttached = false;
    std::unique_ptr<EditorIPrefsQuery> m_prefs;
    void applyPendingLoad();

    QPointer<QObject> m_uiServer;
    QPointer<QMdiArea> m_workspace;
    IStream* m_pendingLoad = nullptr;
    IClientServices* m_clientServices = nullptr;
    QSize m_pageSize{996, 716};
    bool m_firstOpen = true;
    CAppServer* m_appServer;
    std::atomic<bool> m_disposing{false};
    std::shared_ptr<DisposalSignal> m_disposal = std::make_shared<DisposalSignal>();
    int m_savedPriority = 0;
};
