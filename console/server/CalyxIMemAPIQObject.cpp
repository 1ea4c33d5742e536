/*
 * Answers Qt calls about the document by locking the server, reaching its memory and telling
 * listeners through signals. Calls that may start on another thread, such as a refresh, a window
 * opening or a finished recall, test for the main thread first and otherwise post an event to this
 * object and return. The modified flags and the last focus position are shared between threads
 * under m_mutex, while repeated refresh and focus posts are merged by atomic counters.
 * prepareForTeardown clears the server pointer, and the methods that test it then leave the memory
 * alone.
 */
#include "CalyxIMemAPIQObject.h"

#include "CalyxIMemAPI.h"
#include "CustomBulkTimerThread.h"
#include "FacadeEvents.h"
#include "ServerLockGuard.h"

#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/IRemoteControl.h"
#include "qtappserver/TMarshallEvent.h"
#include "utilities/NS_Utilities.h"

#include <QCoreApplication>
#include <QTimer>


namespace {

// CRemoteCtrlMng::update's flags for every part of the surface.
constexpr int kUpdateEverything = 15;

// The parent owns the timer, so nothing here deletes it. It fires once per start, so a dump paced
// by a timer has to arm it again for its next message.
QTimer* singleShotTimer(QObject* parent)
{
    auto* timer = new QTimer(parent);
    timer->setSingleShot(true);
    return timer;
}

} // namespace

CalyxIMemAPIQObject::CalyxIMemAPIQObject(CalyxIMemAPI* server)
    : m_server(server)
    , m_bulkSendTimer(singleShotTimer(this))
    , m_pacingThread(new CustomBulkTimerThread([this] { return pacingTick(); }))
    , m_requestRetryTimer(singleShotTimer(this))
    , m_identityTimer(singleShotTimer(this))
{
    // m_requestRetryTimer gets no connection here, because request() chooses its slot anew for
    // each kind of bulk.
    connect(m_bulkSendTimer, &QTimer::timeout, this, &CalyxIMemAPIQObject::bulkTimer);
    connect(m_identityTimer, &QTimer::timeout, this, &CalyxIMemAPIQObject::identityReplyTimeOut);
    if (m_server && m_server->memory())
        m_server->memory()->connectOpenGuiWindow(this, SLOT(internalOpenGuiWindow(int,int,int)));
}

CalyxIMemAPIQObject::~CalyxIMemAPIQObject()
{
    // The timers go with their QObject parent. The pacing thread is no child and its callback
    // captures this, so it is deleted while the members that callback uses still exist.
    delete m_pacingThread;
}

bool CalyxIMemAPIQObject::isDocDirty() const
{
    QMutexLocker locker(&m_mutex);
    return m_dirty;
}

bool CalyxIMemAPIQObject::isVoiceLibraryDirty() const
{
    QMutexLocker locker(&m_mutex);
    return m_voiceLibraryDirty;
}

void CalyxIMemAPIQObject::setVoiceLibraryDirty(bool dirty)
{
    QMutexLocker locker(&m_mutex);
    // Unlike dirty(), this only stores the flag and emits no signal.
    m_voiceLibraryDirty = dirty;
}

void CalyxIMemAPIQObject::setCurrDrumKeyChannel(int channel)
{
    // Stored before the signal, so a slot that asks for the channel gets the new one. The signal
    // goes out even when the channel stays the same.
    m_drumKeyChannel = channel;
    emit signalDrumKeyNoteChange(channel);
}

int CalyxIMemAPIQObject::bankTableID(int part)
{
    if (!m_server)
        return 0;
    ServerLockGuard guard(m_server);
    int id = 0;
    // A lookup that reports failure gives 0, whatever it may have written to id.
    return m_server->memory() && m_server->memory()->bankTableID(part, &id) ? id : 0;
}

void CalyxIMemAPIQObject::prepareForTeardown()
{
    // The order matters: a tick uses the server and can post progress events, so the pacing ends
    // first, then the timers. Only then are the posted events removed and the pointer cleared.
    m_pacingThread->shutdown();
    m_bulkSendTimer->stop();
    m_requestRetryTimer->stop();
    m_identityTimer->stop();
    QCoreApplication::removePostedEvents(this);
    m_server = nullptr;
}

// A count starts at -1: the call that raises it to 0 posts the event, the others find it pending.
void CalyxIMemAPIQObject::postOnce(std::atomic<int>& count, QEvent* event)
{
    // With an event pending the count is 0: a second call raises it to 1, puts it back to 0 and
    // deletes its own event, which was never handed to Qt. Whoever handles the event must lower
    // the count to -1, or no later one is posted.
    if (++count > 0) {
        --count;
        delete event;
        return;
    }
    QCoreApplication::postEvent(this, event);
}

void CalyxIMemAPIQObject::NotifyAll()
{
    if (!m_server)
        return;
    if (!NS_Utilities::mainThreadRunning()) {
        postOnce(m_notifyAllPostCount, new PlainFacadeEvent(CustomEventIds::kNotifyAll));
        return;
    }
    ServerLockGuard guard(m_server);
    m_server->updateAllObservers();
}

// Windows restored (state 2) would check the editor windows of another voice type, but nothing
// asks for that check after a restore, so no state does anything here.
void CalyxIMemAPIQObject::uiEvent(unsigned) {}

void CalyxIMemAPIQObject::internalOpenGuiWindow(int a, int b, int c)
{
    if (!NS_Utilities::mainThreadRunning()) {
        QCoreApplication::postEvent(this, new WindowOpenMessage(CustomEventIds::kWindowOpen, a, b, c));
        return;
    }
    // Three times -1 names no window but marks the document as modified; (-1, -1, 0) would still
    // go out as a window request.
    if (a == -1 && b == -1 && c == -1)
        dirty(true);
    else
        emit openGuiWindow(a, b, c);
}

void CalyxIMemAPIQObject::internalRemoteControlFocus(int hi, int mid, int lo)
{
    if (NS_Utilities::mainThreadRunning()) {
        emit remoteControlFocus(hi, mid, lo);
        return;
    }
    {
        QMutexLocker locker(&m_mutex);
        m_focusHi = hi;
        m_focusMid = mid;
        m_focusLo = lo;
    }
    // The event carries only zeros, since the position travels in the three fields. If (1, 2, 3)
    // and then (4, 5, 6) arrive before the slot runs, one event is posted and (4, 5, 6) is
    // emitted.
    postOnce(m_focusPostCount, new WindowOpenMessage(CustomEventIds::kRemoteFocus, 0, 0, 0));
}

void CalyxIMemAPIQObject::internalRemoteControlFocusSlot()
{
    int hi = -1;
    int mid = -1;
    int lo = -1;
    {
        QMutexLocker locker(&m_mutex);
        hi = m_focusHi;
        mid = m_focusMid;
        lo = m_focusLo;
    }
    --m_focusPostCount;
    if (hi != -1 && mid != -1 && lo != -1)
        emit remoteControlFocus(hi, mid, lo);
}

// Off the GUI thread the change is kept and its signal posted, so that the toolbar's marker
// follows a write from a host or MIDI thread too.
void CalyxIMemAPIQObject::dirty(bool d)
{
    {
        QMutexLocker locker(&m_mutex);
        if (d == m_dirty)
            return;
        m_dirty = d;
    }
    // The mutex is released by now. A slot of onDirty that calls isDocDirty() takes it again,
    // which would deadlock if it were still held.
    if (NS_Utilities::mainThreadRunning())
        emit onDirty(d);
    else
        TMarshallEvent::post(this, [](QObject* target, int on) {
            emit static_cast<CalyxIMemAPIQObject*>(target)->onDirty(on != 0);
        }, d ? 1 : 0);
}

void CalyxIMemAPIQObject::updateRemote()
{
    if (!m_server)
        return;
    ServerLockGuard guard(m_server);
    CPrmCtrl* multi = m_server->memory() ? m_server->memory()->multiMap() : nullptr;
    if (multi && multi->isMultiMap() && multi->remote())
        multi->remote()->update(kUpdateEverything);
}

void CalyxIMemAPIQObject::getVoiceParameterData()
{
    if (!m_server)
        return;
    ServerLockGuard guard(m_server);
    if (m_server->memory())
        m_server->memory()->getVoiceParameterData();
}

void CalyxIMemAPIQObject::resetVoiceParameterData()
{
    if (!m_server)
        return;
    {
        ServerLockGuard guard(m_server);
        if (m_server->memory())
            m_server->memory()->resetVoiceParameterData();
    }
    // The lock is let go before this call, because NotifyAll takes it itself on the GUI thread.
    NotifyAll();
}

void CalyxIMemAPIQObject::deleteVoiceParameterData()
{
    if (!m_server)
        return;
    ServerLockGuard guard(m_server);
    if (m_server->memory())
        m_server->memory()->deleteVoiceParameterData();
}

void CalyxIMemAPIQObject::OnRecallComplete(bool uploading, bool bDocDirty, bool bEditBufferDirty)
{
    if (!m_server)
        return;
    if (!NS_Utilities::mainThreadRunning()) {
        QCoreApplication::postEvent(this, new RecallCompleted(uploading, bDocDirty, bEditBufferDirty));
        return;
    }
    // A recall that changed nothing leaves a project flag that edits set before it.
    if (bDocDirty || bEditBufferDirty)
        DSL_setDocumentDirty(true);
    // The object's own flag follows only a document change outside an upload. An edit buffer
    // change alone, or any change while uploading, marks just the project.
    if (!uploading && bDocDirty)
        setDocDirty(true);
}

QString CalyxIMemAPIQObject::DSL_moduleName() const
{
    return QStringLiteral("Calyx Editor");
}

void CalyxIMemAPIQObject::DSL_newSession()
{
    if (m_server)
        DSL_discardCurrentDocument(nullptr, 0);
}

// The project goes through the server's state slots, not through the document base's stream.
HRESULT CalyxIMemAPIQObject::DSL_saveViaStream(QDataStream&, int)
{
    // 0 is S_OK, so the caller sees a success although nothing was written.
    return 0;
}

HRESULT CalyxIMemAPIQObject::DSL_loadViaStream(QDataStream&, int)
{
    return 0;
}

void CalyxIMemAPIQObject::DSL_eraseCurrentDocument(int) {}

void CalyxIMemAPIQObject::DSL_updateDocumentStatus(QString&) {}

const char* CalyxIMemAPIQObject::DSL_hostAppName() const
{
    return "Calyx Editor Application Name";
}
