#include "model/PrmAddress.h"

QByteArray addAddress(const QByteArray& base, const QByteArray& step)
{
    QByteArray sum = base;
    int carry = 0;
    for (qsizetype i = base.size() - 1, j = step.size() - 1; i >= 0; --i, --j) {
        const int b = j >= 0 ? static_cast<unsigned char>(step[j]) : 0;
        const int total = static_cast<unsigned char>(base[i]) + b + carry;
        sum[i] = static_cast<char>(total & 0xFF);
        carry = total >> 8;
    }
    return sum;
}

// Adding the step `times` times is adding times × step once: each byte takes its step byte
// times over, and the carry runs on to the bytes before it as with a single step.
QByteArray stepAddress(const QByteArray& base, const QByteArray& step, int times)
{
    if (times <= 0)
        return base;
    QByteArray sum = base;
    quint64 carry = 0;
    for (qsizetype i = base.size() - 1, j = step.size() - 1; i >= 0; --i, --j) {
        const quint64 b = j >= 0 ? static_cast<unsigned char>(step[j]) : 0;
        const quint64 total = static_cast<unsigned char>(base[i]) + b * quint64(times) + carry;
        sum[i] = static_cast<char>(total & 0xFF);
        carry = total >> 8;
    }
    return sum;
}

bool sameAddress(const QByteArray& adrs, const unsigned char* other, int len)
{
    if (len < 0 || adrs.size() < len || !other)
        return false;
    for (int i = 0; i < len; ++i)
        if (static_cast<unsigned char>(adrs[i]) != other[i])
            return false;
    return true;
}
