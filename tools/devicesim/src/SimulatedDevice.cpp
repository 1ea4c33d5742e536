/*
 * Plays a MIDI device that talks in system exclusive: it answers identity and bulk requests from
 * the frames in its profile and writes incoming dumps and parameter changes back into them. A
 * message goes from receive to handle, which queues replies, changes the stored state or logs a
 * refusal. Replies wait in a queue until pump hands them to the sink, called by the owner or by
 * the thread that startPumping creates. One mutex guards profile, queue, logs, fault and sink;
 * handle and the functions it calls expect it to be held.
 */
#include "devicesim/SimulatedDevice.h"

#include "model/DeviceIdentity.h"

#include <QMutexLocker>

#include <utility>

namespace devicesim {

namespace {

uint8_t at(const QByteArray& bytes, qsizetype i)
{
    return static_cast<uint8_t>(bytes[i]);
}

// Sums the bytes up to but not including position to and returns what brings the low seven bits
// back to zero. Bytes adding up to 10 give 118, since 10 + 118 = 128.
uint8_t checksumOf(const QByteArray& bytes, qsizetype from, qsizetype to)
{
    unsigned sum = 0;
    for (qsizetype i = from; i < to; ++i)
        sum += at(bytes, i);
    return static_cast<uint8_t>((0u - sum) & 0x7F);
}

bool isIdentityRequest(const QByteArray& m, uint8_t device)
{
    return m.size() == 6 && at(m, 0) == 0xF0 && at(m, 1) == 0x7E && (at(m, 2) == device || at(m, 2) == 0x7F)
        && at(m, 3) == 0x06 && at(m, 4) == 0x01 && at(m, 5) == 0xF7;
}

// Bytes between the address and the checksum (or the F7 when there is none).
qsizetype payloadLength(const SysExLayout& layout, const QByteArray& m)
{
    return m.size() - layout.adrsPos - layout.adrsLen - 1 - (layout.checksumStart >= 0 ? 1 : 0);
}

} // namespace

SimulatedDevice::SimulatedDevice(DeviceProfile profile)
    : profile(std::move(profile))
{
}

SimulatedDevice::~SimulatedDevice()
{
    stopPumping();
}

void SimulatedDevice::startPumping()
{
    QMutexLocker guard(&lock);
    if (pumping)
        return;
    pumping = true;
    pumper = std::thread([this] {
        QMutexLocker held(&lock);
        while (pumping) {
            if (replies.empty()) {
                // The wait gives up the mutex while it sleeps. Looping back tests pumping and the
                // queue afresh, as the wake-up may come from stopPumping instead of a new reply.
                queued.wait(&lock);
                continue;
            }
            // pump takes this mutex itself and would deadlock if it were still held.
            held.unlock();
            pump();
            held.relock();
        }
    });
}

// Does nothing when no thread runs, which keeps join off a thread never started or already joined.
// The sink must not call it on the pumping thread, which would then join itself.
void SimulatedDevice::stopPumping()
{
    {
        QMutexLocker guard(&lock);
        if (!pumping)
            return;
        pumping = false;
        queued.wakeAll();
    }
    // Joined after the mutex is released, because the thread needs it to come out of its wait and
    // see that pumping is false.
    pumper.join();
}

void SimulatedDevice::setSink(Sink s)
{
    QMutexLocker guard(&lock);
    sink = std::move(s);
}

void SimulatedDevice::receive(const uint8_t* data, size_t length)
{
    const QByteArray m(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    QMutexLocker guard(&lock);
    handle(m);
    if (!replies.empty())
        queued.wakeAll();
}

void SimulatedDevice::handle(const QByteArray& m)
{
    if (m.size() < 2 || at(m, 0) != 0xF0 || at(m, m.size() - 1) != 0xF7) {
        refusedLog.append(m);
        return;
    }
    if (isIdentityRequest(m, profile.deviceNumber)) {
        answerIdentity();
        return;
    }
    if (matches(profile.bulkRequest, m)) {
        const qsizetype extra = payloadLength(profile.bulkRequest, m);
        const QByteArray address = m.mid(profile.bulkRequest.adrsPos, profile.bulkRequest.adrsLen);
        // A request holds nothing after its address, except that an address starting with 12h may
        // carry one more byte, as in 12 00 00 05. That byte's value isn't used; its presence marks
        // the special form.
        if (extra == 0 || (extra == 1 && !address.isEmpty() && at(address, 0) == 0x12))
            answerRequest(address, extra == 1);
        else
            refusedLog.append(m);
        return;
    }
    if (matches(profile.bulkDump, m)) {
        storeDump(m);
        return;
    }
    if (matches(profile.parameterChange, m)) {
        storeParameter(m);
        return;
    }
    refusedLog.append(m);
}

// Delivers up to limit replies, or with a negative limit until the queue is empty, which includes
// replies queued while it runs. Without a sink the replies are still taken out and counted.
int SimulatedDevice::pump(int limit)
{
    int delivered = 0;
    while (limit < 0 || delivered < limit) {
        QByteArray next;
        Sink target;
        {
            QMutexLocker guard(&lock);
            if (replies.empty())
                break;
            next = std::move(replies.front());
            replies.pop_front();
            // The sink is copied and then called without the mutex, so it may send the device
            // another message through receive without deadlocking.
            target = sink;
        }
        if (target)
            target(next);
        ++delivered;
    }
    return delivered;
}

size_t SimulatedDevice::pendingReplies() const
{
    QMutexLocker guard(&lock);
    return replies.size();
}

// dataIndex counts the data messages of a frame from 0, leaving out header and footer; Silence
// ignores it. The fault acts when a reply is queued, so replies already waiting stay as they are.
void SimulatedDevice::setFault(Fault f, int dataIndex)
{
    QMutexLocker guard(&lock);
    fault = f;
    faultIndex = dataIndex;
}

QList<Frame> SimulatedDevice::memory() const
{
    QMutexLocker guard(&lock);
    return profile.frames;
}

QByteArray SimulatedDevice::blockData(const QByteArray& address) const
{
    QMutexLocker guard(&lock);
    for (const Frame& f : profile.frames)
        for (const Block& b : f.blocks)
            if (b.address == address)
                return b.data;
    return {};
}

void SimulatedDevice::setBlockData(const QByteArray& address, const QByteArray& data)
{
    QMutexLocker guard(&lock);
    if (Block* b = findBlock(address, nullptr))
        b->data = data;
}

QList<QByteArray> SimulatedDevice::requests() const
{
    QMutexLocker guard(&lock);
    return requestLog;
}

QList<QByteArray> SimulatedDevice::refused() const
{
    QMutexLocker guard(&lock);
    return refusedLog;
}

void SimulatedDevice::answerIdentity()
{
    if (fault == Fault::Silence)
        return;
    const uint8_t reply[15] = {0xF0, 0x7E, profile.deviceNumber, 0x06, 0x02, profile.makerId,
                               profile.family[0], profile.family[1], profile.member[0], profile.member[1],
                               0x00, 0x00, 0x00, 0x7F, 0xF7};
    replies.emplace_back(reinterpret_cast<const char*>(reply), 15);
}

void SimulatedDevice::answerRequest(const QByteArray& address, bool special)
{
    requestLog.append(address);
    // The special form replaces the first address byte by 12h; the rest still names the frame.
    for (const Frame& f : profile.frames) {
        // 12 00 00 thus finds a frame requested with 40 00 00, because just the last two bytes are
        // compared. The first such frame in the list answers.
        const bool hit = special ? f.request.size() == address.size() && f.request.mid(1) == address.mid(1)
                                 : f.request == address;
        if (hit) {
            if (fault != Fault::Silence)
                queueFrame(f);
            return;
        }
    }
    refusedLog.append(address);
}

void SimulatedDevice::queueFrame(const Frame& frame)
{
    if (!frame.header.isEmpty())
        replies.push_back(build(profile.bulkDump, frame.header, {}));
    for (int i = 0; i < frame.blocks.size(); ++i) {
        const Block& b = frame.blocks[i];
        if (i != faultIndex || fault == Fault::None) {
            replies.push_back(build(profile.bulkDump, b.address, b.data));
            continue;
        }
        switch (fault) {
        case Fault::MissingDataMessage:
            break;
        case Fault::ShortDump:
            // build counts and sums the shortened data, so a block of 6 bytes goes out as a
            // consistent dump of 3.
            replies.push_back(build(profile.bulkDump, b.address, b.data.left(b.data.size() / 2)));
            break;
        case Fault::BadChecksum: {
            QByteArray m = build(profile.bulkDump, b.address, b.data);
            // One added modulo 128 keeps a seven-bit value that is sure to differ from the right
            // one: 7F becomes 00.
            m[m.size() - 2] = static_cast<char>((at(m, m.size() - 2) + 1) & 0x7F);
            replies.push_back(m);
            break;
        }
        case Fault::WrongByteCount:
            replies.push_back(build(profile.bulkDump, b.address, b.data, static_cast<int>(b.data.size()) + 1));
            break;
        case Fault::None:
        case Fault::Silence:
            break;
        }
    }
    if (!frame.footer.isEmpty())
        replies.push_back(build(profile.bulkDump, frame.footer, {}));
}

void SimulatedDevice::storeDump(const QByteArray& m)
{
    const SysExLayout& l = profile.bulkDump;
    const qsizetype dataLen = payloadLength(l, m);
    if (dataLen < 0) {
        refusedLog.append(m);
        return;
    }
    const qsizetype dataPos = l.adrsPos + l.adrsLen;
    if (l.checksumStart >= 0
        && (l.checksumStart > m.size() - 2 || checksumOf(m, l.checksumStart, m.size() - 2) != at(m, m.size() - 2))) {
        refusedLog.append(m);
        return;
    }
    if (l.byteCountPos >= 0 && at(m, l.byteCountPos) * 256 + at(m, l.byteCountPos + 1) != dataLen) {
        refusedLog.append(m);
        return;
    }
    const QByteArray address = m.mid(l.adrsPos, l.adrsLen);
    for (int i = 0; i < profile.frames.size(); ++i) {
        if (!profile.frames[i].header.isEmpty() && profile.frames[i].header == address) {
            // Blocks that follow are looked up in this frame first, since several frames can use
            // the same block addresses. This lasts until another header, a footer or an empty
            // bracket message arrives.
            uploadFrame = i;
            return;
        }
        if (!profile.frames[i].footer.isEmpty() && profile.frames[i].footer == address) {
            uploadFrame = -1;
            return;
        }
    }
    if (dataLen == 0 && profile.brackets.contains(address)) {
        uploadFrame = -1;
        return;
    }
    Block* b = findBlock(address, uploadFrame >= 0 ? &profile.frames[uploadFrame] : nullptr);
    if (!b || b->data.size() != dataLen) {
        refusedLog.append(m);
        return;
    }
    b->data = m.mid(dataPos, dataLen);
}

void SimulatedDevice::storeParameter(const QByteArray& m)
{
    const SysExLayout& l = profile.parameterChange;
    const qsizetype dataLen = payloadLength(l, m);
    if (dataLen <= 0 || l.adrsLen < 1) {
        refusedLog.append(m);
        return;
    }
    const QByteArray address = m.mid(l.adrsPos, l.adrsLen);
    const QByteArray prefix = address.left(l.adrsLen - 1);
    // A parameter lies inside a block that shares all but the last address byte; the last byte
    // is the offset from the block's start.
    for (Frame& f : profile.frames) {
        for (Block& b : f.blocks) {
            if (b.address.size() != address.size() || b.address.left(l.adrsLen - 1) != prefix)
                continue;
            const int offset = at(address, l.adrsLen - 1) - at(b.address, l.adrsLen - 1);
            // The change must fit wholly inside the block. In a block of 6 bytes, 2 bytes at
            // offset 2 fit, but at offset 5 they would end at 7, and the search moves on to the
            // next block.
            if (offset < 0 || offset + dataLen > b.data.size())
                continue;
            b.data.replace(offset, dataLen, m.mid(l.adrsPos + l.adrsLen, dataLen));
            return;
        }
    }
    refusedLog.append(m);
}

QByteArray SimulatedDevice::build(const SysExLayout& l, const QByteArray& address, const QByteArray& data,
                                  int declared) const
{
    if (declared < 0)
        declared = static_cast<int>(data.size());
    const qsizetype dataPos = l.adrsPos + l.adrsLen;
    const qsizetype end = dataPos + data.size();
    QByteArray m(end + 1 + (l.checksumStart >= 0 ? 1 : 0), '\0');
    m.replace(0, qMin(l.head.size(), m.size()), l.head.left(m.size()));
    // The number is merged into the head's byte, so 10h for device 3 becomes 13h.
    if (l.deviceNumPos >= 0 && l.deviceNumPos < m.size())
        m[l.deviceNumPos] = static_cast<char>(at(m, l.deviceNumPos) | profile.deviceNumber);
    if (l.byteCountPos >= 0 && l.byteCountPos + 1 < m.size()) {
        m[l.byteCountPos] = static_cast<char>((declared >> 8) & 0xFF);
        m[l.byteCountPos + 1] = static_cast<char>(declared & 0xFF);
    }
    m.replace(l.adrsPos, l.adrsLen, address.left(l.adrsLen));
    m.replace(dataPos, data.size(), data);
    // The checksum is computed last because it may cover the count and address written above.
    if (l.checksumStart >= 0) {
        m[end] = static_cast<char>(l.checksumStart <= end ? checksumOf(m, l.checksumStart, end) : 0);
        m[end + 1] = static_cast<char>(0xF7);
    } else {
        m[end] = static_cast<char>(0xF7);
    }
    return m;
}

bool SimulatedDevice::matches(const SysExLayout& l, const QByteArray& m) const
{
    // Passing this test guarantees that the address and trailer lie inside the message, so the
    // callers can slice it without checking again.
    if (l.head.isEmpty() || m.size() < l.head.size() || payloadLength(l, m) < 0)
        return false;
    for (qsizetype i = 0; i < l.head.size(); ++i) {
        if (i == l.deviceNumPos) {
            if (!deviceByteMatches(at(m, i), at(l.head, i), profile.deviceNumber))
                return false;
        } else if (i != l.byteCountPos && i != l.byteCountPos + 1 && at(m, i) != at(l.head, i)) {
            return false;
        }
    }
    return true;
}

// Looks in the given frame first, then through all frames in order. The pointer leads into
// profile.frames, so it is good only while the mutex is held.
Block* SimulatedDevice::findBlock(const QByteArray& address, Frame* within)
{
    if (within) {
        for (Block& b : within->blocks)
            if (b.address == address)
                return &b;
    }
    for (Frame& f : profile.frames)
        for (Block& b : f.blocks)
            if (b.address == address)
                return &b;
    return nullptr;
}

} // namespace devicesim
