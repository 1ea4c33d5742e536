#pragma once
// Building the fixed-geometry widgets of the dialog forms.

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
