#include "comm/BulkRequestFrame.h"

#include "model/CMidiCtrl.h"
#include "model/CMidiFormat.h"

#include <algorithm>
#include <cstring>

namespace {

// Every field of a template the builder reads but its bytes, and the device settings, side by
// side: compared in one piece on every request.
BulkRequestFrame::Key keyOf(const MIDI_FRMT& t, const DeviceSettings& s)
{
    return {{t.midi_type, t.device_num_pos, t.byte_count_pos, t.adrs_pos, t.checksum_start, t.adrsLen, t.data_pos,
             t.data_len_status, t.data_status, t.data_offset},
            {s.deviceNumber, s.extra0, s.extra1, s.extra2, s.midiChannel}};
}

bool sameBytes(const std::vector<uint8_t>& kept, const uint8_t* bytes, size_t size)
{
    return kept.size() == size && (size == 0 || std::memcmp(kept.data(), bytes, size) == 0);
}

} // namespace

void BulkRequestFrame::forget()
{
    keptMidi = -1;
    patchable = false;
    bytes.clear();
}

bool BulkRequestFrame::holds(int midi, const MIDI_FRMT& t, const Key& key, const uint8_t* data, int len) const
{
    return patchable && midi == keptMidi && std::memcmp(&key, &keptKey, sizeof key) == 0
        && sameBytes(keptTemplateBytes, t.bytes.data(), t.bytes.size())
        && sameBytes(keptData, data, static_cast<size_t>(len));
}

const std::vector<uint8_t>& BulkRequestFrame::message(IOwnerMap* owner, int midi, const uint8_t* address,
                                                      const uint8_t* data, int len)
{
    const CMidiFormat* formats = owner ? owner->midiFormat() : nullptr;
    const MIDI_TYPE* set = formats ? formats->type(midi) : nullptr;
    const MIDI_FRMT* t = set ? formats->format(set->bulkRequest) : nullptr;
    if (!t) {
        forget();
        return bytes;
    }
    const Key key = keyOf(*t, owner->deviceSettings());
    if (holds(midi, *t, key, data, len)) {
        std::copy(address, address + t->adrsLen, bytes.begin() + t->adrs_pos);
        // As the builder finishes a message: the sum over its bytes from the checksum's start up
        // to the checksum byte before F7.
        if (t->hasChecksum()) {
            const int end = static_cast<int>(bytes.size()) - 2;
            const int start = std::min(t->checksum_start, end);
            bytes[static_cast<size_t>(end)] = midiChecksum(bytes.data() + start, end - start);
        }
        return bytes;
    }
    CMidiCtrl builder(owner, 0);
    builder.captureNext();
    builder.sendRequest(midi, address, data, len);
    bytes = builder.takeCaptured();
    keptMidi = midi;
    keptKey = key;
    keptTemplateBytes = t->bytes;
    keptData.assign(data, data + (len > 0 ? len : 0));
    // The address bytes are copied after the device number and byte count are written, so only
    // a setting written into the address afterwards ties the message to its address.
    const bool settingInAddress = t->data_pos != 0 && t->data_pos >= t->adrs_pos
        && t->data_pos < t->adrs_pos + t->adrsLen;
    patchable = !bytes.empty() && !settingInAddress && t->adrsLen > 0;
    return bytes;
}
