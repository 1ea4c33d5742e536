#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace devicesim {

// The layout of one system-exclusive message kind as the device speaks it: the leading bytes and
// the positions the sender fills in. Positions count from the F0.
struct SysExLayout {
    QByteArray head;        // the fixed leading bytes, F0 first
    int deviceNumPos = 2;   // low nibble carries the device number (or 7F in a request)
    int byteCountPos = -1;  // two bytes, high * 256 + low, counting the data bytes; -1 none
    int adrsPos = 0;        // first address byte
    int adrsLen = 0;
    int checksumStart = -1; // first byte summed into the checksum; -1 none
};

// One addressed piece of the device's memory, sent as one bulk-dump message.
struct Block {
    QByteArray address;
    QByteArray data;
};

// What the device sends for one bulk request: with a header address, a framed reply (header
// message, one dump per block, footer message); without one, the dumps of the blocks alone.
struct Frame {
    QByteArray request;
    QByteArray header;
    QByteArray footer;
    QList<Block> blocks;
};

struct DeviceProfile {
    uint8_t deviceNumber = 0;
    uint8_t makerId = 0;
    uint8_t family[2] = {0, 0};
    uint8_t member[2] = {0, 0};
    SysExLayout parameterChange;
    SysExLayout bulkRequest;
    SysExLayout bulkDump;
    QList<Frame> frames;
    // Addresses of the data-less dumps that open and close a transfer of several banks; the
    // banks inside keep their own headers and footers.
    QList<QByteArray> brackets;
};

} // namespace devicesim
