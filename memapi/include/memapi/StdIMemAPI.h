#pragma once
// The standard implementation of the memory-API interface, the base of the server: the recursive
// memory lock, the published object, the notification task, the port object, preferences and
// client services, the workspace, the observer registry with its delivery on the GUI thread, and
// the state flags. The server implements the slots left pure here.

#include "interfaces/IMemAPI.h"
#include "memapi/MemoryLock.h"

#include <atomic>
#include <memory>

class ObserverRegistry;

class StdIMemAPI : public IMemAPI {
public:
    StdIMemAPI();
    ~StdIMemAPI() override;

    LONG MAPI_stringList(int list, QStringList* out) const override;
    LONG MAPI_translateErrorCode(LONG code, QString* text) override;
    // Refreshes every proxy at or below `root`.
    LONG MAPI_forceRecursiveUpdate(QWidget* root) override;
    LONG MAPI_associateEditor(short hi, short lo, short mid, int index, const QUuid& editor, int window) override;
    LONG MAPI_getAssociatedEditor(short hi, short lo, short mid, int index, QUuid& editor, int& window) override;
    LONG MAPI_registerWindowControl(const char* name, const QUuid& editor, int window) override;
    LONG MAPI_sendWindowControl(const char* name, unsigned short command) override;
    LONG MAPI_performUndoRedo(bool redo) override;
    LONG MAPI_save4undo(TMemProxy* proxy) override;
    LONG MAPI_pushUndoObject(QBuffer* object) override;
    LONG MAPI_flushUndoBuffers() override;
    LONG MAPI_ignoreIntermediateChanges() const override;
    LONG MAPI_setIgnoreIntermediateChanges(bool ignore) const override;
    LONG MAPI_closingDown(bool announce) const override;
    QObject* MAPI_qself() const override;
    unsigned MAPI_online() const override;
    LONG MAPI_setOnline(unsigned online) override;
    LONG MAPI_registerObserver(TMemProxyBasic* proxy, unsigned address, TObserverProxy* observer) override;
    LONG MAPI_unregisterObserver(TMemProxyBasic* proxy, unsigned address) override;
    TObserverProxy* MAPI_findObserver(unsigned address, LONG* err) const override;
    LONG MAPI_lock(bool take) const override;
    LONG MAPI_tryLock() const override;
    // Suspending holds back the delivery of alerted addresses until as many resumes followed.
    LONG MAPI_suspendNotifications(bool suspend) const override;
    LONG MAPI_blocked() const override;
    LONG MAPI_setWorkspace(QMdiArea* workspace) override;
    QMdiArea* MAPI_workspace(LONG* err) const override;
    IClientServices* MAPI_cs() const override;
    IPrefsQuery* MAPI_prefs() const override;
    QTimer* MAPI_blinkingTimer(bool* on, LONG* err) const override;
    LONG MAPI_signalSlot(const char* signal, QObject* receiver, const char* slot, bool connect) const override;
    LONG MAPI_slotSignal(const char* slot, QObject* sender, const char* signal, bool connect) const override;
    // Delivers the alerted addresses now when called on the GUI thread.
    LONG MAPI_serviceFrequentTasks() override;
    int MAPI_getKQ310FromInpatch(short hi, short lo, short mid, bool* found, TSingleBaseAddress* base,
                                 LONG* err) override;
    LONG MAPI_setKQ310FromInpatch(short hi, short lo, short mid, int value) override;
    LONG MAPI_reqMeterData(bool on, TMemProxyBasic* proxy, short hi, short lo, short mid) const override;
    const unsigned short* MAPI_meterTable(int table, int& size, LONG* err) const override;
    LONG MAPI_reqTimeCodeCounter(bool on, TMemProxyBasic* proxy) const override;
    CSimpleNotifier* MAPI_fsNotifier(LONG* err) const override;
    // The depth of suspended notifications.
    LONG MAPI_suspended() const override;
    // Makes the delivery of alerts (on the GUI thread); once after construction.
    LONG initialize() override;
    // Ends the task if it still runs, drops undelivered alerts and detaches every registered
    // proxy; once at teardown.
    LONG terminate() override;

    // Queues an address (MAPI_addressKey) for its observers; they are refreshed on the GUI thread.
    // Any thread.
    void queueAlert(unsigned address);
    // Refreshes the observers of an address at once, except `except`; on the GUI thread.
    void notifyObservers(unsigned address, const TMemProxyBasic* except);
    // Refreshes every registered observer; on the GUI thread.
    void updateAllObservers();

    // While one lives on a thread, MAPI_blocked answers 0 there: a bound control writes, and it
    // refreshes the other observers of its address itself.
    class ProxyWriteScope {
    public:
        ProxyWriteScope();
        ~ProxyWriteScope();
        ProxyWriteScope(const ProxyWriteScope&) = delete;
        ProxyWriteScope& operator=(const ProxyWriteScope&) = delete;
    };

protected:
    MemoryLock& memoryLock() const { return m_lock; }
    void setPublishedObject(QObject* object) { m_qself = object; }
    MemAPITask* task() const { return m_task; }
    void setTask(MemAPITask* task) { m_task = task; }
    // Ends the task (wakes it, waits up to `waitMs`, terminates it when it still runs) and deletes it.
    void stopTask(unsigned long waitMs);
    TMIDIProxyInOut* mainPort() const { return m_port0; }
    void setMainPort(TMIDIProxyInOut* port) { m_port0 = port; }
    void setPrefs(IPrefsQuery* prefs) { m_prefs = prefs; }
    void setClientServices(IClientServices* services) { m_cs = services; }

private:
    mutable MemoryLock m_lock;
    QObject* m_qself = nullptr;
    MemAPITask* m_task = nullptr;
    TMIDIProxyInOut* m_port0 = nullptr;
    IPrefsQuery* m_prefs = nullptr;
    IClientServices* m_cs = nullptr;
    QMdiArea* m_workspace = nullptr;
    std::unique_ptr<ObserverRegistry> m_observers;
    mutable std::atomic<bool> m_closingDown{false};
    mutable std::atomic<bool> m_ignoreIntermediate{false};
    std::atomic<unsigned> m_online{0};
};
