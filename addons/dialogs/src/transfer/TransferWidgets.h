#pragma once
// Building the transfer dialogs' fixed-geometry widgets and showing a percentage.

#include "forms/PlacedWidget.h"

#include <QProgressBar>

// Shows `progress` on the bar; a value past either end shows as that end, since the bar ignores
// values outside its range.
inline void showPercent(QProgressBar* bar, int progress)
{
    bar->setValue(qBound(bar->minimum(), progress, bar->maximum()));
}
