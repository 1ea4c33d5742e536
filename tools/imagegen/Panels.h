#pragma once
// The backgrounds of the editor windows, drawn so that their wells, slots and legends lie under
// the controls that the windows place on them.

#include <QImage>
#include <QString>

namespace Panels {

// The Part Mixer's 841 x 511 background; `modelName` is printed above the master strip.
void mixerView(QImage& image, const QString& modelName);

// The 43 x 501 background of one channel strip.
void channelStrip(QImage& image);

// The three 43 x 70 heads of the channel strips: part 1, the even parts, the odd parts from 3.
void channelHeaders(QImage& image);

// The 91 x 428 master strip.
void masterStrip(QImage& image);

// The 616 x 40 head of a detail window with its window name and the room for its tab buttons
// from `tabsFrom` on; a part window leaves a read-out for its part number.
void detailHeader(QImage& image, const QString& title, const QString& modelName, int tabsFrom, bool partNumber);

// A page of a detail window: the cells of its 8-column grid (76 x 68) as `cells` lays them out,
// one letter per cell: 'd' slider and dial, 'p' popup, 'b' on/off switch, 'l' name read-out,
// 'n' short name read-out, '.' nothing. `title` is printed at the top.
void detailPage(QImage& image, const QString& title, const QString& cells, const QString& mark);

} // namespace Panels
