#pragma once
// A painter that draws off screen and shows the finished picture on its widget when it is
// destroyed, so the widget never shows a half-drawn state. Widgets can only be painted inside
// their paint event: make an OPainter in paintEvent() and let it go out of scope there.

#include <QPainter>
#include <QPixmap>

class QWidget;

namespace NS_Utilities {

class OPainter : public QPainter {
public:
    // Starts on a transparent picture of the widget's size, with the widget's font, foreground
    // pen and background.
    explicit OPainter(QWidget* widget);
    virtual ~OPainter();

private:
    QWidget* m_widget;
    QPixmap m_pixmap;
};

} // namespace NS_Utilities
