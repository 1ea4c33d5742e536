#include "RemoteCtrlText.h"

#include "comm/RemoteCtrlRecords.h"
#include "model/ByteUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace remotectrl {

QList<QByteArray> splitColumns(const QByteArray& text, const char* delimiters)
{
    QList<QByteArray> columns;
    QByteArray current;
    for (char c : text) {
        if (c != '\0' && std::strchr(delimiters, c)) {
            if (!current.isEmpty())
                columns << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        columns << current;
    return columns;
}

int toDecimal(const QByteArray& text)
{
    const QByteArray terminated = text + '\0';
    return int(std::strtol(terminated.constData(), nullptr, 10));
}

int toHex(const QByteArray& text)
{
    const QByteArray terminated = text + '\0';
    return int(std::strtoul(terminated.constData(), nullptr, 16));
}

bool hexBytes(const QByteArray& text, int count, QByteArray* out)
{
    if (count < 0 || text.size() < 2 * qsizetype(count))
        return false;
    const QByteArray digits = text.left(2 * qsizetype(count));
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(std::uint8_t(c)); }))
        return false;
    *out = QByteArray::fromHex(digits);
    return true;
}

SURFACE_MSG::SURFACE_MSG(const QByteArray& row) : text(row)
{
    const QList<QByteArray> c = splitColumns(row, ",\n");
    if (c.size() < 2)
        return;
    const int count = toDecimal(c[0]);
    QByteArray parsed;
    if (count >= 3 && hexBytes(c[1].trimmed(), count, &parsed))
        bytes = parsed;
}

int bytesValue(const QByteArray& bytes)
{
    const QByteArray last = bytes.right(4);
    return bytesToInt(int(last.size()), reinterpret_cast<const uchar*>(last.constData()));
}

QByteArray valueBytes(int len, unsigned value)
{
    QByteArray out(std::max(len, 0), '\0');
    const int low = std::min(int(out.size()), 4);
    intToBytes(low, int(value), reinterpret_cast<uchar*>(out.data()) + out.size() - low);
    return out;
}

} // namespace remotectrl
