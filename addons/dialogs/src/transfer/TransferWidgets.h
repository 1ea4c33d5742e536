#pragma once
// Building the transfer dialogs' fixed-geometry widgets and showing a percentage.

#include <QProgressBar>
#include <QRect>
#include <QString>
#include <QWidget>

// A new widget of class W, child of `parent`, named and placed at `geometry`.
template <class W>
W* placed(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// Shows `progress` on the bar; a value past either end shows as that end, since the bar ignores
// values outside its range.
inline void showPercent(QProgressBar* bar, int progress)
{
    bar->setValue(qBound(bar->minimum(), progress, bar->maximum()));
}
