#include "transport/TMIDITransport.h"

#include "PortText.h"
#include "TMIDIWakeEvent.h"
#include "transport/TMIDIEventPushThread.h"
#include "transport/TMIDIObserverList.h"
#include "transport/TMIDIPortInfoList.h"
#include "utilities/GuidConversion.h"
#include "utilities/OLEString.h"

#include "com/TaskMemory.h"

#include <QMutexLocker>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

using transport_detail::portTextName;
using transport_detail::portTextNumber;

namespace {

constexpr unsigned char kSysExStart = 0xF0;
constexpr unsigned char kSysExEnd = 0xF7;

bool isChannelStatus(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xF0;
}

constexpr unsigned char kRealTimeStart = 0xF8;

bool isRealTime(unsigned char byte)
{
    return byte >= kRealTimeStart;
}

// The position of the first system byte (F0-FF) at or after `from`, or `length`: inside a chunk
// only F0, F7 and the real-time bytes cut it, channel status and data bytes stay in the piece. A
// bulk dump is mostly data bytes, so they are tested eight at a time: a byte is a system byte
// when its high nibble is all set, which leaves a zero byte in the word's masked complement, and
// the lowest flagged byte (its first in memory) gives the position.
int nextSystemByte(const unsigned char* bytes, int from, int length)
{
    constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ull;
    constexpr std::uint64_t kLowBits = 0x0101010101010101ull;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    int i = from;
    if constexpr (std::endian::native == std::endian::little) {
        for (std::uint64_t word = 0; i + 8 <= length; i += 8) {
            std::memcpy(&word, bytes + i, sizeof word);
            const std::uint64_t masked = ~word & kHighNibbles;
            if (const std::uint64_t zero = (masked - kLowBits) & ~masked & kHighBits)
                return i + std::countr_zero(zero) / 8;
        }
    }
    while (i < length && bytes[i] < 0xF0)
        ++i;
    return i;
}

// The end of the run that begins at `from` of bytes whose `mask` bits are `value` (a run of one
// byte, or of real-time bytes). A full driver buffer may hold nothing else, so the run is tested
// eight bytes at a time.
int runEnd(const unsigned char* bytes, int from, int length, unsigned char mask, unsigned char value)
{
    constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
    const std::uint64_t masks = kEveryByte * mask;
    const std::uint64_t values = kEveryByte * value;
    int i = from;
    for (std::uint64_t word = 0; i + 8 <= length; i += 8) {
        std::memcpy(&word, bytes + i, sizeof word);
        if ((word & masks) != values)
            break;
    }
    while (i < length && (bytes[i] & mask) == value)
        ++i;
    return i;
}

// The joining of one chunk into the pending message. It is kept apart from the transport, whose
// every member call on the per-byte path would be a call on a polymorphic object (which checked
// builds verify at each call).
class ChunkJoiner {
public:
    ChunkJoiner(TMIDIObserverList& state, const std::atomic<bool>& terminated, qsizetype maxMessageSize, bool sysexFlag)
        : state_(state), terminated_(terminated), maxMessageSize_(maxMessageSize), sysexFlag_(sysexFlag)
    {
    }

    void deliver(int length, const void* data, bool sysexFlag, bool shortMessage) const
    {
        // Indexed walk: the list is not changed during deliveries, but an observer may re-enter.
        const QList<TMIDIReaderRefConInterface*>& observers = state_.observers;
        for (qsizetype i = 0; i < observers.size() && !terminated_.load(); ++i)
            observers.constData()[i]->read(length, data, sysexFlag, shortMessage);
    }

    // Each byte of a run of real-time bytes on its own, in order, to the observers listed when
    // the run began. Observers are only ever appended, so those are the list's first entries
    // whatever an observer registers meanwhile; the list's storage is read again for each byte,
    // as a registration may move it.
    void deliverEach(const unsigned char* run, int count) const
    {
        const QList<TMIDIReaderRefConInterface*>& observers = state_.observers;
        const qsizetype listed = observers.size();
        const std::atomic<bool>& terminated = terminated_;
        for (const unsigned char* const end = run + count; run != end; ++run) {
            for (qsizetype i = 0; i < listed; ++i) {
                if (terminated.load())
                    return;
                observers.constData()[i]->read(1, run, false, true);
            }
        }
    }

    // The chunk is cut into pieces: a real-time byte (clock, active sensing) may come between or
    // inside the chunks of a message and goes out on its own, never into the message; an F7 ends
    // a piece and an F0 begins one, so a chunk holding the end of one message and the start of
    // the next gives two messages.
    void join(const unsigned char* bytes, int length) const
    {
        int start = 0;
        for (int i = nextSystemByte(bytes, 0, length); i < length; i = nextSystemByte(bytes, i + 1, length)) {
            const unsigned char byte = bytes[i];
            if (isRealTime(byte)) {
                joinPiece(bytes + start, i - start);
                start = runEnd(bytes, i + 1, length, kRealTimeStart, kRealTimeStart);
                deliverEach(bytes + i, start - i);
                // The run's last byte: the next system byte is looked for after it.
                i = start - 1;
            } else if (byte == kSysExEnd) {
                joinPiece(bytes + start, i + 1 - start);
                // The rest of a run of F7s while no message awaits one (none pending, none
                // discarded): with the flag each is dropped, without it each is a message of its
                // own, after which an observer that re-entered may have begun one.
                const int end = runEnd(bytes, i + 1, length, 0xFF, kSysExEnd);
                if (sysexFlag_) {
                    if (!state_.pending && !state_.discarding)
                        i = end - 1;
                } else {
                    for (; i + 1 < end && !state_.pending && !state_.discarding; ++i)
                        deliver(1, bytes + i + 1, false, false);
                }
                start = i + 1;
            } else if (byte == kSysExStart) {
                if (i > start)
                    joinPiece(bytes + start, i - start);
                // Each F0 of a run starts the message over, so only the run's last one counts.
                i = runEnd(bytes, i + 1, length, 0xFF, kSysExStart) - 1;
                start = i;
            }
        }
        joinPiece(bytes + start, length - start);
    }

private:
    // One piece of a chunk: no real-time byte, an F0 only first, an F7 only last.
    void joinPiece(const unsigned char* bytes, int length) const
    {
        if (length <= 0 || terminated_.load())
            return;
        const unsigned char first = bytes[0];
        const bool endsMessage = bytes[length - 1] == kSysExEnd;

        TMIDIObserverList& state = state_;
        // A new F0 means the end of the pending message was lost: start over with this piece.
        if (first == kSysExStart) {
            state.dropPending();
            state.discarding = false;
        }
        if (state.discarding) {
            if (endsMessage)
                state.discarding = false;
            return;
        }

        const bool mayBegin = !sysexFlag_ || first == kSysExStart;
        if (!state.pending && mayBegin && endsMessage) {
            deliver(length, bytes, sysexFlag_, false);
            return;
        }
        if (!state.pending) {
            if (!mayBegin)
                return;
            state.beginPending();
        }
        if (state.pending->size() + length > maxMessageSize_) {
            state.dropPending();
            state.discarding = !endsMessage;
            return;
        }
        state.pending->append(reinterpret_cast<const char*>(bytes), length);
        if (endsMessage) {
            // Moved out first: an observer that re-enters begins a message of its own.
            std::unique_ptr<TMIDIEvent> message = std::move(state.pending);
            deliver(static_cast<int>(message->size()), message->constData(), sysexFlag_, false);
            state.keepSpare(std::move(message));
        }
    }

    TMIDIObserverList& state_;
    const std::atomic<bool>& terminated_;
    qsizetype maxMessageSize_;
    bool sysexFlag_;
};

int portNumberIn(const TSystemMIDIMap& ports, const QUuid& identity)
{
    const auto found = ports.constFind(identity);
    return found == ports.constEnd() ? 0 : portTextNumber(found.value());
}

} // namespace

TMIDITransport::TMIDITransport(IMIDIPortAccessor* accessor)
    : accessor_(accessor)
    , observers_(std::make_unique<TMIDIObserverList>())
    , wakeEvent_(std::make_unique<TMIDIWakeEvent>())
{
}

TMIDITransport::~TMIDITransport()
{
    stopPusherThread();
}

void TMIDITransport::terminate()
{
    terminated_ = true;
}

unsigned TMIDITransport::AddRef()
{
    return ++refCount_;
}

unsigned TMIDITransport::Release()
{
    const unsigned count = --refCount_;
    if (count == 0) {
        terminate();
        delete this;
    }
    return count;
}

void TMIDITransport::registerMIDIobserver(TMIDIReaderRefConInterface* observer)
{
    if (observer && !observers_->observers.contains(observer))
        observers_->observers.append(observer);
}

void TMIDITransport::doEvent(TMIDIEvent& event)
{
    for (TMIDIReaderRefConInterface* observer : observers_->observers)
        observer->read(static_cast<int>(event.size()), event.constData(), true, false);
}

int TMIDITransport::midi_msg_length(unsigned char status) const
{
    if (status < 0xF0) {
        static constexpr int byHighNibble[16] = {1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 2, 2, 3, 1};
        return byHighNibble[status >> 4];
    }
    switch (status) {
    case 0xF2:
        return 3;
    case 0xF3:
        return 2;
    default:
        return 1;
    }
}

int TMIDITransport::read(int length, const void* data, bool sysexFlag, bool /*shortMessage*/)
{
    if (length <= 0 || !data)
        return length;
    QMutexLocker lock(&readMutex_);
    if (terminated())
        return length;

    const auto* bytes = static_cast<const unsigned char*>(data);
    const ChunkJoiner joiner(*observers_, terminated_, maxMessageSize_, sysexFlag);
    // A channel message may arrive between the chunks of a system-exclusive message; it goes out
    // at once, flagged as a channel message, and the pending message carries on.
    if (isChannelStatus(bytes[0]))
        joiner.deliver(length, data, false, true);
    else
        joiner.join(bytes, length);
    return length;
}

void TMIDITransport::startPusherThread()
{
    if (pusher_)
        return;
    pusher_ = new TMIDIEventPushThread(this);
    pusher_->start(QThread::TimeCriticalPriority);
}

void TMIDITransport::stopPusherThread()
{
    wake();
    if (!pusher_)
        return;
    pusher_->requestStop();
    wake();
    pusher_->wait();
    delete pusher_;
    pusher_ = nullptr;
}

void TMIDITransport::wake()
{
    wakeEvent_->signal();
}

void TMIDITransport::waitForWake()
{
    wakeEvent_->wait();
}

QString TMIDITransport::friendlyName(const QUuid& identity) const
{
    QString name;
    if (accessor_) {
        const TSystemMIDIMap& outputs = accessor_->plugs(true);
        const TSystemMIDIMap& inputs = accessor_->plugs(false);
        auto found = outputs.constFind(identity);
        if (found != outputs.constEnd())
            name = portTextName(found.value());
        else if ((found = inputs.constFind(identity)) != inputs.constEnd())
            name = portTextName(found.value());
        name.remove(QStringLiteral("<[Inp]>")).remove(QStringLiteral("<[Out]>"));
    }
    return name.isEmpty() ? identity.toString() : name;
}

int TMIDITransport::getInpDescriptorPort(const QUuid& identity) const
{
    return accessor_ ? portNumberIn(accessor_->plugs(false), identity) : 0;
}

int TMIDITransport::getOutDescriptorPort(const QUuid& identity) const
{
    return accessor_ ? portNumberIn(accessor_->plugs(true), identity) : 0;
}

void TMIDITransport::MIDIPorts(IMIDIPortAccessor* accessor, bool output, void* list)
{
    auto* portList = static_cast<TMIDIPortInfoList*>(list);
    if (!portList || portList->ports || !accessor)
        return;

    // Sorted by the text followed by the identity, in plain UTF-16 order, so that "10;" comes
    // before "1;" and two queries of the same ports give the same list.
    struct Entry {
        QString key;
        QUuid identity;
        QString text;
    };
    std::vector<Entry> entries;
    const TSystemMIDIMap& plugs = accessor->plugs(output);
    for (auto it = plugs.constBegin(); it != plugs.constEnd(); ++it)
        entries.push_back({it.value() + QStringLiteral("<;>") + it.key().toString(), it.key(), it.value()});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });

    portList->count = 0;
    if (entries.empty())
        return;
    auto* ports = static_cast<TMIDIPortInfo*>(CoTaskMemAlloc(entries.size() * sizeof(TMIDIPortInfo)));
    if (!ports)
        return;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ports[i].number = portTextNumber(entries[i].text);
        ports[i].identity = toGuid(entries[i].identity);
        ports[i].name = CreateOLEString(portTextName(entries[i].text));
    }
    portList->ports = ports;
    portList->count = static_cast<std::uint32_t>(entries.size());
}
