/*
 * Creates, tracks, arranges and closes the windows that add-ons show in the host's workspace.
 * openEditor() turns an action descriptor into a window, records it by key and by pointer, and has
 * it placed in an MDI frame. The event filter then remembers the window's geometry on close and
 * takes the server's lock ahead of a deferred deletion; the destroyed handler drops the records
 * and gives that lock back. The closing and arranging calls hold the same lock while they work,
 * and closeWindow() lets it go before it processes events.
 */
#include "genericeditor/CUserInterfaceServer.h"

#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/TAddOnDescriptor.h"

#include "addons/IEditorExtensions.h"
#include "addons/IGenericEditorPluginInterface.h"
#include "interfaces/IMemAPI.h"

#include "qtappserver/CAppServer.h"

#include "utilities/GuidConversion.h"
#include "utilities/NS_Utilities.h"
#include "utilities/Prompt.h"
#include "utilities/TModalDialogObserver.h"

#include "win32/GuiResources.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

namespace {

const char* const kCaption = "CALYX-VELA ZN (Multi)";

// Frees a descriptor through the add-on that made it.
struct DescriptorHolder {
    IGenericEditorPluginInterface* addOn;
    TActionDescriptor* descriptor;
    DescriptorHolder(IGenericEditorPluginInterface* from, int id, bool alternate)
        : addOn(from), descriptor(alternate ? from->GetAlternateActionDescriptor(id, nullptr)
                                            : from->GetActionDescriptor(id, nullptr))
    {
    }
    ~DescriptorHolder() { release(); }
    DescriptorHolder(const DescriptorHolder&) = delete;
    DescriptorHolder& operator=(const DescriptorHolder&) = delete;
    // Clearing the pointer makes a second call harmless: openEditor() releases early and the
    // destructor runs release() again.
    void release()
    {
        if (descriptor)
            addOn->FreeActionDescriptor(descriptor);
        descriptor = nullptr;
    }
};

} // namespace

CUserInterfaceServer::CUserInterfaceServer(CompIMPInitialise* owner)
    : m_owner(owner), m_modalObserver(std::make_unique<TModalDialogObserver>())
{
    // The desktop's per-process quotas, where the system keeps them.
    QSettings system(QStringLiteral("Microsoft"), QStringLiteral("Windows NT"));
    m_gdiQuota = system.value(QStringLiteral("CurrentVersion/Windows/GDIProcessHandleQuota"), 5000).toInt();
    m_userQuota = system.value(QStringLiteral("CurrentVersion/Windows/USERProcessHandleQuota"), 5000).toInt();
    // The constructor may run on another thread, so the object moves itself to the application's
    // thread, where its slots and events are then handled. The observer is held by its own pointer
    // and is moved separately.
    if (QCoreApplication::instance()) {
        moveToThread(QCoreApplication::instance()->thread());
        m_modalObserver->moveToThread(QCoreApplication::instance()->thread());
    }
}

CUserInterfaceServer::~CUserInterfaceServer()
{
    // Set before the workspace goes, because createdEditorsDestroyedHandler() reads it to leave
    // the focus alone and destroyHiddenWindows() does nothing without it.
    m_destroying = true;
    setWorkspace(nullptr, nullptr);
    m_snapshot.reset();
    m_hiddenParent.reset();
}

// The key joins both parts, so two add-ons may use the same window id: id 3 gives "3;{...}" with
// the add-on's identity in the braces. A null identity gives the all-zero form, which is a key of
// its own.
QString CUserInterfaceServer::windowKey(int windowId, const QUuid& addOnId)
{
    return QStringLiteral("%1;%2").arg(windowId).arg(addOnId.toString());
}

IMemAPI* CUserInterfaceServer::server() const
{
    return m_owner ? m_owner->server() : nullptr;
}

// Does nothing without a server, so callers need no check of their own. Each call with true needs
// a matching one with false.
void CUserInterfaceServer::lockServer(bool take) const
{
    if (IMemAPI* memAPI = server())
        memAPI->MAPI_lock(take);
}

// The caller must hold the lock. It is let go while events run, so that work waiting for it can
// proceed; user input stays queued. With `relock` false the caller gets control back without the
// lock.
void CUserInterfaceServer::processEventsUnlocked(bool relock)
{
    lockServer(false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (relock)
        lockServer(true);
}

QWidget* CUserInterfaceServer::hiddenParent()
{
    if (!m_hiddenParent)
        m_hiddenParent = std::make_unique<QWidget>();
    return m_hiddenParent.get();
}

// S_OK does not promise a workspace: the pointer is null when none is set, so callers must test
// it.
HRESULT CUserInterfaceServer::GetWorkspace(QWidget** workspace)
{
    if (!workspace)
        return E_FAIL;
    *workspace = m_workspace.data();
    return S_OK;
}

HRESULT CUserInterfaceServer::GetAddOnFolder(IGenericEditorPluginInterface* addOn, QString* folder)
{
    if (!addOn || !folder || !m_owner)
        return E_FAIL;
    for (const auto& record : m_owner->addOns())
        if (record->addOn == addOn) {
            *folder = record->folder.path();
            return S_OK;
        }
    return E_FAIL;
}

// Compares against the identity in each record, which stays null until the menus are built; a real
// identity finds nothing before that. The add-on is handed out without an added reference.
HRESULT CUserInterfaceServer::FindAddOn(QUuid* identity, IGenericEditorPluginInterface** addOn)
{
    if (!addOn)
        return E_FAIL;
    *addOn = nullptr;
    if (!identity || !m_owner)
        return E_FAIL;
    for (const auto& record : m_owner->addOns())
        if (record->addOn && record->id == *identity) {
            *addOn = record->addOn;
            return S_OK;
        }
    return E_FAIL;
}

// A null `identity` stands for the null id. S_OK with a null window means that nothing is recorded
// under the key; E_FAIL is kept for a missing result pointer or an id below 1.
HRESULT CUserInterfaceServer::GetEditorWindow(QUuid* identity, int windowId, QWidget** window)
{
    if (!window)
        return E_FAIL;
    *window = nullptr;
    if (windowId < 1)
        return E_FAIL;
    *window = m_windowsByKey.value(windowKey(windowId, identity ? *identity : QUuid()), nullptr);
    return S_OK;
}

HRESULT CUserInterfaceServer::ReparentEditorWindow(QWidget* window, QWidget* parent, QPoint* position, bool show)
{
    if (!window)
        return E_FAIL;
    // setParent() hides the widget, which is why showing it again is a separate step. Passing the
    // present flags keeps them from being reset.
    window->setParent(parent, window->windowFlags());
    if (position)
        window->move(*position);
    if (show)
        window->show();
    // The sign of the recorded id tells whether the window was given a parent: id 5 becomes -5
    // with a parent and 5 again without one. Taking the absolute value first makes repeated calls
    // give the same result.
    if (auto found = m_windowIds.find(window); found != m_windowIds.end())
        *found = parent ? -std::abs(*found) : std::abs(*found);
    return S_OK;
}

HRESULT CUserInterfaceServer::Invoke(QUuid* identity, int action, QWidget** result, QRect* geometry, bool activate)
{
    if (!result || !m_owner)
        return E_FAIL;
    *result = nullptr;
    m_owner->openEditors(0, activate, identity, action, result, this, geometry);
    return *result ? S_OK : E_FAIL;
}

// A null window means all windows. S_OK says that the close was attempted, not that it happened,
// since open popups or the window itself can prevent it.
HRESULT CUserInterfaceServer::CloseEditorWindow(QWidget* window)
{
    if (!NS_Utilities::mainThreadRunning())
        return E_FAIL;
    if (window) {
        closeWindow(window);
        return S_OK;
    }
    // Unlike closeWindow(), closeAllWindows() does not process events, so that is done here after
    // it has given the lock back.
    closeAllWindows();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return S_OK;
}

HRESULT CUserInterfaceServer::RestoreEditorWindows(bool fromSnapshot)
{
    if (fromSnapshot)
        restoreSnapshot();
    else
        scheduleReopen(true);
    return S_OK;
}

HRESULT CUserInterfaceServer::GetSubMenu(const QString& title, QWidget** menu)
{
    if (!menu)
        return E_FAIL;
    *menu = subMenu(title);
    return *menu ? S_OK : E_FAIL;
}

HRESULT CUserInterfaceServer::GetMenu(int menuId, QWidget** menu)
{
    if (!menu)
        return E_FAIL;
    *menu = nullptr;
    for (SubMenuRecord* record : std::as_const(m_subMenus))
        if (record->menuId == menuId && record->menu) {
            *menu = record->menu.data();
            return S_OK;
        }
    return E_FAIL;
}

// Answers the editor widget inside the active MDI frame, not the frame. With no workspace or no
// active window the result is null and still S_OK.
HRESULT CUserInterfaceServer::GetActiveWindow(QWidget** window)
{
    if (!window)
        return E_FAIL;
    QMdiSubWindow* active = m_workspace ? m_workspace->activeSubWindow() : nullptr;
    *window = active ? active->widget() : nullptr;
    return S_OK;
}

HRESULT CUserInterfaceServer::RefreshMIDIPorts()
{
    if (!m_owner)
        return E_FAIL;
    m_owner->refreshAllPorts();
    return S_OK;
}

HRESULT CUserInterfaceServer::CloseMainWindow()
{
    if (!m_workspace)
        return E_FAIL;
    m_workspace->window()->close();
    return S_OK;
}

HRESULT CUserInterfaceServer::ShowHelp(const QString& name)
{
    // Only a plain file name of the component's own folder is opened; the utilities refuse a name
    // with a folder part or "..".
    NS_Utilities::ShowHelpDocumentation(QString::fromLatin1(kCaption), m_workspace.data(),
                                        QStringLiteral("%1.pdf").arg(name), win32::currentModule());
    return S_OK;
}

HRESULT CUserInterfaceServer::SaveLayout(QDataStream* stream)
{
    streamLayout(false, stream);
    return S_OK;
}

HRESULT CUserInterfaceServer::LoadLayout(QDataStream* stream)
{
    streamLayout(true, stream);
    return S_OK;
}

CompIMPInitialise* CUserInterfaceServer::GetComponent()
{
    return m_owner;
}

// Keeps a reserve of 2500 GDI and 1000 user objects for the process. With both quotas at the
// default 5000, a window is allowed at up to 2499 GDI and 3999 user objects in use and refused
// from 2500 or 4000 on.
bool CUserInterfaceServer::hasRoomForWindow() const
{
    return win32::guiResources(win32::GR_GDIOBJECTS) + 2500 < m_gdiQuota
        && win32::guiResources(win32::GR_USEROBJECTS) + 1000 < m_userQuota;
}

QWidget* CUserInterfaceServer::frameOf(QWidget* window) const
{
    return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
}

// Searches by value, so the cost grows with the number of recorded windows. A further instance
// under a key already taken is not in this map and gets a null string, which eventFilter() tests
// for.
QString CUserInterfaceServer::keyOf(QWidget* window) const
{
    for (auto held = m_windowsByKey.cbegin(); held != m_windowsByKey.cend(); ++held)
        if (held.value() == window)
            return held.key();
    return QString();
}

// Action ids start at 1. A nonzero `actionId` handles just that action; 0 walks all of the
// add-on's actions and takes those flagged to open by default, so with a count of 4 it looks at 1
// to 4. `out` is cleared first and ends up with the last window handled.
void CUserInterfaceServer::openEditor(bool activate, int actionId, TAddOnDescriptor* record, QWidget** out,
                                      const QRect* geometry, unsigned flags)
{
    if (out)
        *out = nullptr;
    IMemAPI* memAPI = server();
    if (!record || !record->addOn || !memAPI)
        return;
    const bool alternate = flags & kAlternateDescriptors;
    const int first = actionId ? actionId : 1;
    const int last = actionId ? actionId : record->addOn->GetActionCount(nullptr);
    for (int d = first; d <= last; ++d) {
        DescriptorHolder held(record->addOn, d, alternate);
        const TActionDescriptor* descriptor = held.descriptor;
        if (!descriptor)
            continue;
        // A descriptor may name another add-on as its owner. That one creates the window, while
        // the holder still frees the descriptor through the add-on it was asked from.
        IGenericEditorPluginInterface* addOn = descriptor->owner ? descriptor->owner : record->addOn;
        if (actionId == 0 && !(descriptor->flags & kActionOpenByDefault))
            continue;

        const unsigned actionFlags = descriptor->flags;
        const bool command = actionFlags & kActionCommand;
        const bool returnObject = command && (actionFlags & kActionReturnObject);
        const bool singleInstance = actionFlags & kActionSingleInstance;
        const bool noLock = actionFlags & kActionNoLock;
        const bool keepOnClose = actionFlags & kActionKeepOnClose;
        const bool toolWindow = actionFlags & kActionToolWindow;
        const bool exclusive = actionFlags & kActionExclusive;
        if (!noLock)
            memAPI->MAPI_lock(true);
        // An action without a window id of its own uses its index, cut to 14 bits: action 5 gives
        // 5, action 16385 gives 1. The notification id falls back in the same way.
        const int w = descriptor->windowId > 0 ? descriptor->windowId : (d & 0x3FFF);
        const QUuid addOnId = toQUuid(descriptor->addOnId);
        const QString key = windowKey(w, addOnId);
        const int notifyId = descriptor->notifyId ? descriptor->notifyId : (d & 0x3FFF);
        const QString caption = descriptor->title ? *descriptor->title : QString::fromLatin1(kCaption);

        if (exclusive) {
            const int count = addOn->GetActionCount(nullptr);
            for (int i = 1; i <= count; ++i) {
                if (i == actionId)
                    continue;
                DescriptorHolder other(addOn, i, alternate);
                if (!other.descriptor)
                    continue;
                QUuid otherId = toQUuid(other.descriptor->addOnId);
                QWidget* open = nullptr;
                if (GetEditorWindow(&otherId, i, &open) == S_OK && open)
                    CloseEditorWindow(open);
            }
        }
        // Everything needed later has been copied into locals by now; `descriptor` must not be
        // used below this line.
        held.release();

        QWidget* existing = m_windowsByKey.value(key, nullptr);
        if (!command && !noLock)
            CAppServer::PrepareForBusyAction();
        QWidget* made = nullptr;
        // A single-instance action whose window is already recorded reuses it. Without a workspace
        // no window is made at all.
        if (!(singleInstance && existing) && m_workspace) {
            if (hasRoomForWindow()) {
                made = addOn->CreateExtension(w, nullptr);
                if (made) {
                    if (!command && toolWindow)
                        made->setWindowFlags(made->windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
                    made->setFont(QFont(QStringLiteral("Arial"), 8));
                    // Only the first window under a key is recorded there, so lookups and
                    // remembered geometry belong to it. Later instances are known by pointer alone
                    // and do not get the keep-on-close setting.
                    if (!existing) {
                        if (keepOnClose)
                            made->setAttribute(Qt::WA_DeleteOnClose, false);
                        m_windowsByKey.insert(key, made);
                    }
                    m_windowIds.insert(made, w);
                }
            } else {
                QWidget* workspace = nullptr;
                GetWorkspace(&workspace);
                NS_Utilities::showMessage(workspace ? workspace->parentWidget() : nullptr,
                                          NS_Utilities::PromptIcon::Warning, caption,
                                          tr("No more editor windows can be opened at this time.\n\n"
                                             "Please try closing other windows, and try again."));
            }
            if (made) {
                connect(made, &QObject::destroyed, this, &CUserInterfaceServer::createdEditorsDestroyedHandler);
                made->installEventFilter(this);
            }
        }
        // Stays null when nothing was made and no existing window may be reused; the steps after
        // the unlock are then skipped.
        QWidget* current = (singleInstance && existing && !made) ? existing : made;

        if (made) {
            IEditorExtensions* extensions = addOn->GetExtensions(made, nullptr);
            if (extensions)
                extensions->SetMemAPI(memAPI);
            if (!command) {
                // A window that the add-on has already given a parent stays where it is.
                if (!made->parentWidget() && m_workspace)
                    placeInWorkspace(made, geometry);
            } else {
                // A command object runs once and goes, unless the caller asked for it through
                // `out` and the action allows that. The lock taken above is released before
                // Execute(). Deletion waits for the event loop, where eventFilter() takes the lock
                // for it.
                if (!(returnObject && out)) {
                    if (!noLock)
                        memAPI->MAPI_lock(false);
                    if (extensions)
                        extensions->Execute();
                    made->deleteLater();
                    return;
                }
            }
        }
        if (!noLock)
            memAPI->MAPI_lock(false);

        if (current) {
            if (out)
                *out = current;
            // Called for a reused window as well as a new one, after this method's own lock has
            // been released.
            addOn->ExtensionCreated(current, notifyId);
            if (activate) {
                QWidget* frame = frameOf(current);
                const QRect remembered = m_rememberedGeometry.value(key);
                // Applies to a window that was closed but kept: it returns at its last size, and
                // its frame at its last position. A window that is already showing is not moved.
                if (current->isHidden() && !remembered.isNull()) {
                    current->resize(remembered.size());
                    if (frame)
                        frame->move(remembered.topLeft());
                }
                current->show();
                if (frame) {
                    frame->show();
                    m_workspace->setActiveSubWindow(static_cast<QMdiSubWindow*>(frame));
                }
                current->setFocus();
            }
        }
    }
}

// Without `geometry` the frame stays at the top left with the size Qt gives it. `geometry` holds
// the frame's position but the size of the window inside, the same pairing that eventFilter()
// remembers.
void CUserInterfaceServer::placeInWorkspace(QWidget* window, const QRect* geometry)
{
    Qt::WindowFlags frameFlags = Qt::SubWindow;
    if (window->windowFlags() & Qt::Tool)
        frameFlags |= Qt::Tool | Qt::WindowStaysOnTopHint;
    // A window that cannot change its size gets no maximise button.
    if (window->maximumSize() == window->minimumSize())
        frameFlags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    QMdiSubWindow* frame = m_workspace->addSubWindow(window, frameFlags);
    // The frame goes with the window it carries; a window kept on close keeps its frame too.
    frame->setAttribute(Qt::WA_DeleteOnClose, window->testAttribute(Qt::WA_DeleteOnClose));
    // The frame is watched too, because a deferred deletion may be delivered to it instead of to
    // the window it carries.
    frame->installEventFilter(this);
    frame->move(0, 0);
    window->show();
    frame->show();
    if (!geometry)
        return;
    frame->move(geometry->topLeft());
    // Measured after both are shown, so the difference is the real border. A 400x300 window in a
    // 408x330 frame gives 8x30; a stored size of 600x400 then makes the frame 608x430. If the
    // position is (0, 0) and the area is exactly that large, the frame is maximised instead.
    const QSize border = frame->size() - window->size();
    QWidget* area = frame->parentWidget();
    if (geometry->topLeft() == QPoint(0, 0) && area && area->size() == geometry->size() + border)
        frame->showMaximized();
    else
        frame->resize(geometry->size() + border);
}

// Only observes: the event is passed on unchanged in every case.
bool CUserInterfaceServer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close) {
        auto* window = qobject_cast<QWidget*>(watched);
        const QString key = window ? keyOf(window) : QString();
        if (!key.isNull()) {
            const QWidget* frame = window->parentWidget();
            m_rememberedGeometry.insert(key, QRect(frame ? frame->pos() : QPoint(0, 0), window->size()));
        }
    } else if (event->type() == QEvent::DeferredDelete) {
        // A window in the workspace goes with its frame's deferred deletion.
        QObject* window = watched;
        if (auto* frame = qobject_cast<QMdiSubWindow*>(watched))
            window = frame->widget();
        // The lock is held from here until createdEditorsDestroyedHandler() runs, so the window is
        // destroyed under it. The set admits a window once, so events for both frame and window
        // take a single lock. Without a server nothing is entered, as there would be no lock to
        // give back.
        if (window && m_windowIds.contains(static_cast<QWidget*>(window)) && !m_deletionLocks.contains(window)
            && server()) {
            m_deletionLocks.insert(window);
            lockServer(true);
        }
    }
    return QObject::eventFilter(watched, event);
}

// By the time destroyed() is emitted the widget part is already gone, so `window` serves only as
// an address to compare and look up and must not be called. Notifications are suspended while the
// records change.
void CUserInterfaceServer::createdEditorsDestroyedHandler(QObject* window)
{
    IMemAPI* memAPI = server();
    if (memAPI)
        memAPI->MAPI_suspendNotifications(true);
    for (auto held = m_windowsByKey.begin(); held != m_windowsByKey.end(); ++held)
        if (held.value() == window) {
            m_windowsByKey.erase(held);
            break;
        }
    m_windowIds.remove(static_cast<QWidget*>(window));
    // True only if eventFilter() took the lock for this window; one deleted directly has no lock
    // to release.
    const bool locked = m_deletionLocks.remove(window);
    if (memAPI) {
        if (locked)
            memAPI->MAPI_lock(false);
        memAPI->MAPI_suspendNotifications(false);
    }
    // Focus goes to the next active editor, or to the workspace itself when none is left. During
    // destruction this is skipped.
    if (m_workspace && !m_destroying) {
        QWidget* active = nullptr;
        GetActiveWindow(&active);
        if (active)
            active->setFocus();
        else
            m_workspace->setFocus();
    }
}

// Popups have to be cancelled first; if that fails, the window stays open. A null window closes
// nothing, but events are still processed. The lock is released before that, so handlers do not
// run under this method's hold.
void CUserInterfaceServer::closeWindow(QWidget* window)
{
    lockServer(true);
    if (window && NS_Utilities::cancelPopupWidgets()) {
        CAppServer::PrepareForBusyAction();
        // A window of the workspace closes through its frame, which hides or deletes both.
        if (QWidget* frame = frameOf(window))
            frame->close();
        else
            window->close();
    }
    lockServer(false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CUserInterfaceServer::closeAllWindows()
{
    lockServer(true);
    if (m_workspace && NS_Utilities::cancelPopupWidgets()) {
        CAppServer::PrepareForBusyAction();
        m_workspace->closeAllSubWindows();
    }
    lockServer(false);
}

void CUserInterfaceServer::editor_helper(quint32 actionIndex, TAddOnDescriptor* record, quint32 modifiers)
{
    // The modifier keys are passed as the flags, so the keys held during the pick decide whether
    // openEditor() asks for the alternate descriptors.
    openEditor(true, int(actionIndex), record, nullptr, nullptr, modifiers);
}

void CUserInterfaceServer::doCloseWindow()
{
    // With no active window this stays null, which closeWindow() accepts.
    QWidget* active = nullptr;
    GetActiveWindow(&active);
    closeWindow(active);
}

void CUserInterfaceServer::window_close(int)
{
    doCloseWindow();
}

void CUserInterfaceServer::doCloseAllWindows()
{
    closeAllWindows();
}

void CUserInterfaceServer::window_closeAll(int)
{
    closeAllWindows();
}

void CUserInterfaceServer::doCascadeWindows()
{
    lockServer(true);
    // Arranging follows the same rule as closing: if the popups cannot be cancelled, the windows
    // stay as they are.
    if (m_workspace && NS_Utilities::cancelPopupWidgets()) {
        CAppServer::PrepareForBusyAction();
        m_workspace->cascadeSubWindows();
    }
    lockServer(false);
}

void CUserInterfaceServer::doTileWindows()
{
    lockServer(true);
    if (m_workspace && NS_Utilities::cancelPopupWidgets()) {
        CAppServer::PrepareForBusyAction();
        m_workspace->tileSubWindows();
    }
    lockServer(false);
}

void CUserInterfaceServer::destroyHiddenWindows()
{
    // Runs only during destruction and while there is a server to lock; visible windows are left
    // in place.
    if (!m_destroying || !server())
        return;
    lockServer(true);
    for (auto held = m_windowsByKey.begin(); held != m_windowsByKey.end();) {
        QWidget* window = held.value();
        if (window && window->isHidden()) {
            // The records are erased and the signal is cut before the deletion. Otherwise
            // createdEditorsDestroyedHandler() would change the map during this walk and make
            // `held` invalid.
            held = m_windowsByKey.erase(held);
            m_windowIds.remove(window);
            disconnect(window, nullptr, this, nullptr);
            QWidget* frame = frameOf(window);
            // Deleting the frame deletes the window inside it. A direct delete sends no
            // deferred-deletion event, so the lock held around the loop is the only one involved.
            delete (frame ? frame : window);
        } else {
            ++held;
        }
    }
    lockServer(false);
}
