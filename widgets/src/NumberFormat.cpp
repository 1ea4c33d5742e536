/*
 * Builds the text for a number from a printf-like pattern. formatNumber walks the pattern,
 * collects flags, width and precision, and passes the first valid conversion to convert, which
 * assembles a fresh format for snprintf from those pieces. Anything else is copied as text, so
 * "%d/%d" with 7 gives "7/%d".
 */
#include "NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace NS_Widgets {
namespace {

// Width and precision are cut to what a label can show, so a pattern cannot ask for huge output.
constexpr int kMaxDigits = 40;

QString convert(const QString& flags, int width, int precision, QChar conversion, double value)
{
    QByteArray format = "%" + flags.toLatin1();
    if (width >= 0)
        format += QByteArray::number(std::min(width, kMaxDigits));
    if (precision >= 0)
        format += "." + QByteArray::number(std::min(precision, kMaxDigits));
    char buffer[256];
    if (conversion == u'd' || conversion == u'i') {
        format += "lld";
        // Infinity and NaN have no integer form, so they print as 0.
        const double rounded = std::isfinite(value) ? std::round(value) : 0.0;
        std::snprintf(buffer, sizeof buffer, format.constData(), static_cast<long long>(rounded));
    } else {
        format += conversion.toLatin1();
        // A huge value under %f can exceed the buffer; snprintf then cuts the text and still
        // terminates it.
        std::snprintf(buffer, sizeof buffer, format.constData(), value);
    }
    return QString::fromLatin1(buffer);
}

// Returns -1 when no digit stands at the position. The cap of 1000 in each round keeps a long
// digit run from overflowing.
int readNumber(const QString& pattern, qsizetype& at)
{
    int number = -1;
    while (at < pattern.size() && pattern[at].isDigit()) {
        number = std::min(std::max(number, 0) * 10 + pattern[at].digitValue(), 1000);
        ++at;
    }
    return number;
}

} // namespace

QString formatNumber(const QString& pattern, double value)
{
    static const QString kFlags = QStringLiteral("-+ 0#");
    static const QString kConversions = QStringLiteral("diFfEeGg");
    QString text;
    bool converted = false;
    qsizetype at = 0;
    while (at < pattern.size()) {
        const QChar c = pattern[at++];
        if (c != u'%') {
            text += c;
            continue;
        }
        if (at < pattern.size() && pattern[at] == u'%') {
            text += u'%';
            ++at;
            continue;
        }
        const qsizetype start = at - 1;
        QString flags;
        while (at < pattern.size() && kFlags.contains(pattern[at]))
            flags += pattern[at++];
        const int width = readNumber(pattern, at);
        int precision = -1;
        if (at < pattern.size() && pattern[at] == u'.') {
            ++at;
            // A point without digits means precision 0, as in printf.
            precision = std::max(readNumber(pattern, at), 0);
        }
        if (!converted && at < pattern.size() && kConversions.contains(pattern[at])) {
            text += convert(flags, width, precision, pattern[at++], value);
            converted = true;
        } else {
            // Copies what was read so far, and the loop goes on from the next character, so "%5s"
            // stays "%5s".
            text += pattern.mid(start, at - start);
        }
    }
    return text;
}

} // namespace NS_Widgets
