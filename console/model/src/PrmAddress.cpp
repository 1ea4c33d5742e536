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

QByteArray stepAddress(const QByteArray& base, const QByteArray& step, int times)
{
    QByteArray adrs = base;
    for (int k = 0; k < times; ++k)
        adrs = addAddress(adrs, step);
    return adrs;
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
