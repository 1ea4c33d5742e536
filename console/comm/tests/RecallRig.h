#pragma once
// A recall against the simulated device: the multi map and the voice map as bulk engines on map
// doubles, with the doubles of RecallDoubles.h around them.

#include "BulkMapDouble.h"
#include "RecallDoubles.h"

#include "comm/CustomRecallTimerThread.h"
#include "comm/IRecallMemory.h"
#include "comm/RecallLogic.h"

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

    void settle() { settleRecall(device, holdReplies); }
    void advance(qint64 ms) { timers.advance(ms, [this] { settle(); }); }
    void runToEnd() { runRecallToEnd(logic, timers, [this] { settle(); }); }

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
    // Pacing and stopping share one lock that is not recursive, as in the memory object.
    bool bulkTimer() override
    {
        QMutexLocker guard(&engineMutex);
        const bool a = multi.sendNext();
        const bool b = voice.sendNext();
        return a || b;
    }
    void stopBulkRequest() override
    {
        QMutexLocker guard(&engineMutex);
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
    QMutex engineMutex;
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
