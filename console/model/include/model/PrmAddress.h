#pragma once

#include <QByteArray>

// A device address qualified by its message set; the bytes are as long as that set's address
// length.
struct PRM_ADDRESS {
    int midi = 0;
    QByteArray adrs;
};

// The device's repeated addresses are a base plus a step per part, added byte-wise as big-endian
// numbers with the carry at 256 (the carry out of the first byte is dropped). The step is used
// right-aligned over the base's length; missing leading step bytes count as zero.
QByteArray addAddress(const QByteArray& base, const QByteArray& step);

// base + times × step.
QByteArray stepAddress(const QByteArray& base, const QByteArray& step, int times);

// True when the first len bytes of adrs equal those of other (both must hold len bytes).
bool sameAddress(const QByteArray& adrs, const unsigned char* other, int len);
