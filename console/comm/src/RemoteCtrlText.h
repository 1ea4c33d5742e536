#pragma once
// Text helpers of the control-surface readers: columns split by a delimiter set (runs of
// delimiters are one separator), C-style number conversions and hex byte strings.

#include <QByteArray>
#include <QList>

namespace remotectrl {

QList<QByteArray> splitColumns(const QByteArray& text, const char* delimiters);
// Leading white space and sign, then digits up to the first other character; 0 without digits.
int toDecimal(const QByteArray& text);
int toHex(const QByteArray& text);
// Exactly `count` bytes from the leading hex pairs of text; false when text has fewer pairs or a
// pair is not hexadecimal.
bool hexBytes(const QByteArray& text, int count, QByteArray* out);
// Big-endian value of the bytes (at most the last four count).
int bytesValue(const QByteArray& bytes);
QByteArray valueBytes(int len, unsigned value);

} // namespace remotectrl
