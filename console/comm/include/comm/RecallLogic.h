#pragma once

#include "comm/IRecallTimer.h"

#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CustomRecallTimerThread;
class QThread;
class IRecallMemory;
class IRecallServer;
class recall_feature;
class recall_includefeature;
struct IMPProgressSink;

// Moves chosen parts of the device memory between the editor and the device at the host's
// request: the multi, the current voice and the user voice banks, uploaded (paced, after an
// identity check) or downloaded (each job watched by a time-out). Progress and the end go to the
// host's progress sink; recallComplete(bool,bool,bool) tells the server's facade.
class RecallLogic : public QObject {
    Q_OBJECT

public:
    // End code given to the sink when the device stopped answering a download.
    static constexpr int32_t kTimedOutCode = 1460;
    static constexpr int kDefaultInterval = 5;
    // Shorter intervals are paced by the pacer thread, longer ones by the GUI-thread timer.
    static constexpr int kTimerPacingLimit = 20;
    // Uploads to a device that does not answer the identity request go no faster than this.
    static constexpr int kUnansweredInterval = 15;
    static constexpr int kIdentityTimeOut = 4000;
    static constexpr int kSpecialRequestTimeOut = 4000;
    static constexpr int kReceiveTimeOut = 8000;
    static constexpr int kPauseBetweenDownloads = 2000;
    static constexpr int kPauseAfterJob = 100;

    RecallLogic();
    ~RecallLogic() override;
    RecallLogic(const RecallLogic&) = delete;
    RecallLogic& operator=(const RecallLogic&) = delete;

    // Replaces the three timers (tests run them in virtual time); not while a recall runs.
    void setTimerFactory(RecallTimerFactory factory);
    CustomRecallTimerThread* pacer() const { return m_pacer.get(); }

    // Builds the jobs once: the multi, the current voice, one job per named bank of the voice
    // map's bulk output list, the multiple header and footer and the job that joins banks.
    void createFeatures(IRecallMemory* memory);
    // Starts a recall of the features of `featureMask` (bit i: entry i of the feature names; 0:
    // all). A caller off the GUI thread returns only when the recall has ended. False when
    // nothing could run: no server or a server without memory object.
    bool start(long featureMask, IRecallServer* api, bool upload, IMPProgressSink* sink, int interval);
    void abort();

    QString featureListText();
    static int recallFlags() { return 1; }
    recall_feature* findFeature(const QString& name) const;

    bool isRunning() const;
    int pacingInterval() const;

    // Set by every start, cleared when a device did not answer the special request form.
    static std::atomic<bool> specialRequest;

signals:
    void recallComplete(bool bUploading, bool bDocDirty, bool bCurrentBufferDirty);
    void identityReplyChecked();

public slots:
    void onRcvProgressChanged(int percent);
    void onSendProgressChanged(int percent, int segment);
    void timeOut();
    void onRcvIdentityReply();
    void identityReplyTimeOut();
    void onRcvBulk();
    void OnRcvErrorOccured(int code);
    void specialBulkRequestTimeouted();

protected:
    void customEvent(QEvent* event) override;

private:
    class ServerLock;

    void makeTimers();
    // Runs the next queued job with `ms`; false when the queue was empty and the recall ended.
    bool runNextJob(int ms);
    void progressStep(int percent, int segment);
    void finish();
    // Stops both bulk engines, after the memory object's pacing call when inside it.
    void stopEngines();
    void startStepTimer(int ms);
    void stopTimer(IRecallTimer* timer);
    void postForRecall(QEvent* event);
    bool isCurrentRecall(uint64_t recall) const;
    void reportProgress(int value, const QString& text);
    void reportEnd(int32_t code);
    void reportFailure(const QString& text, int32_t code);

    std::vector<std::unique_ptr<recall_feature>> m_features;
    recall_includefeature* m_include = nullptr;
    QString m_featureListText;
    std::deque<recall_feature*> m_jobQueue;
    mutable QRecursiveMutex m_queueMutex;
    IMPProgressSink* m_sink = nullptr;
    QMutex m_sinkMutex; // the sink is called from one thread at a time
    IRecallMemory* m_memory = nullptr;
    IRecallServer* m_api = nullptr;
    bool m_uploading = false;
    bool m_docDirty = false;
    bool m_currentBufferDirty = false;
    bool m_nextDue = false;
    QString m_progressText;
    QString m_completionText;
    int m_interval = kDefaultInterval;
    int m_configuredInterval = kDefaultInterval;
    int m_total = 0;
    int m_started = 0;
    recall_feature* m_current = nullptr;
    int m_lastPercent = 0;
    QThread* m_bulkTimerThread = nullptr; // the thread inside the memory object's pacing call
    bool m_stopAfterBulkTimer = false;

    RecallTimerFactory m_timerFactory;
    std::unique_ptr<IRecallTimer> m_stepTimer;
    std::unique_ptr<IRecallTimer> m_specialTimer;
    std::unique_ptr<IRecallTimer> m_identityTimer;
    std::unique_ptr<CustomRecallTimerThread> m_pacer;

    QMutex m_identityMutex;
    bool m_identityHandled = false;

    // Recalls are numbered; events posted for one that has ended are dropped, and a waiting
    // caller waits for its own recall only.
    std::atomic<uint64_t> m_recall{0};
    QMutex m_doneMutex;
    QWaitCondition m_recallDone;
    uint64_t m_ended = 0;
};
