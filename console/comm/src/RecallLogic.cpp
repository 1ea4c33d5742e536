/*
 * Carries out uploads and downloads as a queue of feature jobs, one at a time. start() fills the
 * queue; a download begins its first job there, while an upload first asks for the device's
 * identity. After that timeOut() drives the recall, called by the step timer, the pacer thread and
 * identityReplyChecked, and progressStep() sets m_nextDue when a job is done. finish() clears the
 * state and wakes a waiting start(). Locks are taken in the order server lock, m_identityMutex,
 * m_queueMutex, m_sinkMutex; the server lock and m_queueMutex are also taken again by a thread
 * that already holds them.
 */
#include "comm/RecallLogic.h"

#include "comm/CustomRecallTimerThread.h"
#include "comm/IRecallMemory.h"
#include "comm/IRecallServer.h"
#include "comm/recall_current_voice.h"
#include "comm/recall_footer.h"
#include "comm/recall_header.h"
#include "comm/recall_includefeature.h"
#include "comm/recall_multi.h"
#include "comm/recall_voice_bank.h"

#include "QtRecallTimer.h"
#include "RecallEvents.h"

#include "tq5host/IMPProgressSink.h"
#include "utilities/NS_Utilities.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <iterator>

// Shared by all RecallLogic objects and read by the jobs in requestExtra(). True selects the
// special request form; the first unanswered special request sets it to false until the next
// start().
std::atomic<bool> RecallLogic::specialRequest{false};

namespace {

// Bit i of a feature mask selects entry i.
const char* const kFeatureNames[] = {"Multi", "Normal User 1", "Normal User 2", "Normal User 3", "Drum User"};
// The job that a voice map may offer for all user banks at once.
const char* const kAllBanksName = "Normal User 1 + 2 + 3 + Drum User";
// A download of the job with this name() marks the current buffer as changed; other jobs mark the
// document.
const char* const kCurrentName = "Current";

// The leading 1 and 2 are the codes that Qt's SLOT() and SIGNAL() macros put before a signature.
const char* const kFacadeSlot = "1OnRecallComplete(bool,bool,bool)";
const char* const kCompleteSignal = "2recallComplete(bool,bool,bool)";

// Events that belong to one recall and mean nothing once it has ended.
class RecallEvent {
public:
    explicit RecallEvent(uint64_t recall) : recall(recall) {}
    virtual ~RecallEvent() = default;
    const uint64_t recall;
};

// Adds the recall's number to an event type. customEvent() finds it by a cast from QEvent to
// RecallEvent and drops the event when another recall, or none, is running.
template <class E>
class Numbered : public E, public RecallEvent {
public:
    template <class... A>
    explicit Numbered(uint64_t recall, A&&... args) : E(std::forward<A>(args)...), RecallEvent(recall) {}
};

} // namespace

// The server's memory lock for the calls of this recall into the memory object; nothing when
// no server is known.
class RecallLogic::ServerLock {
public:
    explicit ServerLock(IRecallServer* api) : m_api(api)
    {
        if (m_api)
            m_api->MAPI_lock();
    }
    ~ServerLock()
    {
        if (m_api)
            m_api->MAPI_unlock();
    }
    ServerLock(const ServerLock&) = delete;
    ServerLock& operator=(const ServerLock&) = delete;

private:
    IRecallServer* m_api;
};

RecallLogic::RecallLogic()
    : QObject(nullptr)
{
    // Made on the host's thread, which runs no event loop: the timers and posted events run on
    // the GUI thread.
    if (QCoreApplication* app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
    m_timerFactory = [](QObject* parent, std::function<void()> timeout) -> std::unique_ptr<IRecallTimer> {
        return std::make_unique<QtRecallTimer>(parent, std::move(timeout));
    };
    makeTimers();
    m_pacer = std::make_unique<CustomRecallTimerThread>(this, 0);
    // Direct, so timeOut() runs inside the emit, on the emitting thread and under the server lock
    // that it already holds.
    connect(this, &RecallLogic::identityReplyChecked, this, &RecallLogic::timeOut, Qt::DirectConnection);
}

RecallLogic::~RecallLogic()
{
    abort();
    // The pacer may be waiting for the server's lock inside timeOut().
    const int depth = m_api ? m_api->releaseLock() : 0;
    // Destroying the pacer waits for its thread, so it happens while the members that timeOut()
    // uses still exist.
    m_pacer.reset();
    if (m_api)
        m_api->restoreLock(depth);
}

// Replaces all three timers at once, so call it before start(): a posted stop event carries a
// plain pointer to its timer.
void RecallLogic::setTimerFactory(RecallTimerFactory factory)
{
    m_timerFactory = std::move(factory);
    makeTimers();
}

void RecallLogic::makeTimers()
{
    m_stepTimer = m_timerFactory(this, [this] { timeOut(); });
    m_specialTimer = m_timerFactory(this, [this] { specialBulkRequestTimeouted(); });
    m_identityTimer = m_timerFactory(this, [this] { identityReplyTimeOut(); });
}

// Builds the job list on the first start and keeps it for later ones; only m_lastPercent is reset
// each time. Banks are numbered from 0 until bulkOutName() returns false.
void RecallLogic::createFeatures(IRecallMemory* memory)
{
    QMutexLocker queue(&m_queueMutex);
    m_lastPercent = 0;
    if (!m_features.empty())
        return;
    m_features.push_back(std::make_unique<recall_multi>());
    m_features.push_back(std::make_unique<recall_current_voice>());
    QString name;
    for (int bank = 0; memory && memory->bulkOutName(bank, &name); ++bank)
        m_features.push_back(std::make_unique<recall_voice_bank>(bank, name));
    auto header = std::make_unique<recall_header>();
    auto footer = std::make_unique<recall_footer>();
    // The include job works with plain pointers to header and footer, so all three go into
    // m_features and live equally long.
    auto include = std::make_unique<recall_includefeature>(header.get(), footer.get());
    m_include = include.get();
    m_features.push_back(std::move(header));
    m_features.push_back(std::move(footer));
    m_features.push_back(std::move(include));
}

recall_feature* RecallLogic::findFeature(const QString& name) const
{
    QMutexLocker queue(&m_queueMutex);
    for (const auto& job : m_features)
        if (job->featureName() == name)
            return job.get();
    return nullptr;
}

// The entries after "All" follow the mask bits: entry 1 is bit 0, entry 2 is bit 1 and so on.
QString RecallLogic::featureListText()
{
    QMutexLocker queue(&m_queueMutex);
    if (m_featureListText.isEmpty()) {
        m_featureListText = QStringLiteral("All");
        for (const char* name : kFeatureNames)
            m_featureListText += QLatin1Char(';') + QLatin1String(name);
    }
    return m_featureListText;
}

bool RecallLogic::isRunning() const
{
    QMutexLocker queue(&m_queueMutex);
    return m_memory != nullptr;
}

int RecallLogic::pacingInterval() const
{
    QMutexLocker queue(&m_queueMutex);
    return m_interval;
}

// Returns false when there is no server or memory object. True means that the recall was begun,
// not that it succeeded: the outcome goes to the sink and to recallComplete. If an application
// object exists and mainThreadRunning() is false, the call blocks until finish() has run.
bool RecallLogic::start(long featureMask, IRecallServer* api, bool upload, IMPProgressSink* sink, int interval)
{
    m_api = api;
    if (!api)
        return false;
    IRecallMemory* memory = nullptr;
    {
        ServerLock lock(api);
        memory = api->recallMemory();
    }
    // Without a memory object no job would ever report, and a waiting caller would never return.
    if (!memory)
        return false;
    createFeatures(memory);
    abort();

    // Must follow abort(), because the finish() of a recall still running makes the same call with
    // false.
    api->MAPI_slotSignal(kFacadeSlot, this, kCompleteSignal, true);
    uint64_t recall = 0;
    {
        ServerLock lock(api);
        QMutexLocker queue(&m_queueMutex);
        m_completionText = upload ? tr("Completed upload of ") : tr("Completed download of ");
        QStringList names;
        // Mask 5, for example, has bits 0 and 2 set and selects "Multi" and "Normal User 2". Mask
        // 0 stands for everything.
        if (featureMask != 0) {
            for (int bit = 0; bit < int(std::size(kFeatureNames)); ++bit)
                if (featureMask & (1L << bit))
                    names << QLatin1String(kFeatureNames[bit]);
        } else if (findFeature(QLatin1String(kAllBanksName))) {
            names << QLatin1String(kFeatureNames[0]) << QLatin1String(kAllBanksName);
        } else {
            // A voice map without the joined job: "All" still means every feature.
            for (const char* name : kFeatureNames)
                names << QLatin1String(name);
        }
        QList<recall_feature*> side;
        QStringList queued;
        m_total = 0;
        for (const QString& name : names) {
            recall_feature* job = findFeature(name);
            if (!job)
                continue;
            // On upload these features are not queued one by one: m_include sends them together as
            // a single job at the end of the queue.
            if (upload && job->goesIntoMultiple()) {
                side.append(job);
            } else {
                m_jobQueue.push_back(job);
                queued << job->name();
            }
            // Counts features rather than queue entries, so each feature inside the include job
            // has its own share of the progress. Names without a job are not counted.
            ++m_total;
        }
        // The joined features are sent last and so are named last.
        if (featureMask != 0) {
            for (recall_feature* job : side)
                queued << job->name();
            m_completionText += queued.join(QStringLiteral(", "));
        } else {
            m_completionText += QStringLiteral("All");
        }
        if (!side.isEmpty() && m_include) {
            m_include->setFeatures(side);
            m_jobQueue.push_back(m_include);
        }
        {
            QMutexLocker guard(&m_sinkMutex);
            m_sink = sink;
        }
        m_started = 0;
        m_memory = memory;
        m_uploading = upload;
        m_interval = m_configuredInterval = std::max(interval, 0);
        // Every recall tries the special request form first, even if the one before had to give it
        // up.
        specialRequest = true;
        recall = ++m_recall;

        if (upload) {
            // The first upload job waits for the identity reply or its time-out. Either one leads
            // to timeOut(), which finds m_nextDue set and starts the job.
            postForRecall(new Numbered<IdentityRequestEvent>(recall));
            m_nextDue = true;
        } else {
            // With an empty queue this call already finishes the recall. The event posted next is
            // then dropped by customEvent(), and the wait below ends at once.
            runNextJob(m_interval);
            postForRecall(new Numbered<TimerStartEvent>(recall, kReceiveTimeOut));
        }
    }

    if (QCoreApplication::instance() && !NS_Utilities::mainThreadRunning()) {
        // The caller may hold the server's lock, which the thread delivering the device's MIDI
        // and the GUI thread's timers need: it is let go for the wait.
        const int depth = api->releaseLock();
        {
            QMutexLocker done(&m_doneMutex);
            // Compares numbers instead of waiting for a bare wake-up, so an end that came before
            // the wait is not missed. For recall 3 it waits while m_ended is 2 and goes on at 3.
            while (m_ended < recall)
                m_recallDone.wait(&m_doneMutex);
        }
        api->restoreLock(depth);
    }
    return true;
}

// Starts the front job and returns true. With an empty queue it ends the recall as complete and
// returns false; it also returns false when no recall is running.
bool RecallLogic::runNextJob(int ms)
{
    ServerLock lock(m_api);
    bool uploading = false;
    bool docDirty = false;
    bool currentBufferDirty = false;
    QString completion;
    {
        QMutexLocker queue(&m_queueMutex);
        if (!m_memory)
            return false;
        if (!m_jobQueue.empty()) {
            recall_feature* job = m_jobQueue.front();
            m_jobQueue.pop_front();
            ++m_started;
            m_progressText = (m_uploading ? tr("Uploading ") : tr("Downloading ")) + job->name();
            m_current = job;
            // A special request needs m_specialTimer, which may only be started on this object's
            // thread, so customEvent() starts the timer and executes the job there.
            if (m_uploading || !specialRequest)
                job->execute(m_memory, m_uploading, this, ms);
            else
                postForRecall(new Numbered<SpecialBulkRequestTimerStartEvent>(m_recall, job));
            // Set when the job starts, not when it ends, so that a download broken off halfway is
            // still announced as a change.
            if (!m_uploading) {
                if (job->name() == QLatin1String(kCurrentName))
                    m_currentBufferDirty = true;
                else
                    m_docDirty = true;
            }
            return true;
        }
        uploading = m_uploading;
        docDirty = m_docDirty;
        currentBufferDirty = m_currentBufferDirty;
        completion = m_completionText;
    }
    // Sink and signal come before finish(), which clears m_sink and takes the facade's connection
    // away. The values were copied because finish() resets the members too.
    reportProgress(100, completion);
    emit recallComplete(uploading, docDirty, currentBufferDirty);
    finish();
    return false;
}

void RecallLogic::onRcvProgressChanged(int percent)
{
    progressStep(percent, 0);
}

void RecallLogic::onSendProgressChanged(int percent, int segment)
{
    progressStep(percent, segment);
}

// Turns the progress of one job into that of the whole recall and, at 100 percent, prepares the
// next job. Reports that arrive after the end are ignored, since m_memory is null then.
void RecallLogic::progressStep(int percent, int segment)
{
    ServerLock lock(m_api);
    QMutexLocker queue(&m_queueMutex);
    if (!m_memory)
        return;
    if (m_current && m_current->advanceTo(segment)) {
        ++m_started;
        m_progressText = (m_uploading ? tr("Uploading ") : tr("Downloading ")) + m_current->name();
    }
    // m_started includes the running job, hence the minus 100. With 5 features and the second one
    // at 50 percent: (2 * 100 + 50 - 100) / 5 = 30.
    const int overall = m_total == 0 ? 100 : std::min(100, (m_started * 100 + percent - 100) / m_total);
    if (overall != m_lastPercent) {
        m_lastPercent = overall;
        reportProgress(overall, m_progressText);
    }
    const bool jobsRemain = !m_jobQueue.empty();
    // Each report during a download restarts the time-out, so only a silence of kReceiveTimeOut
    // fails it, not a long dump.
    if (!m_uploading)
        startStepTimer(percent < 100 || jobsRemain ? kReceiveTimeOut : 0);
    if (percent < 100 || !m_current)
        return;
    // 100 percent here may mean only one part of the include job, which goes on while hasMore() is
    // true.
    if (m_current->isInclude() && m_current->hasMore())
        return;
    stopEngines();
    // Tells the next timeOut() to start a job; without it a download would be reported as timed
    // out.
    m_nextDue = true;
    startStepTimer(!m_uploading && jobsRemain ? kPauseBetweenDownloads : kPauseAfterJob);
}

void RecallLogic::stopEngines()
{
    // The memory object holds its own lock while it paces the engines, and the end of a job is
    // reported from inside: stopping them there would wait for that lock forever.
    if (m_bulkTimerThread == QThread::currentThread())
        m_stopAfterBulkTimer = true;
    else if (m_memory)
        m_memory->stopBulkRequest();
}

// One tick, with three meanings: start the next job when m_nextDue is set, let the engine send its
// next piece during an upload, or otherwise report that a download has gone silent.
void RecallLogic::timeOut()
{
    ServerLock lock(m_api);
    QMutexLocker queue(&m_queueMutex);
    if (!m_memory)
        return;
    const int ms = m_interval;
    if (m_nextDue) {
        m_nextDue = false;
        // False means that finish() has stopped the timers, so none may be started again.
        if (!runNextJob(ms))
            return;
        // An upload is then ticked by the step timer if its interval is at least
        // kTimerPacingLimit, and by the pacer thread if it is shorter.
        if (!m_uploading)
            // Each job of a download has its own time-out, not only the first.
            startStepTimer(kReceiveTimeOut);
        else if (ms >= kTimerPacingLimit)
            startStepTimer(ms);
        else
            m_pacer->startPacing(ms);
        return;
    }
    if (m_uploading) {
        // Kept in a local because the recall may end during bulkTimer(), which sets m_memory to
        // null while the postponed stop still needs the object.
        IRecallMemory* memory = m_memory;
        m_bulkTimerThread = QThread::currentThread();
        const bool more = memory->bulkTimer();
        m_bulkTimerThread = nullptr;
        if (m_stopAfterBulkTimer) {
            m_stopAfterBulkTimer = false;
            memory->stopBulkRequest();
        }
        if (!m_memory)
            return; // aborted while it sent
        // The pacer thread repeats by itself; only the step timer has to be started again. If the
        // job ended during the call, progressStep() has already started the pause, which must not
        // be replaced.
        if (more) {
            if (!m_nextDue && ms >= kTimerPacingLimit)
                startStepTimer(ms);
            return;
        }
        // Only asks for the stop, since this may be the pacer thread itself, which cannot wait for
        // its own end.
        m_pacer->setStop();
        if (!m_nextDue) {
            // The engine had nothing to send, so the job's dump could not be built: nothing
            // reached the device and the recall fails rather than passing for complete.
            memory->stopBulkRequest();
            const QString text = tr("Upload of %1 failed: its dump could not be built!")
                                     .arg(m_current ? m_current->name() : QString());
            queue.unlock();
            reportFailure(text, E_FAIL);
        }
        return;
    }
    queue.unlock();
    reportFailure(tr("Receiving timed out!"), kTimedOutCode);
}

// Code 0 is no error, and errors during an upload are ignored. Any other code ends the download,
// also one without a text here.
void RecallLogic::OnRcvErrorOccured(int code)
{
    if (code == 0)
        return;
    {
        QMutexLocker queue(&m_queueMutex);
        if (!m_memory || m_uploading)
            return;
    }
    const char* text = code == 1 ? "Bulk Data Checksum Error!"
        : code == 2               ? "Bulk Data Byte Count Error!"
        : code == 3               ? "Bulk Data Number Error!"
                                  : "";
    reportFailure(QCoreApplication::translate("@default", text), E_FAIL);
}

// The sink must be told first, because abort() leads to finish(), which sets m_sink to null.
void RecallLogic::reportFailure(const QString& text, int32_t code)
{
    reportProgress(0, text);
    reportEnd(code);
    abort();
}

// Reply and time-out compete for m_identityHandled: the first to set it starts the upload, so the
// first job is not started twice. A reply after the time-out only restores the interval.
void RecallLogic::onRcvIdentityReply()
{
    ServerLock lock(m_api);
    {
        QMutexLocker queue(&m_queueMutex);
        if (!m_memory || !m_uploading)
            return;
    }
    QMutexLocker identity(&m_identityMutex);
    if (m_identityHandled) {
        // A late reply: the device answers after all, so the configured pace is safe.
        QMutexLocker queue(&m_queueMutex);
        m_interval = m_configuredInterval;
        m_pacer->setInterval(m_interval);
        return;
    }
    m_identityHandled = true;
    stopTimer(m_identityTimer.get());
    // Unlocked before the emit, because timeOut() runs inside it and may start a whole job.
    identity.unlock();
    emit identityReplyChecked();
}

void RecallLogic::identityReplyTimeOut()
{
    ServerLock lock(m_api);
    {
        QMutexLocker queue(&m_queueMutex);
        if (!m_memory)
            return;
    }
    QMutexLocker identity(&m_identityMutex);
    if (m_identityHandled)
        return;
    m_identityHandled = true;
    {
        QMutexLocker queue(&m_queueMutex);
        // Only raises the interval: a configured one that is already as long stays as it is.
        if (m_interval < kUnansweredInterval) {
            m_interval = kUnansweredInterval;
            m_pacer->setInterval(m_interval);
        }
    }
    identity.unlock();
    emit identityReplyChecked();
}

// Incoming data shows that the request was answered, so the fallback to the plain form is called
// off.
void RecallLogic::onRcvBulk()
{
    stopTimer(m_specialTimer.get());
}

// No answer to the special request: the same job is requested again in the plain form, and the
// jobs after it use that form from the start.
void RecallLogic::specialBulkRequestTimeouted()
{
    specialRequest = false;
    ServerLock lock(m_api);
    QMutexLocker queue(&m_queueMutex);
    if (m_memory && m_current)
        m_current->execute(m_memory, m_uploading, this, m_interval);
}

// Ends a running recall early; without one it only tells the pacer to stop. A waiting start() is
// released in finish().
void RecallLogic::abort()
{
    m_pacer->setStop();
    if (!isRunning())
        return;
    bool announce = false;
    bool uploading = false;
    bool docDirty = false;
    bool currentBufferDirty = false;
    {
        ServerLock lock(m_api);
        QMutexLocker queue(&m_queueMutex);
        m_jobQueue.clear();
        stopEngines();
        // A recall that ends before its first job, such as an upload still waiting for the
        // identity, emits no recallComplete.
        announce = m_started > 0;
        uploading = m_uploading;
        docDirty = m_docDirty;
        currentBufferDirty = m_currentBufferDirty;
    }
    if (announce)
        emit recallComplete(uploading, docDirty, currentBufferDirty);
    finish();
}

// The common end of completed, failed and aborted recalls. Setting m_memory to null is what marks
// the recall as over for the other methods.
void RecallLogic::finish()
{
    m_pacer->setStop();
    {
        QMutexLocker queue(&m_queueMutex);
        m_interval = m_configuredInterval = kDefaultInterval;
        m_memory = nullptr;
        m_uploading = m_docDirty = m_currentBufferDirty = m_nextDue = false;
        m_total = m_started = 0;
        m_current = nullptr;
        m_progressText.clear();
        m_completionText.clear();
        m_jobQueue.clear();
    }
    {
        QMutexLocker guard(&m_sinkMutex);
        m_sink = nullptr;
    }
    stopTimer(m_stepTimer.get());
    stopTimer(m_specialTimer.get());
    stopTimer(m_identityTimer.get());
    // Posted without a recall number, as it has to be handled after the recall has ended.
    QCoreApplication::postEvent(this, new GuiUpdateEvent);
    if (m_api)
        m_api->MAPI_slotSignal(kFacadeSlot, this, kCompleteSignal, false);
    // Comes last, so that a waiting start() returns only when the state is cleared and the facade
    // disconnected.
    QMutexLocker done(&m_doneMutex);
    m_ended = m_recall;
    m_recallDone.wakeAll();
}

void RecallLogic::reportProgress(int value, const QString& text)
{
    QMutexLocker guard(&m_sinkMutex);
    if (m_sink)
        m_sink->Progress(0, value, 100, reinterpret_cast<const OLECHAR*>(text.utf16()));
}

void RecallLogic::reportEnd(int32_t code)
{
    QMutexLocker guard(&m_sinkMutex);
    if (m_sink)
        m_sink->Complete(0, code);
}

// A QTimer may only be started or stopped on its own thread, so other threads post the request. A
// negative time only stops the timer.
void RecallLogic::startStepTimer(int ms)
{
    if (QThread::currentThread() == thread()) {
        m_stepTimer->stop();
        if (ms >= 0)
            m_stepTimer->start(ms);
    } else {
        postForRecall(new Numbered<TimerStartEvent>(m_recall, ms));
    }
}

void RecallLogic::stopTimer(IRecallTimer* timer)
{
    if (!timer->isActive())
        return;
    if (QThread::currentThread() == thread())
        timer->stop();
    else
        QCoreApplication::postEvent(this, new TotalRecallTimerStopEvent(timer));
}

// The event must come from new: postEvent() takes ownership of it.
void RecallLogic::postForRecall(QEvent* event)
{
    QCoreApplication::postEvent(this, event);
}

bool RecallLogic::isCurrentRecall(uint64_t recall) const
{
    QMutexLocker queue(&m_queueMutex);
    return m_memory && recall == m_recall;
}

void RecallLogic::customEvent(QEvent* event)
{
    if (const auto* numbered = dynamic_cast<const RecallEvent*>(event); numbered && !isCurrentRecall(numbered->recall))
        return;
    switch (int(event->type())) {
    case kTimerStartEvent: {
        const int ms = static_cast<TimerStartEvent*>(event)->ms;
        m_stepTimer->stop();
        if (ms >= 0)
            m_stepTimer->start(ms);
        break;
    }
    case kGuiUpdateEvent:
        if (m_api)
            m_api->updateAllObservers();
        break;
    case kIdentityRequestEvent: {
        ServerLock lock(m_api);
        {
            // Reset before the request goes out, or a quick reply would be taken for a late one
            // and the upload would not start.
            QMutexLocker identity(&m_identityMutex);
            m_identityHandled = false;
        }
        m_identityTimer->stop();
        m_identityTimer->start(kIdentityTimeOut);
        QMutexLocker queue(&m_queueMutex);
        if (m_memory)
            m_memory->requestIdentity(this);
        break;
    }
    case kSpecialBulkRequestTimerStartEvent: {
        recall_feature* job = static_cast<SpecialBulkRequestTimerStartEvent*>(event)->job;
        // Started before the request, so that onRcvBulk() finds a running timer to stop.
        m_specialTimer->stop();
        m_specialTimer->start(kSpecialRequestTimeOut);
        ServerLock lock(m_api);
        QMutexLocker queue(&m_queueMutex);
        if (m_memory)
            job->execute(m_memory, m_uploading, this, m_interval);
        break;
    }
    case kTotalRecallTimerStopEvent:
        static_cast<TotalRecallTimerStopEvent*>(event)->timer->stop();
        break;
    default:
        QObject::customEvent(event);
    }
}
