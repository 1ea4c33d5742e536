#pragma once

#include "model/IOwnerMap.h"
#include "model/MidiFormatRecords.h"

#include <cstdint>
#include <vector>

// The request message last built for a message set, kept with what it was built from: the
// requests of a transfer differ only in their address bytes, so the next one of the same set,
// template, device settings and data is the kept message with its address and checksum written
// over, without building it anew. Anything else is built by the message builder as always.
class BulkRequestFrame {
public:
    // The bulk request of set `midi` for `address` and `len` data bytes, as the message builder
    // makes it; empty when the set has none. Valid until the next call or forget().
    const std::vector<uint8_t>& message(IOwnerMap* owner, int midi, const uint8_t* address, const uint8_t* data,
                                        int len);
    void forget();

    // What a request is built from besides the template's bytes, its address and its data.
    struct Key {
        int templ[10];
        int settings[5];
    };

private:
    bool holds(int midi, const MIDI_FRMT& t, const Key& key, const uint8_t* data, int len) const;

    int keptMidi = -1;
    Key keptKey{};
    std::vector<uint8_t> keptTemplateBytes;
    std::vector<uint8_t> keptData;
    // Written over in place: false when the builder writes a device setting into the address.
    bool patchable = false;
    std::vector<uint8_t> bytes;
};
