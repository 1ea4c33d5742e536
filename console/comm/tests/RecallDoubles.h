#pragma once
// What a recall meets around it in tests: its timers in virtual time, the host's progress sink
// and the memory-API server with its lock and facade.

#include "comm/IRecallServer.h"
#include "comm/RecallLogic.h"
#include "devicesim/SimulatedDevice.h"
#include "comm/IRecallTimer.h"
#include "tq5host/IMPProgressSink.h"

#include <QCoreApplication>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Single-shot timers that run out only when the test moves the virtual clock.
class VirtualTimers {
public:
    class Timer : public IRecallTimer {
    public:
        Timer(VirtualTimers* owner, std::function<void()> timeout) : m_owner(owner), m_timeout(std::move(timeout)) {}
        void start(int ms) override
        {
            m_due = m_owner->now + ms;
            m_active = true;
        }
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }

        VirtualTimers* m_owner;
        std::function<void()> m_timeout;
        qint64 m_due = 0;
        std::atomic<bool> m_active{false};
    };

    RecallTimerFactory factory()
    {
        return [this](QObject*, std::function<void()> timeout) -> std::unique_ptr<IRecallTimer> {
            auto timer = std::make_unique<Timer>(this, std::move(timeout));
            timers.push_back(timer.get());
            return timer;
        };
    }

    // Moves the clock `ms` on, running every timer that runs out on the way in time order, with
    // `settle` after each.
    void advance(qint64 ms, const std::function<void()>& settle)
    {
        const qint64 end = now + ms;
        settle();
        for (;;) {
            Timer* next = nullptr;
            for (Timer* t : timers)
                if (t->m_active && t->m_due <= end && (!next || t->m_due < next->m_due))
                    next = t;
            if (!next)
                break;
            now = next->m_due;
            next->m_active = false;
            next->m_timeout();
            settle();
        }
        now = end;
    }

    qint64 now = 0;
    std::vector<Timer*> timers;
};

// The host's progress sink: every call as a line of text.
class RecordingSink : public IMPProgressSink {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Progress(DWORD, LONG value, LONG maximum, const OLECHAR* text) override
    {
        enter();
        add(QStringLiteral("%1/%2 %3").arg(value).arg(maximum).arg(text ? QString::fromUtf16(text) : QString()));
        leave();
        return S_OK;
    }
    HRESULT Complete(DWORD, HRESULT code) override
    {
        enter();
        add(QStringLiteral("end %1").arg(static_cast<uint32_t>(code)));
        leave();
        return S_OK;
    }
    QStringList calls() const
    {
        QMutexLocker guard(&m_mutex);
        return m_calls;
    }
    // The progress texts in order, each once.
    QStringList texts() const
    {
        QStringList out;
        for (const QString& c : calls()) {
            const QString t = c.section(QLatin1Char(' '), 1);
            if (!c.startsWith(QLatin1String("end")) && (out.isEmpty() || out.last() != t))
                out << t;
        }
        return out;
    }
    bool overlapped() const { return m_overlap; }

private:
    void enter()
    {
        if (m_inside.fetch_add(1) != 0)
            m_overlap = true;
        // Long enough for a second caller to run into the first.
        std::this_thread::yield();
    }
    void leave() { m_inside.fetch_sub(1); }
    void add(const QString& line)
    {
        QMutexLocker guard(&m_mutex);
        m_calls << line;
    }
    mutable QMutex m_mutex;
    QStringList m_calls;
    std::atomic<int> m_inside{0};
    std::atomic<bool> m_overlap{false};
};

// The server's Qt facade as far as a recall reaches it.
class FacadeDouble : public QObject {
    Q_OBJECT
public:
    QStringList completions;
public slots:
    void OnRecallComplete(bool uploading, bool docDirty, bool currentBufferDirty)
    {
        completions << QStringLiteral("%1 %2 %3").arg(uploading).arg(docDirty).arg(currentBufferDirty);
    }
};

// The memory-API server: a recursive lock that a waiting caller can let go, the facade and the
// observer refreshes.
class RecallServerDouble : public IRecallServer {
public:
    IRecallMemory* recallMemory() override { return memory; }
    void MAPI_slotSignal(const char* slot, QObject* sender, const char* signal, bool connect) override
    {
        if (connect)
            QObject::connect(sender, signal, &facade, slot, Qt::DirectConnection);
        else
            QObject::disconnect(sender, signal, &facade, slot);
    }
    void updateAllObservers() override { ++observerUpdates; }
    void MAPI_lock() override
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        const auto self = std::this_thread::get_id();
        m_free.wait(guard, [&] { return m_depth == 0 || m_owner == self; });
        m_owner = self;
        ++m_depth;
    }
    void MAPI_unlock() override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (--m_depth == 0)
            m_free.notify_all();
    }
    int releaseLock() override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_depth == 0 || m_owner != std::this_thread::get_id())
            return 0;
        const int depth = m_depth;
        m_depth = 0;
        m_free.notify_all();
        return depth;
    }
    void restoreLock(int depth) override
    {
        if (depth <= 0)
            return;
        MAPI_lock();
        std::lock_guard<std::mutex> guard(m_mutex);
        m_depth = depth;
    }

    IRecallMemory* memory = nullptr;
    FacadeDouble facade;
    int observerUpdates = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_free;
    std::thread::id m_owner;
    int m_depth = 0;
};

// Posted events and the device's replies, until neither is left; held replies stay queued.
inline void settleRecall(devicesim::SimulatedDevice& device, bool holdReplies)
{
    int delivered = 0;
    do {
        QCoreApplication::sendPostedEvents();
        delivered = holdReplies ? 0 : device.pump();
    } while (delivered > 0);
    QCoreApplication::sendPostedEvents();
}

// Runs virtual time on until the recall has ended (or `limit` ms passed).
inline void runRecallToEnd(RecallLogic& logic, VirtualTimers& timers, const std::function<void()>& settle,
                           qint64 limit = 600000)
{
    for (qint64 t = 0; t < limit && logic.isRunning(); t += 100)
        timers.advance(100, settle);
    settle();
}
