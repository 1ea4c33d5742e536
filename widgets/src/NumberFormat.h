#pragma once
// Formats a number with a printf-style pattern such as "%3.2f" without handing the pattern to
// printf: only one conversion of a number (d, i, f, F, e, E, g, G with flags, width and
// precision) is taken from it; "%%" is a percent sign and every other character is copied.

#include <QString>

namespace NS_Widgets {

QString formatNumber(const QString& pattern, double value);

} // namespace NS_Widgets
