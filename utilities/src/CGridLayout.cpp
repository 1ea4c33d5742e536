/*
 * Fills a new frame with the items that createItem makes for the numbers 1 to count, in rows or in
 * columns. The member createGroup passes the stored settings to the overload that does the work.
 * There a running position moves on by each item's own size plus the gap, and the frame's size
 * comes from the first completed line and the last item. widgetCreated goes out for every number,
 * also when the item is null.
 */
#include "utilities/CGridLayout.h"

#include <QFrame>

namespace NS_Utilities {

CGridLayout::CGridLayout(QWidget* parent, const QPoint& groupPosition, int factoryArgument, int count, int perLine,
                         int horizontalGap, int verticalGap, bool rows, const QPoint& firstPosition)
    : QObject(parent)
    , m_groupPosition(groupPosition)
    , m_factoryArgument(factoryArgument)
    , m_count(count)
    , m_perLine(perLine)
    , m_horizontalGap(horizontalGap)
    , m_verticalGap(verticalGap)
    , m_rows(rows)
    , m_firstPosition(firstPosition)
{
}

QWidget* CGridLayout::createGroup(QWidget* parent)
{
    // The parent of this object serves as fallback; when that is no widget either, the frame is
    // created without a parent.
    if (!parent)
        parent = qobject_cast<QWidget*>(this->parent());
    return createGroup(parent, m_groupPosition, m_factoryArgument, m_count, m_perLine, m_horizontalGap, m_verticalGap,
                       m_rows, m_firstPosition);
}

QWidget* CGridLayout::createGroup(QWidget* parent, const QPoint& groupPosition, int factoryArgument, int count,
                                  int perLine, int horizontalGap, int verticalGap, bool rows, const QPoint& firstPosition)
{
    // Without a background of its own the frame shows its parent's through, as the items expect.
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Plain);
    frame->setLineWidth(0);

    QPoint at = firstPosition;
    int width = -1;
    int height = -1;
    int lineExtent = 0;
    bool lineCompleted = false;
    for (int number = 1; number <= count; ++number) {
        QWidget* item = createItem(frame, at, number, factoryArgument);
        emit widgetCreated(item);
        if (!item)
            continue;
        width = item->width();
        height = item->height();
        // With perLine zero or negative no line ever ends, so all items run on in a single one.
        const bool endOfLine = perLine > 0 && number % perLine == 0;
        if (!endOfLine) {
            if (rows)
                at.rx() += width + horizontalGap;
            else
                at.ry() += height + verticalGap;
            continue;
        }
        if (!lineCompleted) {
            // Only the first full line is measured. In rows from x 10 with three items 20 wide and
            // a gap of 5, the items stand at 10, 35 and 60, which gives an extent of 80.
            lineExtent = rows ? at.x() + width : at.y() + height;
            lineCompleted = true;
        }
        // The position must stay on the last item, since the frame's size is taken from it below;
        // moving on would add an empty line.
        if (number == count)
            continue;
        if (rows) {
            at.ry() += height + verticalGap;
            at.rx() = firstPosition.x();
        } else {
            at.rx() += width + horizontalGap;
            at.ry() = firstPosition.y();
        }
    }
    if (!lineCompleted)
        lineExtent = rows ? at.x() + width : at.y() + height;

    if (rows)
        frame->setGeometry(groupPosition.x(), groupPosition.y(), lineExtent, at.y() + height);
    else
        frame->setGeometry(groupPosition.x(), groupPosition.y(), at.x() + width, lineExtent);
    return frame;
}

} // namespace NS_Utilities
