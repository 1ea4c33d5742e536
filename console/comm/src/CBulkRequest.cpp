#include "comm/CBulk.h"

#include "comm/IBulkMap.h"
#include "model/CMidiCtrl.h"
#include "model/CMidiFormat.h"
#include "model/DeviceIdentity.h"
#include "model/IOwnerMap.h"
#include "transport/TMIDIProxyInOut.h"

#include <cstring>

namespace {

constexpr qint64 kProgressIntervalMs = 500;
// A dump whose F7 lies further into it cannot be checked.
constexpr int kMaxDumpEnd = 32767;
// A completed frame of a bank numbered from 15 on is loaded into the edit buffer at once (a
// device convention kept as it is; in the shipped set only edit-buffer banks are numbered so).
constexpr int kFirstEditBufferBank = 15;
constexpr int kCurrentVoiceRequestMidi = 0;

// The headers of the edit buffer's three voice types, in the order a received header is
// compared with them; the position is the voice type.
constexpr uint8_t kCurrentVoiceHeaders[3][3] = {{0x0E, 0x0F, 0x00}, {0x0E, 0x2F, 0x00}, {0x0E, 0x1F, 0x00}};
// The current-voice request asks for them in this order.
constexpr uint8_t kCurrentVoiceRequests[3][3] = {{0x0E, 0x0F, 0x00}, {0x0E, 0x1F, 0x00}, {0x0E, 0x2F, 0x00}};

} // namespace

const MIDI_FRMT* CBulk::dumpTemplate(int midi) const
{
    const MIDI_TYPE* type = formats ? formats->type(midi) : nullptr;
    return type ? formats->format(type->bulkDump) : nullptr;
}

void CBulk::clearReceiveErrors()
{
    rcvError = 0;
    frameState = 0;
    sameFrame = 0;
    checksumError = 0;
    byteCountError = 0;
    numberError = 0;
}

void CBulk::requestIdentity()
{
    clearReceiveErrors();
    if (owner)
        CMidiCtrl(owner, 0).sendIdentityRequest(owner->deviceSettings().deviceNumber);
}

void CBulk::requestMultiBulk(int extra)
{
    if (!bulkReqList.isEmpty())
        startTransfer(bulkReqList[0], ReceivingMulti, true, extra);
}

void CBulk::requestUserVoiceBulk(int bank, int extra)
{
    if (bank >= 0 && bank < bulkReqList.size())
        startTransfer(bulkReqList[bank], ReceivingUserBank, true, extra);
}

void CBulk::requestPresetVoiceBulk(int index, int extra)
{
    if (index >= 0 && index < presetReqList.size())
        startTransfer(presetReqList[index], ReceivingPresets, false, extra);
}

void CBulk::startTransfer(const BULKREQ& entry, int newState, bool resetFrames, int extra)
{
    clearReceiveErrors();
    BulkRequestWalk& w = walk;
    // The rows are read, never written: they stay shared with the request list.
    w.rows = entry.rows;
    w.index = 0;
    w.pos = 0;
    w.value = -1;
    w.sent = 0;
    w.total = entry.requestTotal;
    state = newState;
    w.ready = 1;
    if (resetFrames) {
        frameNumber = -1;
        frameOffset = -1;
        lastFrameNumber = -1;
        lastFrameOffset = -1;
    }
    requestNext(extra, true);
}

void CBulk::requestCurrentVoiceBulk(int extra)
{
    BulkRequestWalk& w = walk;
    w.rows = {};
    w.index = 1;
    w.sent = 0;
    w.total = 3;
    w.framed = 1;
    clearReceiveErrors();
    state = ReceivingCurrentVoice;
    w.ready = 0;
    editVoiceType = -1;
    for (const auto& address : kCurrentVoiceRequests)
        sendRequest(kCurrentVoiceRequestMidi, address, 3, extra);
}

void CBulk::sendRequest(int midi, const uint8_t* address, int len, int extra)
{
    IOwnerMap* const messages = owner;
    if (!messages)
        return;
    const std::vector<uint8_t>& message = walk.request(messages, midi, address, len, extra);
    // Straight to the device's port, as the message builder sends a finished message.
    TMIDIProxyInOut* port = message.empty() ? nullptr : messages->getOutPort(0);
    if (port)
        port->outputData(static_cast<int>(message.size()), message.data());
}

void CBulk::requestNext(int extra, bool setExtra)
{
    if (setExtra)
        requestExtra = extra;
    // Read and written through a plain reference: every step of a transfer passes here.
    BulkRequestWalk& w = walk;
    for (;;) {
        if (state < ReceivingUserBank || state > ReceivingCurrentVoice)
            return;
        if (checksumError) {
            checksumError = 0;
            emit bulkRcvErrorOccurred(ChecksumError);
            return;
        }
        if (byteCountError) {
            byteCountError = 0;
            emit bulkRcvErrorOccurred(ByteCountError);
            return;
        }
        if (numberError) {
            numberError = 0;
            emit bulkRcvErrorOccurred(NumberError);
            return;
        }
        if (w.index >= w.rows.size()) {
            if (w.framed && frameState != 2)
                return;
            if (state == ReceivingMulti) {
                map->loadVoiceToEditBuffer(0, 0, false);
                map->refreshCopyParams();
                map->refreshInitLinks();
                map->updateRemote(15);
                map->clearMuteSolo();
            } else if (state == ReceivingPresets) {
                map->savePresets();
            }
            w.index = 0;
            state = Idle;
            rcvError = 0;
            frameState = 0;
            sameFrame = 0;
            checksumError = 0;
            lastFrameNumber = -1;
            lastFrameOffset = -1;
            emit bulkRcvProgressChanged(100);
            return;
        }
        const qint64 now = clock();
        if (now - progressTime > kProgressIntervalMs) {
            emit bulkRcvProgressChanged(w.total > 0 ? qMin(w.sent * 100 / w.total, 99) : 0);
            progressTime = now;
        }
        if (!w.ready)
            return;
        w.ready = 0;
        // The request's address is built on the stack: rows are at most kMaxAddressLength long.
        uint8_t work[kMaxAddressLength];
        int size = 0;
        int midi = 0;
        if (w.step(work, &size, &midi)) {
            sendRequest(midi, work, size, requestExtra);
            return;
        }
    }
}

bool CBulk::isIdentityReply(const uint8_t* m, int length) const
{
    if (length < kIdentityReplyLength || !owner)
        return false;
    const uint8_t device = m[2] == kAnyDevice ? kAnyDevice : owner->deviceSettings().deviceNumber;
    const auto expected = identityReply(device);
    return std::memcmp(m, expected.data(), kIdentityReplyLength) == 0;
}

bool CBulk::isBulkDump(const uint8_t* m, int length, const MIDI_FRMT& t) const
{
    const int n = static_cast<int>(t.bytes.size());
    if (length < n)
        return false;
    const uint8_t device = owner->deviceSettings().deviceNumber;
    for (int i = 0; i < n; ++i) {
        // The count bytes vary with every dump, whatever the template holds there.
        if (t.byte_count_pos >= 0 && (i == t.byte_count_pos || i == t.byte_count_pos + 1))
            continue;
        if (i == t.device_num_pos) {
            if (!deviceByteMatches(m[i], t.bytes[i], device))
                return false;
        } else if (m[i] != t.bytes[i]) {
            return false;
        }
    }
    return true;
}

void CBulk::receive(const uint8_t* message, int length)
{
    if (!message || length <= 0)
        return;
    if (isIdentityReply(message, length)) {
        emit identityReplyRecieved();
        return;
    }
    const MIDI_FRMT* t = dumpTemplate(walk.midi);
    if (rcvError || !t || !owner || !isBulkDump(message, length, *t))
        return;
    emit bulkRecieved();
    parseBulk(message, length, *t);
    requestNext(requestExtra, false);
}

bool CBulk::matchHeader(const QList<HEADERCTR>& rows, const std::bitset<256>& firstBytes, const uint8_t* address,
                        int adrsLen, int* number, int* offset) const
{
    if (adrsLen > 0 && !firstBytes.test(address[0]))
        return false;
    for (const HEADERCTR& row : rows) {
        if (row.adrs.size() != adrsLen)
            continue;
        bool hit = true;
        for (int i = 0; i < adrsLen && hit; ++i) {
            const uint8_t from = static_cast<uint8_t>(row.adrsFrom[i]);
            const uint8_t to = static_cast<uint8_t>(row.adrsTo[i]);
            hit = from != to ? address[i] >= qMin(from, to) && address[i] <= qMax(from, to)
                             : address[i] == static_cast<uint8_t>(row.adrs[i]);
        }
        if (hit) {
            *number = row.number;
            *offset = static_cast<uint8_t>(address[row.numPos] - static_cast<uint8_t>(row.adrsFrom[row.numPos]));
            return true;
        }
    }
    return false;
}

bool CBulk::voiceExists(int bank, int voice) const
{
    return bank >= 0 && bank < map->bankCount() && voice >= 0 && voice < map->voiceCount(bank);
}

bool CBulk::checkNumber(int number) const
{
    if (state == ReceivingMulti)
        return frameCount == kMultiDataMessages;
    if (number < 0 || number >= map->bankCount())
        return false;
    return frameCount == map->templateAddressCount(map->bankTemplate(number));
}

void CBulk::parseBulk(const uint8_t* m, int length, const MIDI_FRMT& t)
{
    if (state == SendingMulti || state == SendingOther || state == Idle || !map)
        return;
    const int adrsPos = t.adrs_pos;
    const int adrsLen = t.adrsLen;
    const int dataPos = adrsPos + adrsLen;
    // Every read stays inside the message: it ends with F7, and the checksum (when the template
    // has one) is the byte before.
    const int end = length - 1;
    if (m[end] != 0xF7 || end > kMaxDumpEnd) {
        checksumError = 1;
        rcvError = 1;
        return;
    }
    const int dataEnd = t.hasChecksum() ? end - 1 : end;
    if (t.hasChecksum()) {
        if (t.checksum_start >= dataEnd || t.checksum_start < 0
            || midiChecksum(m + t.checksum_start, dataEnd - t.checksum_start) != m[dataEnd]) {
            checksumError = 1;
            rcvError = 1;
            return;
        }
    }
    const int dataLen = dataEnd - dataPos;
    const bool countOk = t.byte_count_pos < 0
        || (t.byte_count_pos + 1 < dataEnd && m[t.byte_count_pos] * 256 + m[t.byte_count_pos + 1] == dataLen);
    if (dataLen < 0 || !countOk) {
        byteCountError = 1;
        rcvError = 1;
        return;
    }
    const uint8_t* address = m + adrsPos;
    const uint8_t* data = m + dataPos;

    if (!walk.framed) {
        storeData(address, data, dataLen, !(frameNumber == 1 || frameOffset == -1));
        if (!rcvError) {
            frameState = 3;
            walk.ready = 1;
        }
        return;
    }

    int number = 0;
    int offset = 0;
    if (matchHeader(headerList, headerFirstBytes, address, adrsLen, &number, &offset)) {
        sameFrame = number == lastFrameNumber && offset == lastFrameOffset ? 1 : 0;
        frameCount = 0;
        bool accepted = false;
        if (state == ReceivingCurrentVoice) {
            for (int type = 0; type < 3 && !accepted && !sameFrame && adrsLen >= 3; ++type) {
                if (std::memcmp(address, kCurrentVoiceHeaders[type], 3) == 0) {
                    accepted = true;
                    editVoiceType = type;
                    editVoiceBank = -1;
                    editVoiceNumber = -1;
                }
            }
        } else {
            accepted = !sameFrame && walk.adrsLen == adrsLen && std::memcmp(address, walk.adrs.constData(), adrsLen) == 0;
        }
        // The header names the stored voice the frame fills; the device's byte is checked.
        if (accepted && !voiceExists(number, offset)) {
            numberError = 1;
            rcvError = 1;
            return;
        }
        frameState = accepted ? 1 : 0;
        dropPendingFrame();
        if (accepted) {
            frameNumber = static_cast<int16_t>(number);
            frameOffset = static_cast<int16_t>(offset);
        }
        walk.ready = 0;
        return;
    }
    if (matchHeader(hooterList, hooterFirstBytes, address, adrsLen, &number, &offset)) {
        if (!checkNumber(number)) {
            numberError = 1;
            rcvError = 1;
            return;
        }
        if (frameState == 1 && number == frameNumber && offset == frameOffset && !sameFrame) {
            frameState = 2;
            lastFrameNumber = static_cast<int16_t>(number);
            lastFrameOffset = static_cast<int16_t>(offset);
            walk.ready = 1;
            commitFrame();
            if (number >= kFirstEditBufferBank && voiceExists(number, offset))
                map->loadVoiceToEditBuffer(number, offset, false);
        } else {
            walk.ready = 0;
        }
        dropPendingFrame();
        return;
    }
    if (frameState == 1 && !stageData(address, data, dataLen, adrsLen)) {
        byteCountError = 1;
        rcvError = 1;
        dropPendingFrame();
        return;
    }
    ++frameCount;
}

// A frame's data are kept until its footer has been checked, so that a frame that turns out
// short, miscounted or broken leaves the stored voice as it was. Each dump is checked against
// what it fills as it arrives: false when it is shorter.
bool CBulk::stageData(const uint8_t* address, const uint8_t* data, int len, int adrsLen)
{
    bool toVoice = false;
    int size = 0;
    BulkParam param;
    if (map->findVoiceParam(frameNumber, frameOffset, address, true, adrsLen, &size)) {
        if (len < size)
            return false;
        toVoice = true;
    } else if (map->findParam(walk.midi, address, &param)) {
        if (len < param.blockSize)
            return false;
    } else {
        return true;
    }
    pendingFrame.push_back({pendingBytes.size(), adrsLen, len, toVoice});
    pendingBytes.insert(pendingBytes.end(), address, address + adrsLen);
    pendingBytes.insert(pendingBytes.end(), data, data + len);
    return true;
}

void CBulk::commitFrame()
{
    for (const PendingDump& d : pendingFrame) {
        const uint8_t* address = pendingBytes.data() + d.at;
        const uint8_t* data = address + d.adrsLen;
        bool changed = false;
        if (d.toVoice)
            map->storeVoiceParam(frameNumber, frameOffset, address, data, d.dataLen, &changed);
        else
            map->setBlockData(walk.midi, address, data, d.dataLen);
    }
    dropPendingFrame();
}

void CBulk::dropPendingFrame()
{
    pendingFrame.clear();
    pendingBytes.clear();
}

// Stores one unframed dump into the stored voice of the last frame or into the map's blocks.
// Data shorter than what it fills is refused as a byte-count error, and a voice that does not
// exist as a number error; nothing is stored then.
void CBulk::storeData(const uint8_t* address, const uint8_t* data, int len, bool toVoice)
{
    IBulkMap::Store result = IBulkMap::Store::NoSuchParameter;
    if (toVoice) {
        if (!voiceExists(frameNumber, frameOffset)) {
            numberError = 1;
            rcvError = 1;
            return;
        }
        bool changed = false;
        result = map->storeVoiceParam(frameNumber, frameOffset, address, data, len, &changed);
    } else {
        result = map->setBlockData(walk.midi, address, data, len);
    }
    if (result == IBulkMap::Store::TooShort) {
        byteCountError = 1;
        rcvError = 1;
    }
}
