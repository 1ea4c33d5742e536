#pragma once

#include "comm/BulkRecords.h"
#include "comm/BulkRequestFrame.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <vector>

class IOwnerMap;

// Where a transfer stands in its request rows, and the last request it sent: the address a
// reply's header is compared with and the message set its dumps are read by. A plain record
// beside the engine, stepped by code of its own: every step of a transfer reads and writes it.
struct BulkRequestWalk {
    // Addresses are at most this long (the size of the last request's address).
    static constexpr int kMaxAddressLength = 128;

    QList<BULKREQROW> rows;
    int32_t index = 0; // the row
    int32_t pos = 0;   // the address byte swept, counted from the last
    int32_t value = 0; // the value it has, -1 before the first
    int ready = 0;     // the next request may leave
    int framed = 0;    // the reply comes between header and footer messages
    int32_t sent = 0;  // requests sent by the transfer
    int32_t total = 0; // requests the transfer sends
    int16_t midi = 0;
    int16_t adrsLen = 0;
    QByteArray adrs{kMaxAddressLength, '\0'};
    BulkRequestFrame frame;

    // Moves on to the next request of the rows from the row at index: true with its message set
    // and its address in `work` (`*size` bytes) when one is to leave, false when the step sends
    // nothing. A row of a fixed address sends one request; otherwise, position by position from
    // the last, one per value from its From byte to its To byte.
    bool step(uint8_t* work, int* size, int* rowMidi);
    // Records a request as the last sent and answers its message (empty when the set has none).
    // With `extra` of 0 or more and an address not all zero, the special form: the first address
    // byte replaced and `extra` carried as a data byte.
    const std::vector<uint8_t>& request(IOwnerMap* owner, int midi, const uint8_t* address, int len, int extra);
};
