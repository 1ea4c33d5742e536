/*
 * Paints the window backgrounds at fixed pixel positions. Each public function lays the gradient
 * base first, or a head's own gradient in channelHeaders, then panels, then wells, slots and
 * legends, because later steps cover earlier ones. The local helpers take the rectangle of a
 * control and draw around it, so moving a control means changing its rectangle here too. The
 * images are not resized, and whatever falls outside them is cut off.
 */
#include "Panels.h"

#include "Look.h"

#include <QLinearGradient>
#include <QPainter>

namespace Panels {

namespace {

// Geometry of the controls on a channel strip (x, y, width, height), as the strip places them.
const QRect kStripEqHi(8, 89, 26, 26);
const QRect kStripEqMid(8, 120, 26, 26);
const QRect kStripEqLow(8, 151, 26, 26);
const QRect kStripInsert(6, 192, 31, 10);
const QRect kStripRev(8, 206, 26, 26);
const QRect kStripCho(8, 237, 26, 26);
const QRect kStripMute(6, 280, 31, 10);
const QRect kStripSolo(6, 293, 31, 10);
const QRect kStripPan(3, 306, 36, 36);
const QRect kStripFader(13, 350, 20, 132);
const QRect kStripDetail(6, 486, 31, 10);

// Grid step of a detail page; cellOrigin turns a cell's index into pixels with it, eight cells to
// a row.
const int kCellWidth = 76;
const int kCellHeight = 68;

void fillBase(QPainter& painter, const QRect& rect)
{
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, Look::kBase.lighter(115));
    fill.setColorAt(1, Look::kBase.darker(110));
    painter.fillRect(rect, fill);
}

// A recessed well behind a knob, a shade larger than the knob, in the knob strips' colour.
void knobWell(QPainter& painter, const QRect& knob)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Look::kPanelDark, 1));
    painter.setBrush(Look::kWell);
    // The border's centre is 1.5 pixels out, so its line fills exactly the second pixel around the
    // knob and the first shows the well's colour.
    painter.drawRoundedRect(QRectF(knob).adjusted(-1.5, -1.5, 1.5, 1.5), 4, 4);
    painter.restore();
    // Painted again as a plain rectangle in the caller's render state, so that the area under the
    // knob is one flat colour up to its corners.
    painter.fillRect(knob, Look::kWell);
}

// A fader's slot with its scale; `scaleLeft` puts the scale on the left of the slot only.
void faderSlot(QPainter& painter, const QRect& fader, bool bothSides)
{
    // QRect::center rounds down for an even width, and the 1 makes up for it: a fader at x 13 and
    // 20 wide gives 22 + 1 = 23, half its width from the left edge.
    const int cx = fader.center().x() + 1;
    const int top = fader.top() + 12;
    const int bottom = fader.bottom() - 12;
    Look::sunken(painter, QRect(cx - 2, top - 4, 4, bottom - top + 8), QColor(4, 5, 6));
    painter.save();
    for (int i = 0; i <= 10; ++i) {
        // Multiplying before dividing puts the last tick exactly on `bottom`. For the strip's
        // fader, top is 362 and bottom 469, so tick 2 falls on 362 + 214 / 10 = 383 and tick 10 on
        // 469.
        const int y = top + (bottom - top) * i / 10;
        const int len = i % 5 == 0 ? 5 : 3;
        painter.setPen(i == 2 ? Look::kCyan.darker(130) : Look::kDimLegend);
        // Both end points are painted, so a long tick is 5 pixels: with the fader's left edge at
        // 13 it covers 7 to 11 and stops one pixel short of the fader.
        painter.drawLine(fader.left() - 1 - len, y, fader.left() - 2, y);
        if (bothSides)
            painter.drawLine(fader.right() + 2, y, fader.right() + 1 + len, y);
    }
    painter.restore();
}

// A thin line with a legend set into it, as a section heading.
void sectionRule(QPainter& painter, int left, int right, int y, const QString& text)
{
    painter.save();
    painter.setFont(Look::legendFont(7));
    // Measured in the same size 7 font that legend() uses below; if the two differed, the gap
    // would no longer fit the text. An empty text has width 0 and leaves just the small gap in the
    // middle.
    const int textWidth = painter.fontMetrics().horizontalAdvance(text);
    const int mid = (left + right) / 2;
    painter.setPen(Look::kPanelLight);
    painter.drawLine(left, y, mid - textWidth / 2 - 3, y);
    painter.drawLine(mid + textWidth / 2 + 3, y, right, y);
    painter.restore();
    Look::legend(painter, QRect(left, y - 5, right - left + 1, 10), text, 7, Look::kLegend);
}

void stripBody(QPainter& painter, const QRect& rect)
{
    Look::raisedPanel(painter, QRectF(rect), 2);
    painter.setPen(Look::kPanelLight);
    // A second bevel one pixel inside the panel's outline. The pen is not restored, so code after
    // this call should set its own.
    painter.drawLine(rect.left() + 1, rect.top() + 2, rect.left() + 1, rect.bottom() - 2);
    painter.setPen(Look::kPanelDark);
    painter.drawLine(rect.right() - 1, rect.top() + 2, rect.right() - 1, rect.bottom() - 2);
}

// The cell origin of grid cell `n` of a detail page.
QPoint cellOrigin(int n)
{
    // Cell 10, for example, is column 2 of row 1 and starts at (152, 68).
    return QPoint((n % 8) * kCellWidth, (n / 8) * kCellHeight);
}

} // namespace

void channelStrip(QImage& image)
{
    QPainter painter(&image);
    fillBase(painter, image.rect());
    stripBody(painter, image.rect());
    // Dark ground for the top of the strip, where the 70-pixel heads from channelHeaders belong.
    painter.fillRect(QRect(1, 1, 41, 71), Look::kPanelDark);

    sectionRule(painter, 3, 39, 81, QStringLiteral("EQ"));
    // The dials that have a letter beside them. They start at x 8, which leaves the 8 pixels on
    // their left for it; the pan knob is wider, starts at x 3 and is drawn on its own below.
    const struct { QRect knob; const char* letter; } dials[] = {
        {kStripEqHi, "H"}, {kStripEqMid, "M"}, {kStripEqLow, "L"}, {kStripRev, "R"}, {kStripCho, "C"},
    };
    for (const auto& dial : dials) {
        knobWell(painter, dial.knob);
        // Comes after the well, whose border reaches two pixels into the letter's column.
        Look::legend(painter, QRect(0, dial.knob.top(), 8, 10), QString::fromLatin1(dial.letter), 7, Look::kDimLegend);
    }
    sectionRule(painter, 3, 39, 186, QStringLiteral("INS"));
    Look::sunken(painter, kStripInsert.adjusted(0, 0, 0, 0), Look::kPanelDark);
    Look::legend(painter, QRect(0, 265, 43, 10), QStringLiteral("SEND"), 6, Look::kDimLegend);
    Look::sunken(painter, kStripMute, Look::kPanelDark);
    Look::sunken(painter, kStripSolo, Look::kPanelDark);
    knobWell(painter, kStripPan);
    // The slot is cut into this ground, so the fill has to come first.
    painter.fillRect(kStripFader, Look::kWell);
    faderSlot(painter, kStripFader, true);
    Look::sunken(painter, kStripDetail, Look::kPanelDark);
}

void channelHeaders(QImage& image)
{
    QPainter painter(&image);
    for (int i = 0; i < 3; ++i) {
        // The heads are stacked top to bottom, so the image needs 210 rows for the three.
        const QRect head(0, i * 70, 43, 70);
        // Part 1 starts the row in orange; even and odd parts alternate two steel shades, and
        // the voice-name lane of each shows the row its name is written on.
        const QColor tint = i == 0 ? Look::kOrange.darker(190) : i == 1 ? QColor(44, 62, 84) : QColor(38, 74, 78);
        QLinearGradient fill(head.topLeft(), head.bottomLeft());
        fill.setColorAt(0, tint);
        // The tint fades into the panel colour within the top 30 percent, about 21 rows.
        fill.setColorAt(0.3, Look::kPanel);
        fill.setColorAt(1, Look::kPanel.darker(115));
        painter.fillRect(head, fill);
        painter.setPen(Look::kPanelLight);
        painter.drawLine(head.left(), head.top(), head.right(), head.top());
        painter.setPen(Look::kPanelDark);
        painter.drawLine(head.right(), head.top(), head.right(), head.bottom());
        painter.fillRect(QRect(6, head.top() + 3, 33, 13), Look::kReadout);
        painter.fillRect(QRect(4, head.top() + 21, 35, 13), Look::kReadout);
        // Two lanes for the voice names of the odd and the even parts.
        const QRect upper(0, head.top() + 38, 43, 13);
        const QRect lower(0, head.top() + 54, 43, 13);
        painter.fillRect(upper, Look::kPanelDark);
        painter.fillRect(lower, Look::kPanelDark);
        const QRect own = i == 1 ? lower : upper;
        // A two-pixel mark at the left end of the lane this head uses: the lower one for the even
        // parts, the upper one for the others.
        painter.fillRect(QRect(own.left(), own.top(), 2, own.height()), i == 0 ? Look::kOrange : Look::kCyan.darker(150));
        if (i == 0) {
            painter.setPen(Look::kOrange);
            // Has to follow the lanes, which start at column 0 and would otherwise cut the orange
            // edge.
            painter.drawLine(head.left(), head.top(), head.left(), head.bottom());
        }
    }
}

void masterStrip(QImage& image)
{
    QPainter painter(&image);
    fillBase(painter, image.rect());
    stripBody(painter, image.rect());
    sectionRule(painter, 4, 86, 8, QStringLiteral("MASTER EQ"));
    // The rows are 31 apart for knobs of 26, so the wells' borders do not touch. The name goes in
    // the columns left of the knob and the unit right of it.
    const struct { int y; const char* text; } eq[] = {{16, "HIGH"}, {47, "HI MID"}, {78, "LO MID"}, {109, "LOW"}};
    for (const auto& band : eq) {
        knobWell(painter, QRect(31, band.y, 26, 26));
        Look::legend(painter, QRect(2, band.y, 28, 26), QString::fromLatin1(band.text), 7, Look::kLegend);
        Look::legend(painter, QRect(59, band.y, 30, 26), QStringLiteral("dB"), 6, Look::kDimLegend);
    }
    const struct { int y; const char* text; } types[] = {{149, "REVERB"}, {173, "CHORUS"}, {208, "MASTER EFFECT"}};
    for (const auto& type : types) {
        // The caption's box ends one row above the read-out, the row that the read-out's bevel
        // takes.
        Look::legend(painter, QRect(2, type.y - 11, 87, 10), QString::fromLatin1(type.text), 7, Look::kLegend);
        Look::sunken(painter, QRect(9, type.y, 71, 11));
    }
    sectionRule(painter, 4, 86, 139, QString());
    Look::sunken(painter, QRect(29, 245, 31, 10), Look::kPanelDark);
    Look::legend(painter, QRect(2, 233, 87, 10), QStringLiteral("EFFECT ON"), 6, Look::kDimLegend);
    painter.fillRect(QRect(37, 276, 20, 132), Look::kWell);
    // Has the size of a channel strip's fader, so the ticks get the same spacing.
    faderSlot(painter, QRect(37, 276, 20, 132), true);
    Look::legend(painter, QRect(3, 411, 46, 14), QStringLiteral("MASTER"), 8, Look::kOrange);
    Look::sunken(painter, QRect(51, 413, 31, 10), Look::kPanelDark);
}

void mixerView(QImage& image, const QString& modelName)
{
    QPainter painter(&image);
    fillBase(painter, image.rect());
    // Grooves between the strips and a frame around the strip bay.
    painter.fillRect(QRect(3, 2, 739, 506), Look::kPanelDark);
    // Strips are 43 wide at a step of 46, which leaves 3 pixels of groove: strip 1 starts at x 6,
    // strip 16 at 696 and ends at 738.
    for (int i = 1; i <= 16; ++i)
        painter.fillRect(QRect(46 * i - 40, 4, 43, 501), Look::kPanel);
    // The frame shows 3 pixels at the sides and 2 above and below the inner area, whose 91 x 428
    // is the size of the master strip.
    painter.fillRect(QRect(741, 76, 97, 432), Look::kPanelDark);
    painter.fillRect(QRect(744, 78, 91, 428), Look::kPanel);

    // Maker and model above the master strip, clear of the voice-name lanes.
    Look::raisedPanel(painter, QRectF(744, 4, 91, 38), 3);
    Look::legend(painter, QRect(744, 5, 91, 15), QStringLiteral("CALYX"), 12, Look::kLegend);
    Look::legend(painter, QRect(744, 20, 91, 20), modelName, 15, Look::kCyan);
    Look::legend(painter, QRect(770, 46, 70, 12), QStringLiteral("PART MIXER"), 8, Look::kDimLegend);
    painter.setPen(Look::kPanelLight);
    painter.drawLine(0, 0, image.width() - 1, 0);
    painter.setPen(Look::kPanelDark);
    painter.drawLine(0, image.height() - 1, image.width() - 1, image.height() - 1);
}

void detailHeader(QImage& image, const QString& title, const QString& modelName, int tabsFrom, bool partNumber)
{
    QPainter painter(&image);
    fillBase(painter, image.rect());
    painter.fillRect(QRect(0, 22, image.width(), 18), Look::kPanel);
    painter.setPen(Look::kCyan.darker(170));
    // Starts 4 pixels before the first tab button and runs on the row just above the lighter band.
    painter.drawLine(tabsFrom - 4, 21, image.width() - 6, 21);
    painter.setPen(Look::kPanelLight);
    painter.drawLine(0, 22, image.width(), 22);
    painter.setPen(Look::kPanelDark);
    painter.drawLine(0, image.height() - 1, image.width(), image.height() - 1);
    Look::screw(painter, 4, 27, 7);
    Look::screw(painter, image.width() - 11, 27, 7);
    Look::legend(painter, QRect(6, 2, 120, 16), QStringLiteral("CALYX ") + modelName, 10, Look::kCyan,
                 Qt::AlignLeft | Qt::AlignVCenter);
    // Begins at x 16 to clear the left screw, which ends at x 10.
    Look::legend(painter, QRect(16, 22, 150, 18), title, 9, Look::kLegend, Qt::AlignLeft | Qt::AlignVCenter);
    if (partNumber) {
        // The part number read-out that the window writes its part into.
        Look::legend(painter, QRect(120, 11, 48, 16), QStringLiteral("PART"), 9, Look::kOrange,
                     Qt::AlignRight | Qt::AlignVCenter);
        // Covers rows 10 to 27 and so crosses the cyan line and the top of the band, which is why
        // it is drawn after them.
        Look::sunken(painter, QRect(173, 10, 22, 18), Look::kReadout);
    }
}

void detailPage(QImage& image, const QString& title, const QString& cells, const QString& mark)
{
    QPainter painter(&image);
    fillBase(painter, image.rect());
    Look::legend(painter, QRect(8, 3, 300, 14), title, 9, Look::kDimLegend, Qt::AlignLeft | Qt::AlignVCenter);
    if (!mark.isEmpty())
        Look::legend(painter, QRect(image.width() - 160, 3, 152, 14), mark, 9, Look::kCyan.darker(160),
                     Qt::AlignRight | Qt::AlignVCenter);
    // The position of a letter is the cell's index: the ninth letter opens the second row.
    for (int n = 0; n < cells.size(); ++n) {
        const QChar kind = cells.at(n);
        if (kind == u'.')
            continue;
        const QPoint o = cellOrigin(n);
        // The module: from above the slider read-out down under the caption.
        // Popups and name read-outs reach into the next cell, which the tables leave empty.
        const bool wide = kind == u'p' || kind == u'l';
        // A module runs from 22 to 85 below its cell's origin and so past the 68 of the row step.
        // The next row's module starts at 90, which leaves 4 rows between them. A wide one ends at
        // x 98 of its cell, while the neighbour's would start at 79 and be painted over it.
        const QRect module(o.x() + 3, o.y() + 22, wide ? kCellWidth + 20 : kCellWidth - 4, 64);
        Look::raisedPanel(painter, QRectF(module), 3);
        const QRect caption(o.x() + 5, o.y() + 69, module.width(), 15);
        painter.fillRect(caption.adjusted(1, 1, -3, -1), Look::kPanel.darker(125));
        switch (kind.unicode()) {
        case u'd':
            Look::sunken(painter, QRect(o.x() + 14, o.y() + 27, 56, 11));
            knobWell(painter, QRect(o.x() + 29, o.y() + 38, 27, 27));
            break;
        case u'p':
            Look::legend(painter, QRect(o.x() + 6, o.y() + 27, 66, 12), QStringLiteral("TYPE"), 7, Look::kDimLegend);
            Look::sunken(painter, QRect(o.x() + 6, o.y() + 45, 86, 10));
            break;
        case u'b':
            Look::legend(painter, QRect(o.x() + 6, o.y() + 28, 70, 12), QStringLiteral("ON / OFF"), 7, Look::kDimLegend);
            Look::sunken(painter, QRect(o.x() + 26, o.y() + 46, 31, 10), Look::kPanelDark);
            break;
        case u'l':
            Look::sunken(painter, QRect(o.x() + 6, o.y() + 44, 89, 12));
            break;
        case u'n':
            Look::sunken(painter, QRect(o.x() + 14, o.y() + 44, 54, 11));
            break;
        // Another letter still gets its module and caption strip, just without a well.
        default:
            break;
        }
    }
}

} // namespace Panels
