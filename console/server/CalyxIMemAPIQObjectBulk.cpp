// Bulk requests with their retry, the identity check before a user-voice dump, the pacing of
// outgoing dumps, and how progress, completion and errors reach the dialogs.

#include "CalyxIMemAPIQObject.h"

#include "CalyxIMemAPI.h"
#include "CustomBulkTimerThread.h"
#include "FacadeEvents.h"
#include "ServerLockGuard.h"
#include "HostProperties.h"

#include "interfaces/IPrefsQuery.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "tq5host/IMPPropertyStore.h"
#include "utilities/NS_Utilities.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVariant>


namespace {

// The user bank of the last user-voice request, asked for again by its retry.
int lastRequestedUserBank = 0;

// Set while this thread runs the memory's bulk timer, which holds the memory's bulk lock.
thread_local bool insideBulkTick = false;

} // namespace

int CalyxIMemAPIQObject::transmitInterval() const
{
    // The preference is read anew on each call, so a change takes effect with the next transfer. A
    // stored -5 gives 0, and a value that is no number gives 0 too.
    IPrefsQuery* prefs = m_server ? m_server->MAPI_prefs() : nullptr;
    if (!prefs)
        return kDefaultInterval;
    return qMax(0, prefs->GetPref(kPrefDumpTransmitInterval).toInt());
}

int CalyxIMemAPIQObject::requestState() const
{
    QMutexLocker locker(&m_mutex);
    return m_requestState;
}

int CalyxIMemAPIQObject::identityState() const
{
    QMutexLocker locker(&m_mutex);
    return m_identityState;
}

void CalyxIMemAPIQObject::switchThru(bool off)
{
    IPrefsQuery* prefs = m_server ? m_server->MAPI_prefs() : nullptr;
    if (!prefs || !m_server->memory())
        return;
    IMPPropertyStore* store = nullptr;
    if (FAILED(prefs->GetHostProperties(&store)) || !store)
        return;
    {
        // The inner block ends the wrapper before the store it was built on is released below.
        HostProperties host(store);
        m_server->memory()->turnOffThruPort(&host, off);
    }
    store->Release();
}

void CalyxIMemAPIQObject::request(Request kind, int bank)
{
    if (!m_server)
        return;
    switchThru(true);
    int state = 0;
    {
        QMutexLocker locker(&m_mutex);
        state = m_requestState;
        // The state flips between 0 and 1: the first request finds 0 and becomes the attempt that
        // may be repeated, the repeat finds 1 and sets 0 again. After it the next request counts
        // as a first one.
        m_requestState = state == 0 ? 1 : 0;
    }
    const bool retry = state != 0;
    // Kept only for a first attempt, since a retry passes -1 as its bank. For example,
    // requestUserVoiceBulk(2) stores 2, and 4000 ms later the time-out asks for bank 2 again.
    if (kind == Request::UserVoice && !retry)
        lastRequestedUserBank = bank;
    // A retry hands the memory -1 in place of an interval.
    const int interval = retry ? -1 : transmitInterval();
    {
        ServerLockGuard guard(m_server);
        CSynthMemory* memory = m_server->memory();
        if (!memory)
            return;
        switch (kind) {
        case Request::Multi: memory->requestMultiBulk(this, interval); break;
        case Request::PresetVoice: memory->requestPresetVoiceBulk(this, interval); break;
        case Request::UserVoice: memory->requestUserVoiceBulk(lastRequestedUserBank, this, interval); break;
        }
    }
    // The old slot has to go first, or one time-out would also repeat an earlier request, perhaps
    // of another kind.
    disconnect(m_requestRetryTimer, &QTimer::timeout, this, nullptr);
    if (retry) {
        // The device did not answer twice: the transfer has ended for the host, whose thru
        // comes back; a dump that still arrives is taken all the same.
        connect(m_requestRetryTimer, &QTimer::timeout, this, [this] { switchThru(false); },
                Qt::DirectConnection);
        startTimer(m_requestRetryTimer, kRequestTimeOut);
        return;
    }
    switch (kind) {
    case Request::Multi:
        connect(m_requestRetryTimer, &QTimer::timeout, this, &CalyxIMemAPIQObject::requestMultiBulk);
        break;
    case Request::PresetVoice:
        connect(m_requestRetryTimer, &QTimer::timeout, this, &CalyxIMemAPIQObject::requestPresetVoiceBulk);
        break;
    case Request::UserVoice:
        connect(m_requestRetryTimer, &QTimer::timeout, this, &CalyxIMemAPIQObject::specialBulkRequestTimeOuted);
        break;
    }
    // When this runs out, the connected slot enters request() again, now as the retry. onRcvBulk
    // and stopBulkRequest prevent that by stopping the timer and removing the connection.
    startTimer(m_requestRetryTimer, kRequestTimeOut);
}

void CalyxIMemAPIQObject::requestMultiBulk()
{
    request(Request::Multi, 0);
}

void CalyxIMemAPIQObject::requestPresetVoiceBulk()
{
    request(Request::PresetVoice, 0);
}

void CalyxIMemAPIQObject::requestUserVoiceBulk(int bank)
{
    request(Request::UserVoice, bank);
}

void CalyxIMemAPIQObject::specialBulkRequestTimeOuted()
{
    // The -1 is not used as a bank while a retry is due; request() takes the remembered one.
    requestUserVoiceBulk(-1);
}

void CalyxIMemAPIQObject::onRcvBulk()
{
    // Data has arrived, so no retry is due and the next request starts as a first attempt. The
    // thru stays off until the transfer completes, fails or is stopped.
    stopTimer(m_requestRetryTimer);
    {
        QMutexLocker locker(&m_mutex);
        m_requestState = 0;
    }
    disconnect(m_requestRetryTimer, &QTimer::timeout, this, nullptr);
}

void CalyxIMemAPIQObject::onRcvProgressChanged(int percent)
{
    emit bulkProgressChanged(percent);
    if (percent < 100 || !m_server)
        return;
    // Listeners get the percentage on the calling thread, but the completion work changes the
    // document and refreshes the observers, so it is moved to the GUI thread.
    if (NS_Utilities::mainThreadRunning())
        onReceiveCompleted();
    else
        QCoreApplication::postEvent(this, new PlainFacadeEvent(CustomEventIds::kReceiveCompleted));
}

void CalyxIMemAPIQObject::onReceiveCompleted()
{
    if (!m_server)
        return;
    IPrefsQuery* prefs = m_server->MAPI_prefs();
    {
        ServerLockGuard guard(m_server);
        CSynthMemory* memory = m_server->memory();
        if (prefs && memory && memory->voiceMap())
            prefs->SetPref(kPrefPresetVoicesStored, QVariant(memory->voiceMap()->presetVoicesStored() ? 1 : 0));
    }
    // The first flag belongs to the document base, the second to this object and its onDirty
    // signal. Both are set after the server lock is released, as stopBulkRequest and NotifyAll
    // below take that lock themselves.
    DSL_setDocumentDirty(true);
    setDocDirty(true);
    stopBulkRequest();
    NotifyAll();
}

// An error ends the receive for the host: its thru comes back at once.
void CalyxIMemAPIQObject::OnRcvErrorOccured(int code)
{
    switchThru(false);
    emit bulkRcvErrorOccurred(code);
}

void CalyxIMemAPIQObject::sendMultiBulk()
{
    if (!m_server)
        return;
    // No percentage equals -1, so the first progress report of this dump passes the duplicate test
    // even if the last dump ended on the same value.
    m_lastSendProgress = -1;
    {
        ServerLockGuard guard(m_server);
        if (!m_server->memory())
            return;
        m_server->memory()->sendMultiBulk(this);
    }
    // 0 is below kTimerPacingLimit, so a multi dump is paced by the thread whatever the preference
    // says.
    m_transmitInterval = 0;
    scheduleNextMessage();
}

void CalyxIMemAPIQObject::sendUserVoiceBulk(int bank)
{
    if (!m_server)
        return;
    int state = 0;
    {
        QMutexLocker locker(&m_mutex);
        state = m_identityState;
        if (state == 0) {
            // A second call while the check waits replaces the bank, so the dump that follows
            // sends the bank asked for last.
            m_identityBank = bank;
            m_identityWaiting = true;
        }
    }
    if (state == 0) {
        {
            ServerLockGuard guard(m_server);
            if (m_server->memory())
                m_server->memory()->requestIdentity(this);
        }
        // Once, however often a dump is asked for before the check ends.
        connect(this, &CalyxIMemAPIQObject::identityReplyChecked, this, &CalyxIMemAPIQObject::sendUserVoiceBulk,
                static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::UniqueConnection));
        // Nothing has been dumped yet. A reply or this time-out sets the state and emits
        // identityReplyChecked, which calls this method again, and that second pass gets beyond
        // the check.
        startTimer(m_identityTimer, kIdentityTimeOut);
        return;
    }
    const int configured = transmitInterval();
    // After a time-out a preference of 5 becomes 15, while 30 stays 30. After a reply 5 stays 5.
    m_transmitInterval = state == kIdentityTimedOut ? qMax(configured, kUnansweredInterval) : configured;
    {
        QMutexLocker locker(&m_mutex);
        // The result of a check serves one dump; the next one finds 0 and asks the device again.
        m_identityState = 0;
    }
    disconnect(this, &CalyxIMemAPIQObject::identityReplyChecked, nullptr, nullptr);
    m_lastSendProgress = -1;
    {
        ServerLockGuard guard(m_server);
        if (!m_server->memory())
            return;
        m_server->memory()->sendUserVoiceBulk(bank, this);
    }
    scheduleNextMessage();
}

void CalyxIMemAPIQObject::onRcvIdentityReply()
{
    endIdentityCheck(kIdentityReplied);
}

void CalyxIMemAPIQObject::identityReplyTimeOut()
{
    endIdentityCheck(kIdentityTimedOut);
}

// A reply that comes when no check waits (after the time-out) is not taken for the next dump.
void CalyxIMemAPIQObject::endIdentityCheck(int state)
{
    int bank = 0;
    {
        QMutexLocker locker(&m_mutex);
        // The reply and the time-out can come from different threads. Whichever takes the waiting
        // flag first decides the state, and the other returns here.
        if (!m_identityWaiting)
            return;
        m_identityWaiting = false;
        m_identityState = state;
        bank = m_identityBank;
    }
    // After a time-out the single-shot timer has already run out, so only a reply needs to stop
    // it.
    if (state == kIdentityReplied)
        stopTimer(m_identityTimer);
    // Emitted with the mutex free, because the directly connected sendUserVoiceBulk locks it at
    // once.
    emit identityReplyChecked(bank);
}

void CalyxIMemAPIQObject::scheduleNextMessage()
{
    // An interval of 19 goes to the thread and 20 to the timer. The flag is set before either
    // starts, since the ticks read it to decide who goes on.
    if (m_transmitInterval < kTimerPacingLimit) {
        m_threadPacingActive = true;
        m_pacingThread->startPacing(m_transmitInterval);
    } else {
        m_threadPacingActive = false;
        startTimer(m_bulkSendTimer, m_transmitInterval);
    }
}

bool CalyxIMemAPIQObject::tickMemory()
{
    if (!m_server)
        return false;
    ServerLockGuard guard(m_server);
    CSynthMemory* memory = m_server->memory();
    if (!memory)
        return false;
    // While this is set, a stop called from within the tick, as at 100 %, is only noted in
    // m_stopAfterTick; carried out at once it would need the bulk lock this thread already holds.
    insideBulkTick = true;
    const bool more = memory->bulkTimer();
    insideBulkTick = false;
    if (m_stopAfterTick.exchange(false))
        memory->stopBulkRequest();
    return more;
}

bool CalyxIMemAPIQObject::pacingTick()
{
    const bool more = tickMemory();
    // The dump changed to timer pacing while the thread was ticking: the timer takes over the
    // remaining messages, and false ends the thread's turn.
    if (more && !m_threadPacingActive) {
        scheduleNextMessage();
        return false;
    }
    return more && m_threadPacingActive;
}

void CalyxIMemAPIQObject::bulkTimer()
{
    // The timer fires once, so it is armed again after each message for as long as some remain.
    // The wait therefore begins after the message was handled and does not include the time that
    // took.
    const bool more = tickMemory();
    if (more && !m_threadPacingActive)
        scheduleNextMessage();
    else if (!more && m_threadPacingActive)
        m_pacingThread->stopPacing();
}

// A dump ends at 100 %: its requests stop and the host's thru comes back. A thread-paced dump's
// progress goes to the GUI thread as a percentage like any other, so the dialogs close on 100.
void CalyxIMemAPIQObject::onSendProgressChanged(int percent, int)
{
    // Storing and comparing in one atomic step lets a repeated percentage through only once: 40,
    // 40, 41 is reported as 40, 41.
    if (m_lastSendProgress.exchange(percent) == percent)
        return;
    if (percent == 100)
        stopBulkRequest();
    // Thread-paced progress is queued because the tick that reports it runs on the pacing thread.
    if (m_threadPacingActive)
        QCoreApplication::postEvent(this, new CustomProgressChangeEvent(percent));
    else
        emit bulkProgressChanged(percent);
}

void CalyxIMemAPIQObject::stopMemoryBulk()
{
    // The mark is per thread, so a stop from another thread during a tick does not take this path
    // but goes on to the server lock.
    if (insideBulkTick) {
        m_stopAfterTick = true;
        return;
    }
    if (!m_server)
        return;
    ServerLockGuard guard(m_server);
    if (m_server->memory())
        m_server->memory()->stopBulkRequest();
}

void CalyxIMemAPIQObject::stopBulkRequest()
{
    {
        QMutexLocker locker(&m_mutex);
        // Cleared before the timers stop, so a reply or time-out already under way finds no
        // waiting check and starts no dump.
        m_identityState = 0;
        m_identityWaiting = false;
        m_requestState = 0;
    }
    stopTimer(m_identityTimer);
    disconnect(this, &CalyxIMemAPIQObject::identityReplyChecked, nullptr, nullptr);
    stopTimer(m_requestRetryTimer);
    // The retry slot is removed as well as the timer stopped, so a later start cannot repeat the
    // abandoned request.
    disconnect(m_requestRetryTimer, &QTimer::timeout, this, nullptr);
    stopMemoryBulk();
    // The thru comes back last, after the memory was told to stop or, inside a tick, the stop was
    // noted for its end.
    switchThru(false);
}

void CalyxIMemAPIQObject::cancelBulkReceive()
{
    stopBulkRequest();
}
