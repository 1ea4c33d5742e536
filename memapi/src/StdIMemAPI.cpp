/*
 * Implements the part of the memory API that does not depend on the parameters themselves:
 * observers, locking, the notification task and a few stored settings. Observer calls pass to the
 * registry, which exists from initialize() to terminate(); outside that span they fail or do
 * nothing. Alerts from the task enter through queueAlert() and wait for delivery, while
 * notifyObservers() calls the observers directly in the caller's thread. Functions this editor
 * does not support answer E_NOTIMPL and set their results to zero or null.
 */
#include "memapi/StdIMemAPI.h"

#include "ObserverRegistry.h"
#include "memapi/MemAPITask.h"
#include "memapi/ProxyTree.h"
#include "memapi/TMemProxyBasic.h"

#include "utilities/NS_Utilities.h"

#include <QObject>
#include <QWidget>

namespace {
// Counts the open ProxyWriteScopes of this thread. A counter rather than a flag lets scopes nest,
// and being thread-local it leaves writes on other threads unaffected.
thread_local int tl_proxyWrites = 0;
}

StdIMemAPI::ProxyWriteScope::ProxyWriteScope() { ++tl_proxyWrites; }
StdIMemAPI::ProxyWriteScope::~ProxyWriteScope() { --tl_proxyWrites; }

StdIMemAPI::StdIMemAPI() = default;

StdIMemAPI::~StdIMemAPI()
{
    // Harmless after an explicit terminate(): task and registry are then null and both steps are
    // skipped.
    terminate();
}

// No string lists, error texts, editor associations, window controls or undo in this editor.
LONG StdIMemAPI::MAPI_stringList(int, QStringList*) const { return E_NOTIMPL; }
LONG StdIMemAPI::MAPI_translateErrorCode(LONG, QString*) { return E_NOTIMPL; }
LONG StdIMemAPI::MAPI_associateEditor(short, short, short, int, const QUuid&, int) { return E_NOTIMPL; }
LONG StdIMemAPI::MAPI_getAssociatedEditor(short, short, short, int, QUuid&, int&) { return E_NOTIMPL; }
LONG StdIMemAPI::MAPI_registerWindowControl(const char*, const QUuid&, int) { return E_NOTIMPL; }
LONG StdIMemAPI::MAPI_sendWindowControl(const char*, unsigned short) { return E_NOTIMPL; }
LONG StdIMemAPI::MAPI_performUndoRedo(bool) { return E_NOTIMPL; }
LONG StdIMemAPI::MAPI_save4undo(TMemProxy*) { return E_NOTIMPL; }
LONG StdIMemAPI::MAPI_pushUndoObject(QBuffer*) { return E_NOTIMPL; }
LONG StdIMemAPI::MAPI_flushUndoBuffers() { return E_NOTIMPL; }

LONG StdIMemAPI::MAPI_forceRecursiveUpdate(QWidget* root)
{
    // Flag 1 makes a proxy report its value as changed even if it equals the last one seen.
    forEachProxy(root, [](TMemProxyBasic* proxy) { proxy->process(nullptr, 0, 1); });
    return S_OK;
}

LONG StdIMemAPI::MAPI_ignoreIntermediateChanges() const { return m_ignoreIntermediate.load() ? 1 : 0; }

LONG StdIMemAPI::MAPI_setIgnoreIntermediateChanges(bool ignore) const
{
    m_ignoreIntermediate = ignore;
    return S_OK;
}

// Two calls in one: with announce it sets the flag, which nothing here resets; without, it asks,
// and E_FAIL means not closing down.
LONG StdIMemAPI::MAPI_closingDown(bool announce) const
{
    if (announce) {
        m_closingDown = true;
        return S_OK;
    }
    return m_closingDown.load() ? S_OK : E_FAIL;
}

QObject* StdIMemAPI::MAPI_qself() const { return m_qself; }
unsigned StdIMemAPI::MAPI_online() const { return m_online.load(); }

LONG StdIMemAPI::MAPI_setOnline(unsigned online)
{
    m_online = online;
    return S_OK;
}

LONG StdIMemAPI::MAPI_registerObserver(TMemProxyBasic* proxy, unsigned address, TObserverProxy* observer)
{
    // The registry is null before initialize() and after terminate(), so registering then fails.
    if (!proxy || !m_observers)
        return E_FAIL;
    m_observers->add(proxy, address, observer);
    return S_OK;
}

LONG StdIMemAPI::MAPI_unregisterObserver(TMemProxyBasic* proxy, unsigned address)
{
    if (!proxy || !m_observers)
        return E_FAIL;
    m_observers->remove(proxy, address);
    return S_OK;
}

TObserverProxy* StdIMemAPI::MAPI_findObserver(unsigned address, LONG* err) const
{
    if (err)
        *err = 0;
    // Null covers both an address without an observer and a missing registry; err is 0 in either
    // case.
    return m_observers ? m_observers->find(address) : nullptr;
}

LONG StdIMemAPI::MAPI_lock(bool take) const
{
    if (take)
        m_lock.lock();
    else
        m_lock.unlock();
    return S_OK;
}

// Mind the sense: 0 means the lock was taken, 1 that another thread holds it. A success must be
// paired with MAPI_lock(false).
LONG StdIMemAPI::MAPI_tryLock() const { return m_lock.tryLock() ? 0 : 1; }

LONG StdIMemAPI::MAPI_suspendNotifications(bool suspend) const
{
    if (m_observers)
        m_observers->suspend(suspend);
    return S_OK;
}

// Returns 1 unless this thread is inside a ProxyWriteScope, that is, while no proxy is writing its
// own value.
LONG StdIMemAPI::MAPI_blocked() const { return tl_proxyWrites == 0 ? 1 : 0; }

LONG StdIMemAPI::MAPI_setWorkspace(QMdiArea* workspace)
{
    m_workspace = workspace;
    return S_OK;
}

QMdiArea* StdIMemAPI::MAPI_workspace(LONG* err) const
{
    if (err)
        *err = 0;
    return m_workspace;
}

IClientServices* StdIMemAPI::MAPI_cs() const { return m_cs; }
IPrefsQuery* StdIMemAPI::MAPI_prefs() const { return m_prefs; }

// No blinking controls, input patches, meters or time code on this device.
QTimer* StdIMemAPI::MAPI_blinkingTimer(bool*, LONG* err) const
{
    if (err)
        *err = E_NOTIMPL;
    return nullptr;
}

int StdIMemAPI::MAPI_getKQ310FromInpatch(short, short, short, bool*, TSingleBaseAddress*, LONG* err)
{
    if (err)
        *err = E_NOTIMPL;
    return 0;
}

LONG StdIMemAPI::MAPI_setKQ310FromInpatch(short, short, short, int) { return E_NOTIMPL; }
LONG StdIMemAPI::MAPI_reqMeterData(bool, TMemProxyBasic*, short, short, short) const { return E_NOTIMPL; }

const unsigned short* StdIMemAPI::MAPI_meterTable(int, int& size, LONG* err) const
{
    size = 0;
    if (err)
        *err = E_NOTIMPL;
    return nullptr;
}

LONG StdIMemAPI::MAPI_reqTimeCodeCounter(bool, TMemProxyBasic*) const { return E_NOTIMPL; }

CSimpleNotifier* StdIMemAPI::MAPI_fsNotifier(LONG* err) const
{
    if (err)
        *err = E_NOTIMPL;
    return nullptr;
}

LONG StdIMemAPI::MAPI_signalSlot(const char* signal, QObject* receiver, const char* slot, bool connect) const
{
    if (!m_qself || !receiver || !signal || !slot)
        return E_FAIL;
    // A direct connection runs the slot in the emitting thread, before the emit returns.
    const bool done = connect ? bool(QObject::connect(m_qself, signal, receiver, slot, Qt::DirectConnection))
                              : QObject::disconnect(m_qself, signal, receiver, slot);
    return done ? S_OK : E_FAIL;
}

LONG StdIMemAPI::MAPI_slotSignal(const char* slot, QObject* sender, const char* signal, bool connect) const
{
    if (!m_qself || !sender || !signal || !slot)
        return E_FAIL;
    const bool done = connect ? bool(QObject::connect(sender, signal, m_qself, slot, Qt::DirectConnection))
                              : QObject::disconnect(sender, signal, m_qself, slot);
    return done ? S_OK : E_FAIL;
}

LONG StdIMemAPI::MAPI_serviceFrequentTasks()
{
    // Delivers the waiting alerts now instead of when their event arrives; that event then finds
    // an empty list.
    if (m_observers && NS_Utilities::mainThreadRunning())
        m_observers->deliverPending();
    return S_OK;
}

LONG StdIMemAPI::MAPI_suspended() const { return m_observers ? m_observers->suspendDepth() : 0; }

LONG StdIMemAPI::initialize()
{
    // A second call keeps the existing registry and its registrations.
    if (!m_observers)
        m_observers = std::make_unique<ObserverRegistry>();
    return S_OK;
}

LONG StdIMemAPI::terminate()
{
    // The task goes first, because its alerts reach the registry through queueAlert(); the
    // registry may be destroyed only once that thread has ended.
    if (m_task)
        stopTask(10000);
    if (m_observers) {
        // Proxies can outlive the server, so they must lose their pointer to it before the
        // registry goes.
        m_observers->detachAll();
        m_observers.reset();
    }
    return S_OK;
}

void StdIMemAPI::stopTask(unsigned long waitMs)
{
    MemAPITask* task = m_task;
    if (!task)
        return;
    task->requestTermination();
    if (!task->wait(waitMs)) {
        // Last resort: the thread ignored its termination request.
        task->terminate();
        // QThread::terminate() may return before the thread has ended, and a running QThread must
        // not be deleted.
        task->wait();
    }
    // The server owns the task: it is deleted here, and the pointer is cleared so that a second
    // stop does nothing.
    m_task = nullptr;
    delete task;
}

void StdIMemAPI::queueAlert(unsigned address)
{
    if (m_observers)
        m_observers->queue(address);
}

// The proxy given as except is left out, so a control that wrote a value is not called back for
// it.
void StdIMemAPI::notifyObservers(unsigned address, const TMemProxyBasic* except)
{
    if (m_observers)
        m_observers->notify(address, except);
}

void StdIMemAPI::updateAllObservers()
{
    if (m_observers)
        m_observers->notifyAll();
}
