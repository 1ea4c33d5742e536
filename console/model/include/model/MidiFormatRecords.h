#pragma once

#include <QtGlobal>

#include <vector>

// One message set: four template indexes. Every device address is qualified by a message set;
// its parameter-change template fixes the address length.
struct MIDI_TYPE
{
    uchar paramChange = 0; // template of the parameter change; its adrsLen is the set's address length
    uchar other = 0;       // read and kept; nothing uses it
    uchar bulkRequest = 0; // template of the bulk request
    uchar bulkDump = 0;    // template of the bulk dump (built and checked on receive)
};

// Kinds of message a template describes (MIDI_FRMT::midi_type).
enum MidiTemplateKind {
    kSysExParamChange = 0,
    kChannelParam1 = 1,
    kChannelParam2 = 2,
    kShortMessage = 3,     // status, value, 0
    kSysExPerPart = 4,     // system exclusive with per-part settings from an assignment rule
};

// One message template. Positions count from the message's first byte; the builder fills the
// address, the data and the settings in and after the template bytes.
struct MIDI_FRMT
{
    int midi_type = 0;
    std::vector<uchar> bytes;   // the first bytes of the message as the device expects them
    int device_num_pos = 0;     // byte that receives the device number (ORed in)
    int byte_count_pos = -1;    // two byte-count bytes (high, low 8-bit halves); -1 for none
    int adrs_pos = 0;           // first address byte
    int checksum_start = -1;    // first byte the checksum covers; -1 for none
    int checksum_second = 0;    // second token of "checksum"; kept, not used
    int header = 0;             // kept, not used
    int adrsLen = 0;            // number of address bytes
    int modify_flag = 0;        // kept, not used
    int data_pos = 0;           // byte that receives a device setting; 0 for none
    int data_len_status = 0;    // 0 whole byte, 1 high nibble, 2 low nibble, other: unchanged
    int data_status = 0;        // 0 the first extra setting, other values the zeroth
    int data_offset = 0;        // added (8-bit) to the setting before it is written

    bool hasChecksum() const { return checksum_start != -1; }
    // The length of a message with len data bytes: template, address, data, checksum, F7.
    int messageLength(int len) const { return adrs_pos + adrsLen + len + 1 + (hasChecksum() ? 1 : 0); }
};
