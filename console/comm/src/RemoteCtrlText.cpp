/*
 * Reads rows of text as columns, numbers and hex bytes, and converts between byte strings and
 * integers. The SURFACE_MSG constructor joins these steps: it splits a row, reads a byte count
 * from the first column and that many bytes from the second.
 */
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
    // Each column is copied out once, as a whole: the definitions are read at every start.
    QList<QByteArray> columns;
    const char* data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    // Runs one past the end so that the last column is closed too. Empty columns are dropped:
    // "a,,b" split at commas gives two columns.
    for (qsizetype i = 0; i <= size; ++i) {
        // strchr() also finds the terminating NUL of the delimiters, so a NUL in the data has to
        // be excluded first.
        if (i < size && (data[i] == '\0' || !std::strchr(delimiters, data[i])))
            continue;
        if (i > start)
            columns.append(text.mid(start, i - start));
        start = i + 1;
    }
    return columns;
}

namespace {

// Hands the text to a C conversion with a terminating NUL, from a copy on the stack where it fits.
template <typename Convert>
auto terminated(const QByteArray& text, Convert convert)
{
    char buffer[64];
    if (text.size() < qsizetype(sizeof buffer)) {
        std::memcpy(buffer, text.constData(), size_t(text.size()));
        buffer[text.size()] = '\0';
        return convert(buffer);
    }
    const QByteArray copy = text + '\0';
    return convert(copy.constData());
}

} // namespace

int toDecimal(const QByteArray& text)
{
    return terminated(text, [](const char* digits) { return int(std::strtol(digits, nullptr, 10)); });
}

int toHex(const QByteArray& text)
{
    return terminated(text, [](const char* digits) { return int(std::strtoul(digits, nullptr, 16)); });
}

bool hexBytes(const QByteArray& text, int count, QByteArray* out)
{
    if (count < 0 || text.size() < 2 * qsizetype(count))
        return false;
    const QByteArray digits = text.left(2 * qsizetype(count));
    // Checked beforehand because fromHex() skips invalid characters and would return fewer bytes.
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
    // "3,904050" gives the bytes 90 40 50. With a count below 3 or too few digits, only text is
    // set.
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
    // At most four bytes carry the value, at the end: with len 6 it starts at offset 2, after two
    // zero bytes.
    const int low = std::min(int(out.size()), 4);
    intToBytes(low, int(value), reinterpret_cast<uchar*>(out.data()) + out.size() - low);
    return out;
}

} // namespace remotectrl
