#pragma once

#include <QByteArray>
#include <QList>

#include "model/ByteUtils.h"
#include "model/CIniFileJob.h"
#include "model/PrmAddress.h"

// Bounds the map readers put on what a definition file declares, so that a broken file fails
// its load instead of driving huge allocations or reads past a buffer.
namespace definition {

constexpr int kValueBuffer = CIniFileJob::ValueBufferSize;
constexpr int kMaxSectionName = 63;  // section names are held in 64-character slots
constexpr int kMaxListSize = 0x7FFF; // list counts are signed 16-bit numbers
constexpr const char* kDelimiters = CIniFileJob::RowDelimiters;

// count bytes read from a token of hex pairs (zero for the pairs a short token lacks).
inline QByteArray hexBytes(const char* token, int count)
{
    QByteArray bytes(count > 0 ? count : 0, '\0');
    hexToBytes(token, reinterpret_cast<uchar*>(bytes.data()), count);
    return bytes;
}

// The section names of a list section: "size" N and the rows "0" to N-1, each name at most
// kMaxSectionName characters. Selects list first; false at the first gap.
inline bool readSectionNames(CIniFileJob& job, const char* list, QList<QByteArray>* names)
{
    int count = 0;
    if (!job.setSection(list, nullptr) || !job.getInt("size", &count, -1) || count < 0
        || count > kMaxListSize)
        return false;
    char value[kValueBuffer];
    for (int i = 0; i < count; ++i) {
        if (!job.getString(QByteArray::number(i).constData(), value, sizeof value))
            return false;
        const QByteArray name(value);
        if (name.size() > kMaxSectionName)
            return false;
        names->append(name);
    }
    return true;
}

// A row "midi,address,midi,address" of two addresses of len bytes each: a copy rule's source and
// destination, a special group's switch and companion.
inline void readAddressPair(CIniFileJob& job, const char* value, int len, PRM_ADDRESS* first,
                            PRM_ADDRESS* second)
{
    char token[kValueBuffer];
    first->midi = job.getFirstTokenInt(value, kDelimiters);
    job.getNextToken(token, sizeof token);
    first->adrs = hexBytes(token, len);
    second->midi = job.getNextTokenInt();
    job.getNextToken(token, sizeof token);
    second->adrs = hexBytes(token, len);
}

} // namespace definition
