#pragma once

#include "devicesim/DeviceProfile.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QWaitCondition>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <thread>

namespace devicesim {

// The sound module as the editor sees it on port 0: it answers the identity request, answers bulk
// requests with the dumps its profile describes, and stores the dumps and parameter changes it is
// sent. Replies are queued and leave only through pump(), never from inside receive(), so a
// sender is never re-entered by its own request's answer.
class SimulatedDevice {
public:
    enum class Fault {
        None,
        BadChecksum,        // the chosen data message carries a wrong checksum
        WrongByteCount,     // the chosen data message declares one byte more than it carries
        MissingDataMessage, // the chosen data message is left out of the reply
        ShortDump,          // the chosen data message carries half its block, count and checksum agreeing
        Silence,            // nothing is answered
    };

    using Sink = std::function<void(const QByteArray& message)>;

    explicit SimulatedDevice(DeviceProfile profile);
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;
    ~SimulatedDevice();

    // Where pump() delivers the replies: one complete message, F0 to F7, per call.
    void setSink(Sink sink);

    // One complete message from the editor, F0 to F7 (`length` bytes). Thread-safe.
    void receive(const uint8_t* data, size_t length);

    // Delivers queued replies in order until the queue is empty or `limit` replies went out
    // (negative: no limit); replies that the deliveries cause are delivered too. Answers the
    // number delivered. Thread-safe; the sink runs without the device's lock.
    int pump(int limit = -1);
    size_t pendingReplies() const;

    // A thread of the device's own that pumps every reply as soon as it is queued, as a port of
    // the host program does; the sink then runs on that thread. Stopped by stopPumping() or the
    // destructor.
    void startPumping();
    void stopPumping();

    // Misbehaviour applies to every reply from now on; `dataIndex` picks the data message of a
    // reply (0 = the first).
    void setFault(Fault fault, int dataIndex = 0);

    // The device's memory: the frames of its profile with the data they hold now.
    QList<Frame> memory() const;
    // The data of the first block at `address`; empty when the device has none.
    QByteArray blockData(const QByteArray& address) const;
    void setBlockData(const QByteArray& address, const QByteArray& data);

    // Bulk-request addresses received, in order (the special form's data byte is not part of it).
    QList<QByteArray> requests() const;
    // Messages the device could not place: unknown kinds, bad checksums or counts, unknown
    // addresses, wrong sizes. Tests expect none on a clean run.
    QList<QByteArray> refused() const;

private:
    void handle(const QByteArray& message);
    void answerIdentity();
    void answerRequest(const QByteArray& address, bool special);
    void storeDump(const QByteArray& message);
    void storeParameter(const QByteArray& message);
    void queueFrame(const Frame& frame);
    // `declared` is the byte count written into the message; negative: the data's own size.
    QByteArray build(const SysExLayout& layout, const QByteArray& address, const QByteArray& data,
                     int declared = -1) const;
    bool matches(const SysExLayout& layout, const QByteArray& message) const;
    Block* findBlock(const QByteArray& address, Frame* within);

    DeviceProfile profile;
    Sink sink;
    mutable QMutex lock;
    QWaitCondition queued;
    std::deque<QByteArray> replies;
    std::thread pumper;
    bool pumping = false;
    Fault fault = Fault::None;
    int faultIndex = 0;
    int uploadFrame = -1; // frame named by the last header received, -1 none
    QList<QByteArray> requestLog;
    QList<QByteArray> refusedLog;
};

} // namespace devicesim
