/*
 * Makes recoloured copies of pixmaps, draws single cells of a picture grid and loads pictures by
 * name. Recolouring converts to 32-bit ARGB and passes every pixel through a transform. The
 * highlight and grey versions keep each pixel's alpha, while the disabled picture comes out
 * opaque.
 */
#include "utilities/PixmapTools.h"

#include "utilities/ImageSource.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

#include <algorithm>

namespace NS_Utilities {

namespace {

// Pixels are read and written as 32-bit ARGB whatever format the pixmap came in.
QImage argb32(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The cast to QRgb holds only for 32-bit pixels, so images must come from argb32().
template <typename Transform>
void transformPixels(QImage& image, Transform&& transform)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = transform(line[x]);
    }
}

} // namespace

QImage applyFocusHilite(const QColor& colour, const QPixmap& pixmap)
{
    // Black has no hue to tint with, so it draws a two-line frame instead.
    if (colour.red() == 0 && colour.green() == 0 && colour.blue() == 0) {
        QPixmap framed = pixmap;
        QPainter painter(&framed);
        // An outline covers one pixel more than the width and height given, hence the 1 taken off;
        // the inner frame starts at 1 and takes off 3.
        painter.drawRect(0, 0, framed.width() - 1, framed.height() - 1);
        painter.setPen(QPen(QColor(60, 60, 60), 0, Qt::SolidLine));
        painter.drawRect(1, 1, framed.width() - 3, framed.height() - 3);
        painter.end();
        return framed.toImage();
    }
    QImage image = argb32(pixmap);
    int hue = 0, saturation = 0, value = 0;
    colour.getHsv(&hue, &saturation, &value);
    transformPixels(image, [&](QRgb pixel) {
        int h = 0, s = 0, v = 0;
        QColor(pixel).getHsv(&h, &s, &v);
        // Grey pixels get the colour's own saturation and fully saturated ones 255. With a colour
        // saturation of 100, a pixel at 51 gets 100 + 155 * 51 / 255 = 131.
        const QColor tinted = QColor::fromHsv(hue, saturation + (255 - saturation) * s / 255, v);
        return qRgba(tinted.red(), tinted.green(), tinted.blue(), qAlpha(pixel));
    });
    return image;
}

QImage applyGreyTransformation(const QPixmap& pixmap)
{
    QImage image = argb32(pixmap);
    transformPixels(image, [](QRgb pixel) {
        // The weights add up to 100, and 50 is the darkest grey given: pure blue works out at 28
        // and is raised to 50.
        const int grey = std::max(50, (56 * qRed(pixel) + 33 * qGreen(pixel) + 11 * qBlue(pixel)) / 100);
        return qRgba(grey, grey, grey, qAlpha(pixel));
    });
    return image;
}

void createDisabledImage(QWidget* widget, QPixmap* result)
{
    if (!widget || !result)
        return;
    QImage image = argb32(widget->grab());
    transformPixels(image, [](QRgb pixel) {
        int h = 0, s = 0, v = 0;
        QColor(pixel).getHsv(&h, &s, &v);
        // Saturation drops by 85% and value moves 65% of the way to 255: 200 becomes 30, and a
        // value of 100 becomes 200.
        s = std::clamp(s - static_cast<int>(0.85f * static_cast<float>(s)), 0, 255);
        v = std::clamp(v + static_cast<int>(0.65f * static_cast<float>(255 - v)), 0, 255);
        return QColor::fromHsv(h, s, v, 255).rgba();
    });
    *result = QPixmap::fromImage(image);
}

void drawPartialPixmap(QPainter& painter, const QPoint& cell, const QPixmap& pixmap, const QSize& grid, const QPoint* at)
{
    if (grid.width() <= 0 || grid.height() <= 0 || pixmap.width() <= 0)
        return;
    if (cell.x() < 0 || cell.x() >= grid.width() || cell.y() < 0 || cell.y() >= grid.height())
        return;
    // Whole-number division: a 100-pixel width in 3 columns gives cells of 33, and the last pixel
    // column is not drawn.
    const int width = pixmap.width() / grid.width();
    const int height = pixmap.height() / grid.height();
    painter.drawPixmap(at ? *at : QPoint(0, 0), pixmap, QRect(cell.x() * width, cell.y() * height, width, height));
}

QPixmap loadPixmap(const QString& name)
{
    // A published image wins over a file of the same name; the file path is relative to the
    // working directory.
    const QImage published = ImageSource::find(name);
    if (!published.isNull())
        return QPixmap::fromImage(published);
    return QPixmap(QStringLiteral("./images/") + name);
}

} // namespace NS_Utilities
