#pragma once
// A port text is the decimal port number, ';' and the port name. The name is everything after
// the first ';', so a name that itself holds ';' stays whole.

#include <QString>

namespace transport_detail {

inline QString portTextName(const QString& text)
{
    const qsizetype separator = text.indexOf(u';');
    return separator < 0 ? QString() : text.mid(separator + 1);
}

// 0 when the text does not begin with a decimal number before its ';'.
inline int portTextNumber(const QString& text)
{
    const qsizetype separator = text.indexOf(u';');
    bool ok = false;
    const int number = (separator < 0 ? text : text.left(separator)).trimmed().toInt(&ok, 10);
    return ok ? number : 0;
}

} // namespace transport_detail
