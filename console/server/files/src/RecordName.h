#pragma once

#include <QString>

#include <cstring>

// A voice name stored in a record: at most `length` 8-bit characters, ending at a zero byte,
// trailing blanks removed.
inline QString recordName(const char* record, int length)
{
    qsizetype count = qsizetype(strnlen(record, size_t(length > 0 ? length : 0)));
    while (count > 0 && record[count - 1] == ' ')
        --count;
    return QString::fromLatin1(record, count);
}
