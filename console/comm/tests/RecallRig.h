#pragma once
// A recall against the simulated device: the multi map and the voice map as bulk engines on map
// doubles, the server with its lock, the host's progress sink, and the recall's timers in
// virtual time.

#include "BulkMapDouble.h"

#include "comm/CustomRecallTimerThread.h"
#include "comm/IRecallMemory.h"
#include "comm/IRecallServer.h"
#include "comm/RecallLogic.h"
#include "tq5host/IMPProgressSink.h"

#include <QCoreApplication>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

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

// Two blocks of 6 bytes of the one voice of user bank `bank` (1 to 4 in the map).
inline QList<MapBlock> userVoice(int bank, int seed)
{
    QList<MapBlock> out;
    for (int k = 0; k < 2; ++k) {
        QByteArray data(6, '\0');
        for (int i = 0; i < 6; ++i)
            data[i] = static_cast<char>((seed + bank * 7 + k * 6 + i) & 0x7F);
        out.append({bytes({0x50, bank, k}), data});
    }
    return out;
}

inline devicesim::DeviceProfile recallDevice(int seed)
{
    devicesim::DeviceProfile p = multiDevice(multiBlocks(seed));
    for (int bank = 1; bank <= 4; ++bank) {
        devicesim::Frame frame{bytes({0x0E, bank, 0x10}), bytes({0x0E, bank, 0x10}), bytes({0x0F, bank, 0x10}), {}};
        for (const MapBlock& b : userVoice(bank, seed))
            frame.blocks.append({b.address, b.data});
        p.frames.append(frame);
    }
    return p;
}

// The memory object of the recall: the multi map's and the voice map's bulk engines, wired to
// the recall by signal names as the product's memory object wires them.
class RecallRig : public IRecallMemory {
public:
    static constexpr int kDeviceSeed = 11;
    static constexpr int kEditorSeed = 50;

    RecallRig()
        : multiMap(QStringLiteral(VELA_COMM_FIXTURES "/multi.tpm"))
        , voiceMap(QStringLiteral(VELA_COMM_FIXTURES "/recall_voices.tpm"))
        , device(recallDevice(kDeviceSeed))
        , port(device)
    {
        multiMap.port = &port;
        multiMap.blocks = multiBlocks(kEditorSeed);
        multiMap.voices = {{multiBlocks(kEditorSeed)}};
        multiMap.templates = {0};
        multiMap.addressCounts = {23};
        voiceMap.port = &port;
        voiceMap.voices = {{}};
        for (int bank = 1; bank <= 4; ++bank) {
            voiceMap.voices.append({userVoice(bank, kEditorSeed)});
            // The block model knows every block a voice dump carries.
            voiceMap.blocks += userVoice(bank, kEditorSeed);
        }
        voiceMap.templates = {0, 1, 1, 1, 1};
        voiceMap.addressCounts = {0, 2};
        multi.setOwner(&multiMap, &multiMap);
        voice.setOwner(&voiceMap, &voiceMap);
        multi.setClock([this] { return timers.now; });
        voice.setClock([this] { return timers.now; });
        loaded = multi.load(QStringLiteral(VELA_COMM_FIXTURES "/multi.tpm")) == 1
            && voice.load(QStringLiteral(VELA_COMM_FIXTURES "/recall_voices.tpm")) == 1;
        // The device's MIDI reaches the engines under the server's lock, as the host delivers it.
        device.setSink([this](const QByteArray& m) {
            server.MAPI_lock();
            for (CBulk* engine : {&multi, &voice})
                engine->receive(reinterpret_cast<const uint8_t*>(m.constData()), static_cast<int>(m.size()));
            server.MAPI_unlock();
        });
        server.memory = this;
        logic.setTimerFactory(timers.factory());
        logic.createFeatures(this);
    }

    ~RecallRig() override { logic.abort(); }

    // Posted events and the device's replies, until neither is left.
    void settle()
    {
        int delivered = 0;
        do {
            QCoreApplication::sendPostedEvents();
            delivered = holdReplies ? 0 : device.pump();
        } while (delivered > 0);
        QCoreApplication::sendPostedEvents();
    }
    void advance(qint64 ms) { timers.advance(ms, [this] { settle(); }); }
    // Runs virtual time on until the recall has ended (or `limit` ms passed).
    void runToEnd(qint64 limit = 120000)
    {
        for (qint64 t = 0; t < limit && logic.isRunning(); t += 100)
            advance(100);
        settle();
    }

    // IRecallMemory
    bool bulkOutName(int index, QString* out) override
    {
        if (index < 0 || index >= voice.bulkOutCount())
            return false;
        voice.bulkOutName(out, index);
        return true;
    }
    void requestMultiBulk(QObject* receiver, int extra) override
    {
        connectReceive(multi, receiver);
        multi.requestMultiBulk(extra);
    }
    void requestCurrentVoiceBulk(QObject* receiver, int extra) override
    {
        connectReceive(multi, receiver);
        multi.requestCurrentVoiceBulk(extra);
    }
    void requestUserVoiceBulk(int bank, QObject* receiver, int extra) override
    {
        connectReceive(voice, receiver);
        voice.requestUserVoiceBulk(bank, extra);
    }
    void requestIdentity(QObject* receiver) override
    {
        QObject::connect(&multi, SIGNAL(identityReplyRecieved()), receiver, SLOT(onRcvIdentityReply()), kConnection);
        multi.requestIdentity();
    }
    void sendMultiBulk(QObject* receiver) override
    {
        connectSend(multi, receiver);
        multi.sendMultiBulk();
    }
    bool sendCurrentVoice(QObject* receiver) override
    {
        connectSend(multi, receiver);
        return multi.sendEditBufferVoice(0, false, -1) != 0;
    }
    void sendUserVoiceBulk(int bank, QObject* receiver) override
    {
        connectSend(voice, receiver);
        voice.sendUserVoiceBulk(bank);
    }
    void sendMultipleHeader() override { voice.sendMultipleHeader(); }
    void sendMultipleFooter(QObject* receiver) override
    {
        connectSend(voice, receiver);
        voice.sendMultipleFooter();
    }
    bool bulkTimer() override
    {
        const bool a = multi.sendNext();
        const bool b = voice.sendNext();
        return a || b;
    }
    void stopBulkRequest() override
    {
        multi.stop();
        voice.stop();
    }

    // Requests that reached the device through port 0, as sent (special form included).
    QList<QByteArray> requestMessages() const
    {
        QList<QByteArray> out;
        for (const QByteArray& m : port.sent())
            if (m.startsWith(bytes({0xF0, 0x7D, 0x10, 0x4C, 0x01})))
                out << m.mid(5, m.size() - 6);
        return out;
    }

    BulkMapDouble multiMap;
    BulkMapDouble voiceMap;
    devicesim::SimulatedDevice device;
    devicesim::DevicePort port;
    CBulk multi;
    CBulk voice;
    bool loaded = false;
    bool holdReplies = false;
    VirtualTimers timers;
    RecallServerDouble server;
    RecordingSink sink;
    RecallLogic logic;

private:
    static constexpr Qt::ConnectionType kConnection = Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection);

    static void connectReceive(CBulk& engine, QObject* receiver)
    {
        QObject::connect(&engine, SIGNAL(bulkRcvProgressChanged(int)), receiver, SLOT(onRcvProgressChanged(int)), kConnection);
        QObject::connect(&engine, SIGNAL(bulkRcvErrorOccurred(int)), receiver, SLOT(OnRcvErrorOccured(int)), kConnection);
        QObject::connect(&engine, SIGNAL(bulkRecieved()), receiver, SLOT(onRcvBulk()), kConnection);
    }
    static void connectSend(CBulk& engine, QObject* receiver)
    {
        QObject::connect(&engine, SIGNAL(bulkSendProgressChanged(int,int)), receiver, SLOT(onSendProgressChanged(int,int)), kConnection);
    }
};
