/*
 * Turns a parameter address and its data into MIDI messages and passes them to the map's output
 * port. A template looked up by the midi number gives the frame; buildSysEx fills in address, data
 * and settings, an assign rule may overwrite bytes, and finishChecksum must come last because it
 * sums the final bytes. sendParam also handles short channel messages, while requests and dumps
 * share buildFromSet. Everything sent ends in deliver, where an armed capture keeps one message
 * instead of sending it.
 */
#include "model/CMidiCtrl.h"

#include "model/AssignRule.h"
#include "model/ByteUtils.h"
#include "model/CMidiFormat.h"

#include "transport/TMIDIProxyInOut.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr uchar kSysExEnd = 0xF7;

// Hands the bytes over eight at a time: whole words to `word`, the bytes left over to `byte`.
// Every dump and request is summed and checked, and a step per byte costs a bounds check per
// byte where the code runs checked.
template <typename Word, typename Byte>
void foldWords(const uchar* data, int len, Word word, Byte byte)
{
    int i = 0;
    for (; i + 8 <= len; i += 8) {
        // Copied with memcpy because data + i need not be aligned for a 64-bit read. The byte
        // order inside w depends on the platform, so a callback must not rely on it.
        quint64 w;
        std::memcpy(&w, data + i, sizeof w);
        word(w);
    }
    for (; i < len; ++i)
        byte(data[i]);
}

} // namespace

// Gives the 7-bit value that brings the sum of the bytes to a multiple of 128: hex 41 and 10 add
// up to 51, so the result is 2F.
uchar midiChecksum(const uchar* data, int len)
{
    constexpr quint64 kEvenBytes = 0x00FF00FF00FF00FFull;
    constexpr quint64 kLaneSum = 0x0001000100010001ull;
    quint64 sum = 0;
    foldWords(
        data, len,
        [&](quint64 w) {
            // Four 16-bit lanes of two bytes each (at most 510), added up into the top lane.
            const quint64 pairs = (w & kEvenBytes) + ((w >> 8) & kEvenBytes);
            // The four lanes total at most 2040, so no lane carries into the next and the shift
            // leaves just the total.
            sum += (pairs * kLaneSum) >> 48;
        },
        [&](uchar b) { sum += b; });
    return uchar((0u - unsigned(sum)) & 0x7F);
}

bool allDataBytes(const uchar* data, int len)
{
    // A byte of 80 or above sets its top bit.
    constexpr quint64 kTopBits = 0x8080808080808080ull;
    // OR keeps a top bit once it is set, so one test at the end covers the whole run; an empty run
    // passes.
    quint64 bits = 0;
    foldWords(data, len, [&](quint64 w) { bits |= w; }, [&](uchar b) { bits |= b; });
    return (bits & kTopBits) == 0;
}

CMidiCtrl::CMidiCtrl(IOwnerMap* map, int port)
    : m_map(map)
    , m_settings(map ? map->deviceSettings() : DeviceSettings())
    , m_port(port)
{
}

CMidiCtrl::~CMidiCtrl() = default;

// Lays out template, address and data, then merges the settings in; the checksum and end byte are
// left to finishChecksum. An empty result means len was out of range, and the callers then send
// nothing.
std::vector<uchar> CMidiCtrl::buildSysEx(const MIDI_FRMT& t, const uchar* address, const uchar* data, int len) const
{
    if (len < 0 || len > kMaxDefinitionBytes)
        return {};
    // The templates are checked on load: the template bytes and every position they name lie
    // inside the shortest message, so the writes below stay inside the buffer.
    const int length = t.messageLength(len);
    std::vector<uchar> d(size_t(length), 0);
    std::copy(t.bytes.begin(), t.bytes.end(), d.begin());
    // A device number above 0x7F would break the system-exclusive framing.
    d[size_t(t.device_num_pos)] |= uchar(m_settings.deviceNumber & 0x7F);
    if (t.byte_count_pos != -1) {
        d[size_t(t.byte_count_pos)] = uchar((len >> 8) & 0xFF);
        d[size_t(t.byte_count_pos) + 1] = uchar(len & 0xFF);
    }
    if (t.adrsLen > 0)
        std::copy(address, address + t.adrsLen, d.begin() + t.adrs_pos);
    if (len > 0)
        std::copy(data, data + len, d.begin() + t.adrs_pos + t.adrsLen);
    if (t.data_pos != 0) {
        // The setting plus its offset fills the whole byte or one half of it: 3 with offset 1
        // turns hex 05 into 45 under status 1, and 30 into 34 under status 2.
        const uchar setting = t.data_status == 0 ? m_settings.extra1 : uchar(m_settings.extra0 & 0xFF);
        const uchar s = uchar(setting + t.data_offset);
        uchar& byte = d[size_t(t.data_pos)];
        switch (t.data_len_status) {
        case 0: byte = s; break;
        case 1: byte = uchar((s << 4) | (byte & 0x0F)); break;
        case 2: byte = uchar((byte & 0xF0) | (s & 0x0F)); break;
        default: break;
        }
    }
    return d;
}

void CMidiCtrl::finishChecksum(const MIDI_FRMT& t, std::vector<uchar>& d) const
{
    // The checksum's own place in front of the final F7, or the place of F7 itself when there is
    // no checksum; the sum stops before it.
    const int end = int(d.size()) - (t.hasChecksum() ? 2 : 1);
    if (t.hasChecksum()) {
        const int start = std::min(t.checksum_start, end);
        d[size_t(end)] = midiChecksum(d.data() + start, end - start);
    }
    d.back() = kSysExEnd;
}

void CMidiCtrl::applyAssignRule(int part, int templateLength, std::vector<uchar>& d) const
{
    const ASSIGN_RULE_DATA* rule = m_map ? m_map->getAssignRule(part) : nullptr;
    if (!rule)
        return;
    for (const ASSIGN_RULE_INFO& entry : rule->entries) {
        // Rule positions count from the end of the template: after a 9-byte template, pos 1 names
        // byte 10. Positions outside this message are skipped.
        const long long pos = (long long)templateLength + entry.pos;
        if (pos < 0 || pos >= (long long)d.size())
            continue;
        uchar& byte = d[size_t(pos)];
        switch (entry.kind) {
        case 0: byte = uchar(m_settings.extra0 & 0xFF); break;
        case 1: byte = m_settings.extra1; break;
        case 2: byte = m_settings.extra2; break;
        case 3: byte = m_settings.midiChannel; break;
        default: break;
        }
    }
}

void CMidiCtrl::sendParam(int midi, const uchar* address, const uchar* data, int len, int part)
{
    // Finding a template also proves that m_map is set, which the two channel senders rely on when
    // they dereference it.
    const MIDI_FRMT* t = m_map && m_map->midiFormat() ? m_map->midiFormat()->paramFormat(midi) : nullptr;
    if (!t)
        return;
    switch (t->midi_type) {
    case kSysExParamChange:
    case kSysExPerPart: {
        std::vector<uchar> message = buildSysEx(*t, address, data, len);
        if (message.empty())
            return;
        // The rule's settings go in before the checksum, so the checksum covers what is sent.
        if (t->midi_type == kSysExPerPart && part >= 0)
            applyAssignRule(part, int(t->bytes.size()), message);
        finishChecksum(*t, message);
        send(message);
        break;
    }
    case kChannelParam1:
    case kChannelParam2:
        sendChannelParam(*t, address, data, len);
        break;
    case kShortMessage:
        sendShortMessage(*t, address, data, len);
        break;
    default:
        break;
    }
}

void CMidiCtrl::sendChannelParam(const MIDI_FRMT& t, const uchar* address, const uchar* data, int len)
{
    const uchar channel = uchar(m_map->deviceSettings().midiChannel & 0x0F);
    std::vector<uchar> message;
    // The lengths decide whether the status byte comes from the address or the template: hex
    // template B0, address 07, data 64 and channel 2 give B2 07 64. Other combinations send
    // nothing.
    if (len == 2 && t.adrsLen >= 1)
        message = {uchar(address[0] | channel), data[0], data[1]};
    else if (len == 1 && t.adrsLen == 1)
        message = {uchar(t.bytes[0] | channel), address[0], data[0]};
    else if (len == 1 && t.adrsLen == 2)
        message = {uchar(address[0] | channel), address[1], data[0]};
    else
        return;
    send(message);
}

void CMidiCtrl::sendShortMessage(const MIDI_FRMT& t, const uchar* address, const uchar* data, int len)
{
    if (len < 1)
        return;
    const uchar channel = uchar(m_map->deviceSettings().midiChannel & 0x0F);
    // A value above 7F cannot be a MIDI data byte, so the first address byte goes out in its place
    // if the template has an address.
    const uchar value = (t.adrsLen == 0 || data[0] <= 0x7F) ? data[0] : address[0];
    send(std::vector<uchar>{uchar(t.bytes[0] | channel), value, 0});
}

// The member pointer picks which template index of the set is used. An unknown midi number gives
// an empty message.
std::vector<uchar> CMidiCtrl::buildFromSet(int midi, uchar MIDI_TYPE::*templateOfSet, const uchar* address,
                                           const uchar* data, int len) const
{
    const CMidiFormat* format = m_map ? m_map->midiFormat() : nullptr;
    const MIDI_TYPE* set = format ? format->type(midi) : nullptr;
    if (!set)
        return {};
    const MIDI_FRMT& t = *format->format(set->*templateOfSet);
    std::vector<uchar> message = buildSysEx(t, address, data, len);
    if (!message.empty())
        finishChecksum(t, message);
    return message;
}

void CMidiCtrl::sendRequest(int midi, const uchar* address, const uchar* data, int len)
{
    const std::vector<uchar> message = buildFromSet(midi, &MIDI_TYPE::bulkRequest, address, data, len);
    if (!message.empty())
        send(message);
}

std::vector<uchar> CMidiCtrl::buildDump(int midi, const uchar* address, const uchar* data, int len) const
{
    return buildFromSet(midi, &MIDI_TYPE::bulkDump, address, data, len);
}

void CMidiCtrl::sendIdentityRequest(uchar device)
{
    const uchar request[] = {0xF0, 0x7E, uchar(device & 0x7F), 0x06, 0x01, kSysExEnd};
    deliver(request, int(sizeof request));
}

void CMidiCtrl::send(const uchar* data, int len)
{
    // Returning before deliver also keeps an armed capture waiting for a real message.
    if (!data || len <= 0)
        return;
    deliver(data, len);
}

void CMidiCtrl::send(const std::vector<uchar>& message)
{
    deliver(message.data(), int(message.size()));
}

void CMidiCtrl::deliver(const uchar* data, int len)
{
    // Capture works once: this message is kept and not sent, and the next one goes to the port
    // again.
    if (m_captureArmed) {
        m_captured.assign(data, data + len);
        m_captureArmed = false;
        return;
    }
    TMIDIProxyInOut* port = m_map ? m_map->getOutPort(m_port) : nullptr;
    if (port)
        port->outputData(len, data);
}

std::vector<uchar> CMidiCtrl::takeCaptured()
{
    return std::exchange(m_captured, {});
}
