/*
 * Paints small pictures into an image that the caller has already created, and takes the size as
 * it finds it. Each public function opens its own QPainter on the image, and the local helpers
 * draw through that painter, mostly in units of a 16 x 16 box. The helpers change the pen and
 * brush without restoring them, so a following shape either sets its own or inherits what is
 * there. productIcon covers the whole image first, whereas aboutLogo and hostImage leave the
 * pixels around their shapes as they were, so the image must come in initialised.
 */
#include "Icons.h"

#include "Look.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace Icons {

namespace {

// A little stroked drawing in a 16 x 16 box, scaled to the image.
QPainter& iconPen(QPainter& painter, const QColor& colour, qreal width)
{
    // Hands the painter back so that the stroke can be drawn in the same statement. The brush has
    // to go: productIcon still has its tile gradient set when it reaches the waveform, and
    // drawPath would fill the curve with it.
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    return painter;
}

const QColor kInk{210, 218, 228};
const QColor kInkDark{20, 22, 26};

void arrow(QPainter& painter, QPointF from, QPointF to, const QColor& colour)
{
    iconPen(painter, colour, 1.8).drawLine(from, to);
    // d is the unit vector along the shaft and n is d turned by a quarter, so the head keeps its
    // size whatever the shaft's length. The two ends must differ, as equal points would divide by
    // zero. For a shaft from (8, 1.5) to (8, 7.5), d is (0, 1) and n is (-1, 0): the tip lands on
    // (8, 9) and the base runs from (5, 4.5) to (11, 4.5).
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    QPainterPath head;
    head.moveTo(to + d * 1.5);
    head.lineTo(to - d * 3 + n * 3);
    head.lineTo(to - d * 3 - n * 3);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(head);
}

// A closed shape with the icons' dark outline.
void outlined(QPainter& painter, const QColor& fill, std::initializer_list<QPointF> corners)
{
    painter.setPen(QPen(kInkDark, 1));
    painter.setBrush(fill);
    painter.drawPolygon(QPolygonF(QList<QPointF>(corners)));
}

// The device, seen from the front: a slim rack unit with a display, used by the transfer icons.
void deviceUnit(QPainter& painter)
{
    painter.setPen(QPen(kInkDark, 1));
    painter.setBrush(QColor(120, 128, 140));
    painter.drawRoundedRect(QRectF(0.5, 10.5, 15, 5), 1, 1);
    painter.fillRect(QRectF(2, 12, 5, 2), Look::kCyan);
}

} // namespace

void productIcon(QImage& image, bool ensemble, const QColor& accent)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = image.width();
    // The corners outside the rounded tile keep this colour, so the icon has no transparent
    // pixels.
    painter.fillRect(image.rect(), Look::kBase);
    QLinearGradient tile(0, 0, 0, s);
    tile.setColorAt(0, QColor(58, 64, 74));
    tile.setColorAt(1, QColor(20, 22, 26));
    painter.setPen(QPen(QColor(6, 6, 8), 1));
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s / 6, s / 6);
    // From here to resetTransform one unit is a sixteenth of the width, so the same coordinates
    // serve a 16 and a 32 pixel icon.
    painter.scale(s / 16.0, s / 16.0);
    if (ensemble) {
        const qreal caps[] = {9, 5, 7, 4};
        for (int i = 0; i < 4; ++i) {
            const qreal x = 3 + i * 3.3;
            iconPen(painter, QColor(8, 9, 11), 1.2).drawLine(QPointF(x, 3), QPointF(x, 13));
            painter.setPen(Qt::NoPen);
            painter.setBrush(i == 1 ? accent : kInk);
            // A cap reaches from 1 above its value in caps to 1.4 below it: the second, at 5,
            // covers y 4 to 6.4 and is the one in the accent colour.
            painter.drawRoundedRect(QRectF(x - 1.4, caps[i] - 1, 2.8, 2.4), 0.5, 0.5);
        }
    } else {
        QPainterPath wave;
        for (int i = 0; i <= 24; ++i) {
            const qreal x = 2 + i * 0.5;
            // The 25 points run from x 2 to 14 and through two full periods, while the last factor
            // shrinks the swing from 1 to 0.4. At i = 3 the sine is 1, so y is 8 - 4.2 * 0.925,
            // about 4.1; the minus makes positive values go up.
            const qreal y = 8 - 4.2 * qSin(i * M_PI / 6) * (1 - i / 40.0);
            i == 0 ? wave.moveTo(x, y) : wave.lineTo(x, y);
        }
        iconPen(painter, accent, 1.5).drawPath(wave);
    }
    // The bar at the foot is given in image pixels, so the 16-unit scale must be gone first. At 32
    // pixels it is 2 thick and lies at y 28; the qMax keeps it at least one pixel thick in icons
    // smaller than 16.
    painter.resetTransform();
    painter.setPen(QPen(accent, qMax(1.0, s / 16)));
    painter.drawLine(QPointF(s * 0.2, s - s / 8), QPointF(s * 0.8, s - s / 8));
}

bool toolbarIcon(QImage& image, const QString& what)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal sx = image.width() / 16.0;
    // Only the horizontal axis follows the image; the vertical one stays in pixels, so the
    // drawings below count on 16 rows.
    painter.scale(sx, 1);
    if (what == u"Open") {
        outlined(painter, QColor(222, 170, 60), {{1, 4}, {6, 4}, {7.5, 5.5}, {14, 5.5}, {14, 13.5}, {1, 13.5}});
        // The front of the folder overlaps its back and therefore comes second.
        outlined(painter, QColor(248, 204, 96), {{3, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1, 13.5}});
    } else if (what == u"Save") {
        painter.setPen(QPen(kInkDark, 1));
        painter.setBrush(QColor(60, 110, 190));
        painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
        painter.setBrush(QColor(230, 234, 240));
        painter.drawRect(QRectF(4, 1.5, 8, 5));
        painter.setBrush(QColor(30, 34, 40));
        painter.drawRect(QRectF(4, 9.5, 8, 5));
        // Lies inside the light rectangle drawn above, so it has to follow it.
        painter.fillRect(QRectF(9.5, 2.5, 1.5, 3), QColor(60, 110, 190));
    } else if (what == u"Setup") {
        // A MIDI socket: five pins in a ring.
        painter.setPen(QPen(kInkDark, 1));
        painter.setBrush(QColor(180, 188, 198));
        painter.drawEllipse(QRectF(1, 1, 14, 14));
        painter.setBrush(QColor(40, 44, 50));
        painter.drawEllipse(QRectF(3, 3, 10, 10));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Look::kCyan);
        for (int i = 0; i < 5; ++i) {
            const qreal a = qDegreesToRadians(i * 45.0);
            // The angles 0, 45, 90, 135 and 180 degrees place the pins on the upper half of the
            // ring. The sine is subtracted because y grows downwards: the third pin sits at (8,
            // 5.3).
            painter.drawEllipse(QPointF(8 + 3.2 * qCos(a), 8.5 - 3.2 * qSin(a)), 0.9, 0.9);
        }
        painter.fillRect(QRectF(7, 12, 2, 1.5), QColor(180, 188, 198));
    } else if (what == u"TransmitMulti" || what == u"ReceiveMulti") {
        deviceUnit(painter);
        // Both pictures share the unit and differ in the arrow: transmitting points down at it,
        // receiving starts at it and points up.
        const bool transmit = what == u"TransmitMulti";
        if (transmit)
            arrow(painter, QPointF(8, 1.5), QPointF(8, 7.5), QColor(90, 220, 110));
        else
            arrow(painter, QPointF(8, 8.5), QPointF(8, 2.5), QColor(255, 150, 50));
    } else if (what == u"MixerIcon") {
        painter.fillRect(QRectF(0, 0, 16, 16), Look::kPanel);
        painter.setPen(QPen(Look::kPanelDark, 1));
        painter.drawRect(QRectF(0.5, 0.5, 15, 15));
        const qreal caps[] = {10, 5, 8, 11};
        for (int i = 0; i < 4; ++i) {
            const qreal x = 3 + i * 3.3;
            iconPen(painter, QColor(4, 5, 6), 1.2).drawLine(QPointF(x, 2.5), QPointF(x, 13.5));
            painter.setPen(Qt::NoPen);
            painter.setBrush(i == 1 ? Look::kCyan : kInk);
            painter.drawRect(QRectF(x - 1.4, caps[i] - 1.2, 2.8, 2.4));
        }
    } else if (what == u"Edit") {
        outlined(painter, QColor(240, 200, 80), {{11, 1.5}, {14.5, 5}, {5, 14.5}, {1.5, 14.5}, {1.5, 11}});
        iconPen(painter, kInkDark, 1).drawLine(QPointF(9.5, 3), QPointF(13, 6.5));
    } else if (what == u"Store") {
        // A memory chip with an arrow into it.
        painter.setPen(QPen(kInkDark, 1));
        painter.setBrush(QColor(50, 56, 64));
        painter.drawRect(QRectF(3.5, 7.5, 9, 7));
        for (int i = 0; i < 4; ++i) {
            painter.fillRect(QRectF(4.5 + i * 2, 14.5, 1, 1.5), kInk);
            painter.fillRect(QRectF(4.5 + i * 2, 6, 1, 1.5), kInk);
        }
        // The head ends at y 7, within the band of the upper pins (6 to 7.5), so the arrow is
        // drawn after them.
        arrow(painter, QPointF(8, 0.5), QPointF(8, 5.5), QColor(255, 150, 50));
    } else if (what == u"Compare") {
        painter.setFont(Look::legendFont(8));
        painter.setPen(QPen(kInkDark, 1));
        painter.setBrush(QColor(90, 200, 255));
        painter.drawRoundedRect(QRectF(0.5, 2.5, 8, 8), 1.5, 1.5);
        painter.setBrush(QColor(255, 160, 60));
        painter.drawRoundedRect(QRectF(7.5, 5.5, 8, 8), 1.5, 1.5);
        painter.setPen(kInkDark);
        // Both letters wait until both tiles are painted, since the second tile covers a corner of
        // the first.
        painter.drawText(QRectF(0.5, 2.5, 8, 8), Qt::AlignCenter, QStringLiteral("A"));
        painter.drawText(QRectF(7.5, 5.5, 8, 8), Qt::AlignCenter, QStringLiteral("B"));
    } else if (what == u"Monitor") {
        outlined(painter, kInk, {{1.5, 6}, {4.5, 6}, {8.5, 2.5}, {8.5, 13.5}, {4.5, 10}, {1.5, 10}});
        iconPen(painter, Look::kCyan, 1.2);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at -60 and spanning 120 centres both arcs on the right, facing away from the
        // speaker.
        painter.drawArc(QRectF(7, 5, 5, 6), -60 * 16, 120 * 16);
        painter.drawArc(QRectF(6, 2.5, 9, 11), -60 * 16, 120 * 16);
    } else if (what == u"Library") {
        const QColor spines[] = {QColor(200, 70, 60), QColor(70, 140, 210), QColor(90, 190, 110)};
        for (int i = 0; i < 3; ++i) {
            painter.setPen(QPen(kInkDark, 1));
            painter.setBrush(spines[i]);
            // The middle book starts one unit lower and is one unit shorter, so all three stand on
            // y 14.5.
            painter.drawRect(QRectF(1.5 + i * 4, 2.5 + (i == 1 ? 1 : 0), 3.5, 12 - (i == 1 ? 1 : 0)));
        }
        painter.save();
        // The fourth book turns about the middle of its top edge, which makes it lean with its
        // foot to the left. It keeps the outline pen that the loop left behind.
        painter.translate(13, 3);
        painter.rotate(12);
        painter.setBrush(QColor(230, 200, 90));
        painter.drawRect(QRectF(-1.5, 0, 3, 11.5));
        painter.restore();
    } else if (what == u"Import") {
        outlined(painter, QColor(236, 238, 242), {{5.5, 1.5}, {11.5, 1.5}, {14.5, 4.5}, {14.5, 14.5}, {5.5, 14.5}});
        arrow(painter, QPointF(0.5, 9), QPointF(8.5, 9), QColor(60, 150, 230));
    } else {
        // Nothing has been painted at this point, so an unknown name leaves the image as it was.
        return false;
    }
    return true;
}

void aboutLogo(QImage& image, const QString& word, const QString& small, const QColor& colour)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = image.width();
    const qreal h = image.height();
    // The emblem: three petals of a calyx opening upwards.
    painter.setPen(Qt::NoPen);
    for (int i = -1; i <= 1; ++i) {
        painter.save();
        // The petals share this foot and are turned by -34, 0 and 34 degrees about it. Their
        // length is a fixed 13 pixels: in an image 40 high the foot is at 16 and the middle tip at
        // 3.
        painter.translate(w / 2, h * 0.40);
        painter.rotate(i * 34);
        QPainterPath petal;
        petal.moveTo(0, 0);
        petal.cubicTo(-4.5, -4, -3, -11, 0, -13);
        petal.cubicTo(3, -11, 4.5, -4, 0, 0);
        QColor fill = colour;
        fill.setAlpha(i == 0 ? 255 : 200);
        painter.setBrush(fill);
        painter.drawPath(petal);
        painter.restore();
    }
    // The word as large as fits the width; dark, so that it reads on the dialog's light ground.
    QFont wordFont = Look::legendFont(int(h * 0.32));
    painter.setFont(wordFont);
    // The metrics come from the painter's current font, so each smaller size has to be set on the
    // painter before the next test. At 6 pixels the loop gives up, and a longer word stays wider
    // than the image. The line below the word is not fitted in this way.
    while (painter.fontMetrics().horizontalAdvance(word) > w - 2 && wordFont.pixelSize() > 6) {
        wordFont.setPixelSize(wordFont.pixelSize() - 1);
        painter.setFont(wordFont);
    }
    painter.setPen(QColor(34, 38, 46));
    painter.drawText(QRectF(0, h * 0.40, w, h * 0.38), Qt::AlignCenter, word);
    painter.setFont(Look::legendFont(int(h * 0.19), false));
    painter.setPen(colour.darker(135));
    painter.drawText(QRectF(0, h * 0.76, w, h * 0.24), Qt::AlignCenter, small);
}

void hostImage(QImage& image, bool on)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = image.width();
    const QColor ring = on ? Look::kCyan : QColor(96, 102, 112);
    // The gradient's centre lies up and to the left of the middle, as if the light fell from
    // there.
    QRadialGradient face(QPointF(s * 0.4, s * 0.35), s * 0.7);
    face.setColorAt(0, on ? QColor(60, 70, 82) : QColor(56, 60, 66));
    face.setColorAt(1, QColor(18, 20, 24));
    painter.setPen(QPen(QColor(6, 6, 8), 1));
    painter.setBrush(face);
    painter.drawEllipse(QRectF(1, 1, s - 2, s - 2));
    painter.setPen(QPen(ring, s / 11, Qt::SolidLine, Qt::RoundCap));
    // From 120 degrees the arc runs 300 degrees anticlockwise and ends at 60, which leaves a gap
    // of 60 degrees at the top. The upright stroke below goes through this gap.
    painter.drawArc(QRectF(s * 0.25, s * 0.25, s * 0.5, s * 0.5), 120 * 16, 300 * 16);
    painter.drawLine(QPointF(s / 2, s * 0.18), QPointF(s / 2, s * 0.46));
}

} // namespace Icons
