/*
 * Paints the pictures of knobs, faders, switches and tabs into images that the caller has already
 * sized. Each public function first fills the whole image with a background colour and then draws
 * over it, so later strokes cover earlier ones. The knob, switch and tab functions stack their
 * frames from top to bottom, one per position or state, and the frame index alone decides the
 * look. The functions share no state and can run in any order.
 */
#include "Controls.h"

#include "Look.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace Controls {

namespace {

// The first frame is position 0 and the 29th is position 1, which makes 28 steps of 270 / 28, or
// about 9.6 degrees.
constexpr int kKnobPositions = 29;
constexpr qreal kSweep = 270.0; // degrees from minimum to maximum

// One knob of diameter `size` at `origin`, turned to `position` (0 to 1).
void knob(QPainter& painter, QPointF origin, qreal size, qreal position)
{
    const QPointF centre = origin + QPointF(size / 2, size / 2);
    const qreal ring = size / 2 - 1.0;
    // The stroke is centred on its path, so the rectangle is inset by half the ring's width to
    // keep the outer edge one pixel inside the frame. For size 32 the ring is 2.88 wide and the
    // rectangle 27.12, which puts the outer edge at 13.56 + 1.44 = 15 from the centre.
    const qreal ringWidth = qMax(2.0, size * 0.09);

    // The value ring: a dark track with the lit part from the minimum to the position.
    const QRectF ringRect(centre.x() - ring + ringWidth / 2, centre.y() - ring + ringWidth / 2,
                          2 * ring - ringWidth, 2 * ring - ringWidth);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(6, 7, 9), ringWidth, Qt::SolidLine, Qt::FlatCap));
    // Qt takes arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
    // starts at 225, the lower left, and the negative span runs clockwise over the top to the
    // lower right.
    painter.drawArc(ringRect, int(225 * 16), int(-kSweep * 16));
    QColor lit = Look::kCyan;
    // The lit part is 0.6 narrower than the track, so a dark rim of 0.3 stays on both sides.
    painter.setPen(QPen(lit, ringWidth - 0.6, Qt::SolidLine, Qt::FlatCap));
    if (position > 0)
        painter.drawArc(ringRect, int(225 * 16), int(-kSweep * position * 16));

    // The cap: a dark knurled body with a soft top light.
    const qreal body = size * 0.33;
    // The light sits up and to the left of the centre by about 0.6 of the body's radius. The
    // gradient's radius of 1.6 therefore reaches its darkest stop right at the far edge of the
    // cap.
    QRadialGradient shade(centre - QPointF(body / 3, body / 2), body * 1.6);
    shade.setColorAt(0, QColor(96, 102, 112));
    shade.setColorAt(0.55, QColor(48, 52, 59));
    shade.setColorAt(1, QColor(22, 24, 28));
    painter.setPen(QPen(QColor(4, 4, 6), 1));
    painter.setBrush(shade);
    painter.drawEllipse(centre, body, body);
    painter.setPen(QPen(QColor(120, 126, 136, 120), 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(centre.x() - body + 1, centre.y() - body + 1, 2 * body - 2, 2 * body - 2), 30 * 16, 120 * 16);

    // The pointer.
    const qreal angle = qDegreesToRadians(225.0 - kSweep * position);
    // Image y grows downwards, so the sine is negated. Position 0 gives 225 degrees and points to
    // the lower left; position 0.5 gives 90 and points straight up.
    const QPointF direction(qCos(angle), -qSin(angle));
    painter.setPen(QPen(QColor(235, 250, 255), qMax(1.2, size / 18), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + direction * body * 0.25, centre + direction * (body - 1));
}

} // namespace

void knobStrip(QImage& image)
{
    // Frames are square, with the image's width as their side. Their number comes from the height,
    // so the last frame reaches position 1 only when the strip is 29 widths high.
    const int size = image.width();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(image.rect(), Look::kWell);
    for (int i = 0; i < image.height() / size; ++i)
        knob(painter, QPointF(0, i * size), size, qreal(i) / (kKnobPositions - 1));
}

void faderCap(QImage& image, const QColor& mark)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(image.rect(), Look::kWell);
    // The slot shows above and below the cap's grip.
    painter.fillRect(QRect(image.width() / 2 - 1, 0, 2, image.height()), Look::kPanelDark);
    // The half pixels put the one-pixel outline on whole pixels, and the cap leaves one row free
    // at the top and bottom.
    const QRectF cap(0.5, 1.5, image.width() - 1, image.height() - 3);
    QLinearGradient metal(cap.topLeft(), cap.bottomLeft());
    metal.setColorAt(0, QColor(150, 156, 166));
    metal.setColorAt(0.45, QColor(88, 93, 102));
    metal.setColorAt(0.55, QColor(70, 74, 82));
    metal.setColorAt(1, QColor(120, 126, 136));
    painter.setPen(QPen(QColor(8, 8, 10), 1));
    painter.setBrush(metal);
    painter.drawRoundedRect(cap, 2, 2);
    painter.setPen(QPen(QColor(40, 43, 49), 1));
    // Grip lines come every third row but leave out those within two rows of the middle, where the
    // mark goes. At height 30 that draws rows 5, 8, 11, 20 and 23 and skips 14 and 17.
    for (int y = 5; y < image.height() - 4; y += 3)
        if (qAbs(y - image.height() / 2) > 2)
            painter.drawLine(QPointF(2.5, y + 0.5), QPointF(image.width() - 2.5, y + 0.5));
    painter.setPen(QPen(mark, 2));
    painter.drawLine(QPointF(1.5, image.height() / 2.0), QPointF(image.width() - 1.5, image.height() / 2.0));
}

void switchStrip(QImage& image, const QString& offText, const QString& onText, const QColor& lit)
{
    // Each frame is 10 pixels high, so a strip of 60 holds six: off, on, off with focus, on with
    // focus, held and disabled. A shorter strip just ends earlier in that order.
    const int h = 10;
    const int states = image.height() / h;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(image.rect(), Look::kPanel);
    for (int i = 0; i < states; ++i) {
        const bool held = i == 4;
        const bool disabled = i == 5;
        const bool on = i == 1 || i == 3 || held;
        const bool focused = i == 2 || i == 3;
        const QRectF body(0.5, i * h + 0.5, image.width() - 1, h - 1);
        QColor top = on ? lit : QColor(60, 66, 76);
        QColor bottom = on ? lit.darker(160) : QColor(34, 38, 44);
        // Swapping the shades makes the held switch look pressed in, and its label moves down by
        // one pixel to match.
        if (held)
            std::swap(top, bottom);
        // Must follow the choice of colours above, as it replaces them. This frame does not count
        // as on, so it shows the off text.
        if (disabled) {
            top = QColor(44, 47, 53);
            bottom = QColor(36, 39, 44);
        }
        QLinearGradient fill(body.topLeft(), body.bottomLeft());
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        painter.setPen(QPen(focused ? Look::kCyan : QColor(6, 6, 8), 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(body, 2, 2);
        QColor text = on ? QColor(10, 12, 14) : Look::kLegend;
        if (disabled)
            text = Look::kDimLegend.darker(130);
        Look::legend(painter, QRect(0, i * h + (held ? 1 : 0), image.width(), h), on ? onText : offText, 7, text);
    }
}

void tabStrip(QImage& image, const QString& text)
{
    // The strip has three fixed frames of 17 pixels, 51 in all: plain, selected, and plain with a
    // bright outline.
    const int h = 17;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(image.rect(), Look::kBase);
    for (int i = 0; i < 3; ++i) {
        const bool on = i == 1;
        const QRectF tab(0.5, i * h + 0.5, image.width() - 1, h - 1);
        QPainterPath shape;
        shape.addRoundedRect(tab, 3, 3);
        QLinearGradient fill(tab.topLeft(), tab.bottomLeft());
        fill.setColorAt(0, on ? QColor(70, 78, 90) : QColor(48, 53, 61));
        fill.setColorAt(1, on ? QColor(44, 50, 58) : QColor(30, 33, 38));
        painter.setPen(QPen(on ? Look::kCyan.darker(140) : i == 2 ? Look::kCyan : Look::kPanelDark, 1));
        painter.setBrush(fill);
        painter.drawPath(shape);
        if (on) {
            painter.setPen(QPen(Look::kCyan, 2));
            painter.drawLine(QPointF(4, i * h + h - 2.5), QPointF(image.width() - 4, i * h + h - 2.5));
        }
        // The label's box stops two pixels short of the frame, which centres the text a little
        // higher, away from the selected tab's underline.
        Look::legend(painter, QRect(0, i * h, image.width(), h - 2), text, 8,
                     on ? Look::kCyan : Look::kLegend);
    }
}

} // namespace Controls
