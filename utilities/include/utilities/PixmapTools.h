#pragma once
// Colour transforms of pixmaps for focus, grey and disabled looks, a painter for one cell of a
// pixmap that holds a grid of equal pictures, and the image loader. GUI thread only.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>

class QPainter;
class QWidget;

namespace NS_Utilities {

// Black draws a black frame with a dark grey one inside it; any other colour tints every pixel
// with the colour's hue and a saturation raised from the colour's towards full by the pixel's own,
// keeping the pixel's brightness.
QImage applyFocusHilite(const QColor& colour, const QPixmap& pixmap);

// Every pixel becomes the grey (56 red + 33 green + 11 blue) / 100, but at least 50.
QImage applyGreyTransformation(const QPixmap& pixmap);

// A picture of `widget` with its saturation cut by 85 % and its brightness raised 65 % of the way
// to white, stored in `result`; nothing when either is null.
void createDisabledImage(QWidget* widget, QPixmap* result);

// Draws the cell `cell` (column, row) of a pixmap made of grid.width() x grid.height() equal cells
// at `at` (the origin when null); nothing for a cell outside the grid, an empty grid or an empty
// pixmap.
void drawPartialPixmap(QPainter& painter, const QPoint& cell, const QPixmap& pixmap, const QSize& grid, const QPoint* at);

// The image of that name from the published image sources, else the file "./images/<name>".
QPixmap loadPixmap(const QString& name);

} // namespace NS_Utilities
