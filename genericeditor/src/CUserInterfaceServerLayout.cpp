// The UI server's menus and window layout: sub-menu records, the Windows menu, the layout records
// of the open windows, the snapshot of a page deactivation and the reopening of saved windows.

#include "genericeditor/CUserInterfaceServer.h"

#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/EditorIPrefsQuery.h"
#include "genericeditor/TAddOnDescriptor.h"
#include "genericeditor/TInputOutput.h"

#include "addons/IEditorExtensions.h"
#include "addons/IGenericEditorPluginInterface.h"
#include "interfaces/IMemAPI.h"

#include "qtappserver/CAppServer.h"
#include "qtappserver/TMarshallEvent.h"

#include "utilities/GuidConversion.h"
#include "utilities/NS_Utilities.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDataStream>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <chrono>
#include <future>

namespace {

constexpr int kWindowsMenuId = 80;
constexpr int kCloseAllItemId = 81;
constexpr int kCloseItemId = 82;
// A host thread waits this long for the GUI thread to walk the windows.
constexpr auto kGuiWait = std::chrono::milliseconds(60000);

QString windowsTitle()
{
    return QCoreApplication::translate("CUserInterfaceServer", "&Windows");
}

// Ends a layout with one record of four invalid values. loadLayoutOnGuiThread stops at a record
// whose first value is invalid and has then read all four, so whatever follows in the stream is
// read from the right place.
void writeTerminator(QDataStream* stream)
{
    for (int i = 0; i < 4; ++i)
        *stream << QVariant();
}

// Finds the add-on interface on the window itself or, for a scroll area, on the first child widget
// of its viewport. Later children are not looked at: if that first widget lacks the interface, the
// result is null.
IEditorExtensions* extensionsOf(QWidget* window)
{
    if (auto* extensions = dynamic_cast<IEditorExtensions*>(window))
        return extensions;
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(window)) {
        const QObjectList children = scroll->viewport()->children();
        for (QObject* child : children)
            if (child->isWidgetType())
                return dynamic_cast<IEditorExtensions*>(child);
    }
    return nullptr;
}

} // namespace

void CUserInterfaceServer::setWorkspace(QMenuBar* menuBar, QMdiArea* workspace)
{
    m_menuBar = menuBar;
    m_workspace = workspace;
    // The menus are children of the workspace they were created for, so the records kept by title
    // go when it changes; subMenuRecord makes new ones on demand.
    qDeleteAll(m_subMenus);
    m_subMenus.clear();
    IMemAPI* memAPI = server();
    if (NS_Utilities::mainThreadRunning() && (!memAPI || memAPI->MAPI_closingDown(false) == S_OK))
        destroyHiddenWindows();
}

SubMenuRecord* CUserInterfaceServer::subMenuRecord(const QString& title, int menuId)
{
    // A new title is inserted with a null record, which the reference then fills in place. The
    // menu is made only together with its record, so buildWindowsMenu and windowsMenuAboutToShow
    // test it for null.
    SubMenuRecord*& record = m_subMenus[title];
    if (!record) {
        record = new SubMenuRecord;
        record->menu = new QMenu(title, m_workspace.data());
    }
    record->menuId = menuId;
    return record;
}

QMenu* CUserInterfaceServer::subMenu(const QString& title)
{
    return subMenuRecord(title, -1)->menu.data();
}

// Each item is inserted above the previous one, so the menu is built from bottom to top:
// separator, Close All, Close. It then reads Close, Close All, separator and whatever was there
// before. Another call for the same menu would insert another set.
void CUserInterfaceServer::buildWindowsMenu()
{
    SubMenuRecord* record = subMenuRecord(windowsTitle(), kWindowsMenuId);
    QMenu* menu = record->menu.data();
    if (!menu)
        return;
    auto atTop = [menu](QAction* action) { menu->insertAction(menu->actions().value(0), action); };
    QAction* separator = new QAction(menu);
    separator->setSeparator(true);
    atTop(separator);
    m_closeAllItem = new QAction(QCoreApplication::translate("CUserInterfaceServer", "Close All"), menu);
    m_closeAllItem->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W));
    m_closeAllItem->setData(kCloseAllItemId);
    connect(m_closeAllItem, &QAction::triggered, this, &CUserInterfaceServer::doCloseAllWindows);
    atTop(m_closeAllItem);
    m_closeItem = new QAction(QCoreApplication::translate("CUserInterfaceServer", "Close"), menu);
    m_closeItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    m_closeItem->setData(kCloseItemId);
    connect(m_closeItem, &QAction::triggered, this, &CUserInterfaceServer::doCloseWindow);
    atTop(m_closeItem);
    connect(menu, &QMenu::aboutToShow, this, &CUserInterfaceServer::windowsMenuAboutToShow);
}

void CUserInterfaceServer::windowsMenuAboutToShow()
{
    SubMenuRecord* record = subMenuRecord(windowsTitle(), kWindowsMenuId);
    if (!m_workspace || !record->menu)
        return;
    bool visible = false;
    const QList<QMdiSubWindow*> frames = m_workspace->subWindowList();
    for (QMdiSubWindow* frame : frames)
        visible = visible || !frame->isHidden();
    if (m_closeAllItem)
        m_closeAllItem->setEnabled(visible);
    if (m_closeItem)
        m_closeItem->setEnabled(visible);
}

void CUserInterfaceServer::streamLayout(bool load, QDataStream* stream)
{
    if (!stream)
        return;
    if (load) {
        loadLayoutOnGuiThread(stream);
        return;
    }
    if (m_reopening) {
        writeTerminator(stream);
        return;
    }
    if (NS_Utilities::mainThreadRunning()) {
        saveLayoutOnGuiThread(stream, true);
        return;
    }
    // The windows are walked on the GUI thread only; the records come back as bytes. The memory
    // lock is not taken there, since the calling thread may hold it while it waits.
    auto records = std::make_shared<std::promise<QByteArray>>();
    std::future<QByteArray> written = records->get_future();
    // The lambda shares ownership of the promise, since it may run after the wait below has timed
    // out and this method has returned; its result then goes unread.
    QMetaObject::invokeMethod(
        this,
        [this, records] {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_3_3);
            saveLayoutOnGuiThread(&out, false);
            records->set_value(bytes);
        },
        Qt::QueuedConnection);
    CAppServer::wakeUpGuiThread();
    // On a timeout the stream still gets a terminator, so a reader finds an empty layout instead
    // of running into the data behind it.
    if (written.wait_for(kGuiWait) != std::future_status::ready) {
        writeTerminator(stream);
        return;
    }
    QDataStream in(written.get());
    in.setVersion(QDataStream::Qt_3_3);
    // Values are decoded and written again instead of copying the bytes, because the caller's
    // stream may use another version. The terminator comes along as the last four values.
    for (QVariant value; !in.atEnd();) {
        in >> value;
        *stream << value;
    }
}

// Writes four values for each window it keeps: key, rectangle, private data and window state.
// Hidden windows and those whose action is a command are among the skipped. Pass lock as false
// when a waiting thread may hold the memory lock, or the two would block each other.
void CUserInterfaceServer::saveLayoutOnGuiThread(QDataStream* stream, bool lock)
{
    if (lock)
        lockServer(true);
    if (m_workspace) {
        const QList<QMdiSubWindow*> frames = m_workspace->subWindowList(QMdiArea::StackingOrder);
        for (QMdiSubWindow* frame : frames) {
            QWidget* window = frame->widget();
            IEditorExtensions* extensions = window ? extensionsOf(window) : nullptr;
            if (!extensions || window->isHidden() || frame->isHidden())
                continue;
            IGenericEditorPluginInterface* addOn = nullptr;
            if (extensions->GetAddOn(&addOn) != S_OK || !addOn)
                continue;
            // The sign is dropped, so -12 and 12 give the same key; a window with id 0 is not
            // saved.
            const int id = std::abs(windowId(window));
            if (!id)
                continue;
            TActionDescriptor* descriptor = addOn->GetActionDescriptor(id, nullptr);
            if (!descriptor)
                continue;
            // The flag is copied out before the descriptor goes back to the add-on that supplied
            // it; the same holds for addOnId below.
            const bool command = descriptor->flags & kActionCommand;
            addOn->FreeActionDescriptor(descriptor);
            if (command)
                continue;
            TActionDescriptor* alternate = addOn->GetAlternateActionDescriptor(id, nullptr);
            if (!alternate)
                continue;
            const QUuid addOnId = toQUuid(alternate->addOnId);
            addOn->FreeActionDescriptor(alternate);
            QVariant privateData;
            extensions->SavePrivateData(privateData);
            *stream << QVariant(windowKey(id, addOnId)) << QVariant(QRect(frame->pos(), window->size())) << privateData
                    << QVariant(uint(frame->windowState().toInt()));
        }
    }
    if (lock)
        lockServer(false);
    writeTerminator(stream);
}

void CUserInterfaceServer::loadLayoutOnGuiThread(QDataStream* stream)
{
    // UI_reopenSavedEditorWindows takes records out of m_savedLayout and processes events
    // meanwhile, so a load arriving then is ignored.
    if (m_reopening)
        return;
    QList<QVariant> records;
    while (!stream->atEnd()) {
        // A record counts only when all four values were read. Ten values without a terminator
        // give two full records, eight list entries, and the incomplete third is dropped.
        QVariant values[4];
        for (QVariant& value : values)
            *stream >> value;
        if (stream->status() != QDataStream::Ok || !values[0].isValid())
            break;
        for (const QVariant& value : values)
            records.append(value);
    }
    if (m_owner)
        if (TInputOutput* port = m_owner->portObject(0); port && m_owner->prefs()) {
            const QUuid ports[2] = {m_owner->prefs()->GetPortGuid(false), m_owner->prefs()->GetPortGuid(true)};
            port->selectPorts(ports, 0);
        }
    // The stream is read without the lock, which is held only for the exchange. The new records
    // replace an earlier layout instead of adding to it.
    lockServer(true);
    m_savedLayout = records;
    lockServer(false);
}

void CUserInterfaceServer::snapshotLayout()
{
    m_snapshot.reset();
    if (m_reopening || !QCoreApplication::instance() || !server())
        return;
    lockServer(true);
    if (m_workspace) {
        m_snapshot = std::make_unique<QBuffer>();
        m_snapshot->open(QIODevice::WriteOnly);
        QDataStream out(m_snapshot.get());
        out.setVersion(QDataStream::Qt_3_3);
        // Takes the lock that is already held here, so lockServer has to nest.
        saveLayoutOnGuiThread(&out, true);
        m_snapshot->close();
    }
    lockServer(false);
}

void CUserInterfaceServer::restoreSnapshot()
{
    if (!NS_Utilities::mainThreadRunning()) {
        m_snapshot.reset();
        return;
    }
    // A snapshot of no windows still holds the terminator, so its data is not empty and loading it
    // clears m_savedLayout.
    if (m_snapshot && !m_snapshot->data().isEmpty()) {
        m_snapshot->open(QIODevice::ReadOnly);
        QDataStream in(m_snapshot.get());
        in.setVersion(QDataStream::Qt_3_3);
        streamLayout(true, &in);
    }
    m_snapshot.reset();
    // Also without a snapshot: the first showing opens the default windows, and a layout that a
    // project load left is reopened.
    scheduleReopen(false);
}

// Lets one reopening be pending at a time: the counter goes from 0 to 1 here and back to 0 when
// the reopening ends, and a call in between posts nothing. The result tells whether saved records
// exist, not whether an event was posted.
bool CUserInterfaceServer::scheduleReopen(bool force)
{
    const bool wanted = (m_owner && m_owner->firstOpen()) || force;
    const bool saved = !m_savedLayout.isEmpty();
    int idle = 0;
    if ((wanted || saved) && m_reopenCounter.compare_exchange_strong(idle, 1)) {
        TMarshallEvent::post(
            this, [](QObject* target, int) { static_cast<CUserInterfaceServer*>(target)->UI_reopenSavedEditorWindows(); },
            0);
        CAppServer::wakeUpGuiThread();
    }
    return saved;
}

// Splits the key at the semicolon into action id and add-on id. Text that is no number becomes 0
// and matches nothing. False therefore also covers a malformed key and an add-on that is not in
// the owner's list.
bool CUserInterfaceServer::windowIsCommand(const QString& key) const
{
    const QStringList parts = key.split(u';');
    if (parts.size() < 2 || !m_owner)
        return false;
    const QUuid identity(parts.at(1));
    const int id = parts.at(0).toInt();
    for (const auto& record : m_owner->addOns()) {
        if (!record->addOn || record->id != identity || id < 1)
            continue;
        TActionDescriptor* descriptor = record->addOn->GetAlternateActionDescriptor(id, nullptr);
        if (!descriptor)
            continue;
        const bool command = descriptor->flags & kActionCommand;
        record->addOn->FreeActionDescriptor(descriptor);
        if (command)
            return true;
    }
    return false;
}

bool CUserInterfaceServer::UI_reopenSavedEditorWindows()
{
    if (!NS_Utilities::mainThreadRunning())
        return false;
    bool result = false;
    m_reopening = true;
    QPointer<CUserInterfaceServer> alive(this);
    const bool eventLoop = QCoreApplication::instance() != nullptr;
    if (m_workspace) {
        CAppServer::PrepareForBusyAction();
        if (m_owner)
            m_owner->clearFirstOpen();
        // Noted before the loop drains the list: the default opening at the end is for a layout
        // that was empty from the start, not for one whose records opened nothing.
        const bool empty = m_savedLayout.isEmpty();
        lockServer(true);
        while (alive && m_savedLayout.size() >= 4) {
            const QString key = m_savedLayout.takeFirst().toString();
            QRect rect = m_savedLayout.takeFirst().toRect();
            const QVariant privateData = m_savedLayout.takeFirst();
            m_savedLayout.takeFirst(); // the window state is not restored
            // QRect's bottom is top + height - 1, so equal edges mean a height of 1: a window
            // saved with top 20 and bottom 20 gets height 100.
            if (rect.top() == rect.bottom())
                rect.setHeight(100);
            if (eventLoop) {
                processEventsUnlocked(false);
                // The events just processed can destroy this object, so lockServer must not be
                // called before this test.
                if (!alive)
                    break;
                lockServer(true);
            }
            // A project is outside input: a key naming a command would run it (a New discarding
            // the document, a Close), so only windows are reopened.
            if (windowIsCommand(key))
                continue;
            QWidget* window = openEditorByKey(key, &rect, kAlternateDescriptors);
            if (!alive)
                break;
            if (window) {
                if (IEditorExtensions* extensions = extensionsOf(window))
                    extensions->LoadPrivateData(privateData);
                if (eventLoop)
                    processEventsUnlocked(true);
                result = true;
            }
        }
        m_savedLayout.clear();
        if (empty && alive)
            openEditorByKey(QStringLiteral("0;%1").arg(QUuid().toString()), nullptr, 0);
        if (alive) {
            // The flag and the counter are reset before the notification, so a listener that saves
            // the layout or schedules another reopening is not turned away.
            m_reopening = false;
            lockServer(false);
            m_reopenCounter = 0;
            if (m_owner)
                m_owner->notifyUIState(kUIWindowsRestored);
        }
    } else if (alive) {
        // Without a workspace the saved records and the first-open mark are kept, so a later call
        // can still use them.
        m_reopening = false;
        m_reopenCounter = 0;
        if (m_owner)
            m_owner->notifyUIState(kUIWindowsRestored);
    }
    return result;
}

QWidget* CUserInterfaceServer::openEditorByKey(const QString& key, const QRect* geometry, unsigned flags)
{
    const QStringList parts = key.split(u';');
    if (parts.size() < 2 || !m_owner)
        return nullptr;
    QUuid identity(parts.at(1));
    QWidget* window = nullptr;
    m_owner->openEditors(flags, true, &identity, parts.at(0).toInt(), &window, this, geometry);
    // The events processed below may close the new window; the guarded pointer then yields null
    // instead of a dangling address.
    QPointer<QWidget> watched(window);
    if (QCoreApplication::instance())
        processEventsUnlocked(true);
    return watched.data();
}
