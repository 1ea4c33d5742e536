/*
 * Provides the property page that shows the editor inside a window of the host. Activate wraps the
 * host window, puts the component's workspace into it and builds the menus; removeUI reverses this
 * but leaves the workspace alive for the next activation. Calls that arrive on another thread are
 * packed into a carrier and posted to the GUI thread, while the caller waits. SetObjects has to
 * supply the component before Activate, or no window is made.
 */
#include "genericeditor/CompIPropertyPage.h"

#include "genericeditor/CUserInterfaceServer.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/ServerCounts.h"
#include "genericeditor/TSimpleMarshaller.h"

#include "addons/IGenericEditorPluginInterface.h"
#include "interfaces/IMemAPI.h"

#include "qtappserver/CAppServer.h"
#include "qtappserver/CForeignWindowWrapper.h"
#include "qtappserver/TMarshallEvent.h"

#include "utilities/NS_Utilities.h"
#include "utilities/OLEString.h"

#include "win32/ThreadPriority.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>

#include <new>

namespace {

const char* const kTitle = "CALYX-VELA ZN (Multi)";

// Only a missing rectangle or one with four zeros counts as null; one at 10,10 with no extent does
// not.
bool isNullRect(const RECT* rect)
{
    return !rect || (rect->left == 0 && rect->top == 0 && rect->right == 0 && rect->bottom == 0);
}

} // namespace

CompIPropertyPage::CompIPropertyPage() : CompObject(nullptr, IID_IPropertyPage), m_appServer(CAppServer::Instance())
{
    ServerCounts::objectMade();
}

CompIPropertyPage::~CompIPropertyPage() = default;

IUnknown* CompIPropertyPage::create(IUnknown* outer)
{
    // The page does not support aggregation, so a request with an outer object is refused.
    if (outer)
        return nullptr;
    auto* page = new (std::nothrow) CompIPropertyPage;
    return page ? page->innerUnknown() : nullptr;
}

CForeignWindowWrapper* CompIPropertyPage::mainWindow() const
{
    return m_mainWindow.data();
}

HRESULT CompIPropertyPage::SetPageSite(IPropertyPageSite*)
{
    return S_OK;
}

HRESULT CompIPropertyPage::SetObjects(ULONG count, IUnknown** objects)
{
    if (objects && count == 1)
        m_component = dynamic_cast<CompIMPInitialise*>(objects[0]);
    return S_OK;
}

HRESULT CompIPropertyPage::GetPageInfo(PROPPAGEINFO* info)
{
    if (!info)
        return E_INVALIDARG;
    if (!m_component)
        return E_UNEXPECTED;
    // The size last stored by Move, if there was one.
    const QSize size = m_component->pageSize();
    info->cb = sizeof(PROPPAGEINFO);
    info->pszTitle = CreateOLEString(QString::fromLatin1(kTitle));
    info->size = {LONG(size.width()), LONG(size.height())};
    info->pszDocString = CreateOLEString(QString());
    info->pszHelpFile = CreateOLEString(QString());
    info->dwHelpContext = 0;
    return S_OK;
}

HRESULT CompIPropertyPage::Activate(HWND parent, const RECT* rect, BOOL)
{
    if (!NS_Utilities::mainThreadRunning()) {
        // Checked before the carrier is built, because that copies *rect and would dereference a
        // null pointer.
        if (isNullRect(rect))
            return S_OK;
        auto* carrier = new IPropertyPage_Activate_params(this, parent, *rect);
        TSimpleMarshaller::waitForResult(carrier->post(), true);
        return S_OK;
    }
    // A second Activate while the window exists changes nothing.
    if (!m_component || m_mainWindow || isNullRect(rect))
        return S_OK;
    // A rectangle of 10,20,810,620 gives a window at 10,20 that is 800 wide and 600 high.
    m_mainWindow = new CForeignWindowWrapper(parent, QPoint(rect->left, rect->top),
                                             QSize(rect->right - rect->left, rect->bottom - rect->top), focusCallback);
    if (CUserInterfaceServer* uiServer = m_component->uiServer()) {
        QMdiArea* workspace = m_component->createWorkspace(m_mainWindow);
        m_mainWindow->setCentralWidget(workspace);
        // buildMenus takes its menu bar from the UI server, so the bar has to be handed over
        // first.
        uiServer->setWorkspace(m_mainWindow->menuBar(), workspace);
        m_component->buildMenus(uiServer);
        // Changing the parent has hidden a reused workspace; it is shown again once the event loop
        // runs.
        QTimer::singleShot(0, workspace, &QWidget::show);
    }
    return S_OK;
}

HRESULT CompIPropertyPage::Deactivate()
{
    removeUI();
    return S_OK;
}

HRESULT CompIPropertyPage::Show(UINT command)
{
    if (!NS_Utilities::mainThreadRunning()) {
        auto* carrier = new IPropertyPage_Show_params(this, command);
        TSimpleMarshaller::waitForResult(carrier->post(), true);
        return S_OK;
    }
    if (!m_mainWindow)
        return E_UNEXPECTED;
    switch (command) {
    case SW_HIDE:
        m_mainWindow->hide();
        return S_OK;
    case SW_SHOWNORMAL:
    case SW_SHOW:
        m_mainWindow->show();
        // Brings back the layout that tearDown saved before it closed the windows.
        if (CUserInterfaceServer* uiServer = m_component ? m_component->uiServer() : nullptr)
            uiServer->restoreSnapshot();
        return S_OK;
    default:
        return E_INVALIDARG;
    }
}

HRESULT CompIPropertyPage::Move(const RECT* rect)
{
    if (!rect)
        return E_INVALIDARG;
    if (!NS_Utilities::mainThreadRunning()) {
        auto* carrier = new IPropertyPage_Move_params(this, *rect);
        TSimpleMarshaller::waitForResult(carrier->post(), true);
        return S_OK;
    }
    const QSize size(rect->right - rect->left, rect->bottom - rect->top);
    // Stored even without a window, so GetPageInfo can report it later.
    if (m_component)
        m_component->setPageSize(size);
    if (m_mainWindow)
        m_mainWindow->resize(size);
    return S_OK;
}

void CompIPropertyPage::removeUI()
{
    if (NS_Utilities::mainThreadRunning()) {
        const int saved = win32::currentThreadPriority();
        win32::setCurrentThreadPriority(win32::THREAD_PRIORITY_TIME_CRITICAL);
        // Must precede the delete: it moves the workspace out of the main window, which would
        // otherwise destroy it as its child.
        tearDown();
        delete m_mainWindow.data();
        win32::setCurrentThreadPriority(saved);
        return;
    }
    if (!m_mainWindow)
        return;
    m_mainWindow->myRemoveParent();
    auto* carrier = new IPropertyPage_removeUI_params(this);
    TSimpleMarshaller::waitForResult(carrier->post(), false);
}

// Runs on the GUI thread. m_tearingDown stops a nested call, such as one triggered by hiding or
// closing windows, from repeating the steps.
void CompIPropertyPage::tearDown()
{
    if (!m_tearingDown && m_mainWindow) {
        m_tearingDown = true;
        IMemAPI* server = m_component ? m_component->server() : nullptr;
        if (server)
            server->MAPI_setIgnoreIntermediateChanges(true);
        m_mainWindow->hide();
        if (CUserInterfaceServer* uiServer = m_component ? m_component->uiServer() : nullptr) {
            // The layout is recorded while the windows are still open; after closeAllWindows there
            // would be none to record.
            uiServer->snapshotLayout();
            uiServer->closeAllWindows();
            uiServer->setWorkspace(nullptr, nullptr);
        }
        if (m_component) {
            m_component->notifyUIState(kUIRemoving);
            // A null parent takes the workspace out of the main window that removeUI is about to
            // delete.
            m_component->createWorkspace(nullptr);
            if (server)
                server->MAPI_setIgnoreIntermediateChanges(false);
        }
        m_tearingDown = false;
    }
    if (m_mainWindow && m_mainWindow->inHostWindow())
        m_mainWindow->mySetParent(nullptr);
}

void CompIPropertyPage::lastRelease()
{
    removeUI();
    // Removing the UI can run other code that takes a new reference; the page then stays alive.
    if (referenceCount() > 0)
        return;
    // Copied because the member is gone after the delete.
    CAppServer* appServer = m_appServer;
    delete this;
    ServerCounts::objectDisposed();
    appServer->release();
}

// Posts the work, so focus changes after the wrapper's own event handling has returned.
void CompIPropertyPage::focusCallback(CForeignWindowWrapper* wrapper, int active)
{
    TMarshallEvent::post(wrapper, focusHandler, active);
}

// Picks the focus target in this order: popup, modal dialog, the widget already focused in this
// window, the active subwindow's content, the workspace, the window itself. Losing activation
// changes nothing.
void CompIPropertyPage::focusHandler(QObject* target, int active)
{
    auto* wrapper = qobject_cast<CForeignWindowWrapper*>(target);
    if (!wrapper || !active)
        return;
    QWidget* popupOrModal = QApplication::activePopupWidget();
    if (!popupOrModal)
        popupOrModal = QApplication::activeModalWidget();
    QWidget* focusTarget = popupOrModal;
    if (!focusTarget) {
        QWidget* focused = QApplication::focusWidget();
        if (focused && focused->window() == wrapper->window()) {
            focusTarget = focused;
        } else {
            focusTarget = wrapper->window();
            if (auto* workspace = focusTarget->findChild<QMdiArea*>()) {
                QMdiSubWindow* activeFrame = workspace->activeSubWindow();
                focusTarget = activeFrame && activeFrame->widget() ? activeFrame->widget() : workspace;
            }
        }
    }
    // In an MDI child an open popup or modal dialog keeps the focus it has; elsewhere the focus is
    // passed to it.
    if (wrapper->hostWindowActive() && (!wrapper->isMDIChild() || !popupOrModal)) {
        wrapper->winFocus(true);
        focusTarget->setFocus();
    }
}
