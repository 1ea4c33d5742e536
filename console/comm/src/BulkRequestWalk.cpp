#include "comm/BulkRequestWalk.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace {

// The special request form replaces the first address byte and carries one data byte.
constexpr uint8_t kSpecialRequestByte = 0x12;

} // namespace

bool BulkRequestWalk::step(uint8_t* work, int* size, int* rowMidi)
{
    const BULKREQROW& row = rows.at(index);
    const int n = static_cast<int>(qMin<qsizetype>(row.adrs.size(), kMaxAddressLength));
    std::memcpy(work, row.adrs.constData(), static_cast<size_t>(n));
    const int len = static_cast<int>(qMin<qsizetype>(n, qMin(row.adrsFrom.size(), row.adrsTo.size())));
    *size = n;
    *rowMidi = row.midi;
    framed = row.framed;
    if (row.adrsFrom == row.adrsTo) {
        for (int i = 0; i < len; ++i)
            work[i] = static_cast<uint8_t>(work[i] | static_cast<uint8_t>(row.adrsFrom[i]));
        ++index;
        pos = 0;
        value = -1;
        return true;
    }
    // The position moves on before the request leaves, so that a reply delivered during the
    // send finds the next one.
    bool send = false;
    const int at = len - pos - 1;
    if (at < 0) {
        ++pos;
        ready = 1;
        value = -1;
    } else {
        const int from = static_cast<uint8_t>(row.adrsFrom[at]);
        const int to = static_cast<uint8_t>(row.adrsTo[at]);
        if (value == -1)
            value = from;
        if (from != to) {
            work[at] = static_cast<uint8_t>(value);
            send = true;
        }
        ++value;
        if (value > to) {
            ++pos;
            ready = 1;
            value = -1;
        }
    }
    if (pos > len) {
        ++index;
        pos = 0;
        value = -1;
        ready = 1;
    }
    return send;
}

const std::vector<uint8_t>& BulkRequestWalk::request(IOwnerMap* owner, int setMidi, const uint8_t* address, int len,
                                                     int extra)
{
    ++sent;
    midi = static_cast<int16_t>(setMidi);
    adrsLen = static_cast<int16_t>(qBound(0, len, kMaxAddressLength));
    // Written over in place: a transfer sends a request per block.
    adrs.resize(adrsLen);
    if (adrsLen > 0)
        std::memcpy(adrs.data(), address, static_cast<size_t>(adrsLen));
    const bool plain = extra < 0 || adrsLen < 1
        || std::all_of(address, address + qMin(adrsLen, int16_t(3)), [](uint8_t b) { return b == 0; });
    if (plain)
        return frame.message(owner, setMidi, address, nullptr, 0);
    uint8_t special[kMaxAddressLength];
    std::memcpy(special, address, static_cast<size_t>(adrsLen));
    special[0] = kSpecialRequestByte;
    // The data byte travels inside a system-exclusive message: it must stay a data byte.
    const uint8_t data = static_cast<uint8_t>(qMin(extra & 0xFF, 0x7F));
    return frame.message(owner, setMidi, special, &data, 1);
}
