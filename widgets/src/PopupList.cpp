/*
 * Lays items out in a grid that fills column by column and reports one choice. The constructor
 * fixes the columns and the cell size; rows, cellRect and indexAt derive the same grid from them
 * for painting and for hit tests, so a layout change must touch all three. Mouse and keyboard both
 * move the highlight and end in choose, which closes the list and emits chosen.
 */
#include "PopupList.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace NS_Widgets {
namespace {

constexpr int kTextMargin = 4;
constexpr int kCheckWidth = 10;

} // namespace

// A current index outside the list starts the highlight at the nearest item, while m_current keeps
// the given value, so -1 marks nothing.
PopupList::PopupList(QWidget* owner, const QStringList& items, int current, const Look& look)
    : QWidget(owner, Qt::Popup)
    , m_items(items)
    , m_look(look)
    , m_current(current)
    , m_highlighted(std::clamp(current, 0, std::max(0, int(items.size()) - 1)))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(owner->font());
    setMouseTracking(true);
    // Must precede rows(), which divides by the column count; an empty list still gets one column.
    m_look.columns = std::clamp(m_look.columns, 1, std::max(1, int(items.size())));

    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& item : items)
        widest = std::max(widest, metrics.horizontalAdvance(item));
    const int check = look.markCurrent ? kCheckWidth : 0;
    m_cell = QSize(look.cellWidth > 0 ? look.cellWidth : widest + 2 * kTextMargin + check, metrics.height() + 2);
    resize(m_cell.width() * m_look.columns + 2, m_cell.height() * rows() + 2);

    // Below the owner, moved up or left as far as needed to stay on its screen.
    QPoint at = owner->mapToGlobal(QPoint(0, owner->height()));
    if (const QScreen* screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        // The left bound is applied last, so a list wider than the screen keeps its left edge
        // visible; the next line does the same for the top.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() - width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() - height())));
    }
    move(at);
}

// Rounds up: 7 items in 3 columns need 3 rows, filled 3, 3 and 1.
int PopupList::rows() const
{
    return std::max(1, int((m_items.size() + m_look.columns - 1) / m_look.columns));
}

QRect PopupList::cellRect(int index) const
{
    return QRect(QPoint(1 + (index / rows()) * m_cell.width(), 1 + (index % rows()) * m_cell.height()), m_cell);
}

int PopupList::indexAt(const QPoint& position) const
{
    // Integer division truncates towards zero, so without this test the frame at 0 would count as
    // the first cell.
    if (position.x() < 1 || position.y() < 1)
        return -1;
    const int column = (position.x() - 1) / m_cell.width();
    const int row = (position.y() - 1) / m_cell.height();
    const int index = column * rows() + row;
    // Without the row test a point on the lower frame would give the first item of the next
    // column.
    return column < m_look.columns && row < rows() && index < m_items.size() ? index : -1;
}

void PopupList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_look.background);
    painter.setPen(m_look.text);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const int check = m_look.markCurrent ? kCheckWidth : 0;
    for (int i = 0; i < m_items.size(); ++i) {
        const QRect cell = cellRect(i);
        QColor text = m_look.text;
        if (i == m_highlighted) {
            painter.fillRect(cell, m_look.highlight);
            text = m_look.background;
        }
        painter.setPen(text);
        if (m_look.markCurrent && i == m_current)
            painter.drawText(cell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\u2022"));
        painter.drawText(cell.adjusted(kTextMargin + check, 0, -kTextMargin, 0), Qt::AlignLeft | Qt::AlignVCenter, m_items[i]);
    }
}

void PopupList::mouseMoveEvent(QMouseEvent* event)
{
    const int index = indexAt(event->position().toPoint());
    if (index >= 0 && index != m_highlighted) {
        m_highlighted = index;
        update();
    }
}

void PopupList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = indexAt(event->position().toPoint());
    if (index >= 0)
        choose(index);
    else if (!rect().contains(event->position().toPoint()))
        close();
}

void PopupList::keyPressEvent(QKeyEvent* event)
{
    const int last = int(m_items.size()) - 1;
    int next = m_highlighted;
    switch (event->key()) {
    case Qt::Key_Up: next = m_highlighted - 1; break;
    case Qt::Key_Down: next = m_highlighted + 1; break;
    // A column is rows() items long: with 3 rows, Right goes from item 1 to item 4.
    case Qt::Key_Left: next = m_highlighted - rows(); break;
    case Qt::Key_Right: next = m_highlighted + rows(); break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = last; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (last >= 0)
            choose(m_highlighted);
        return;
    case Qt::Key_Escape: close(); return;
    default: QWidget::keyPressEvent(event); return;
    }
    // A move past either end is dropped, not wrapped.
    if (next >= 0 && next <= last && next != m_highlighted) {
        m_highlighted = next;
        update();
    }
}

void PopupList::choose(int index)
{
    // Closed first: what the choice starts (a write, a caption change) may open other windows.
    close();
    // WA_DeleteOnClose deletes through the event loop, so the object still exists for this emit.
    emit chosen(index);
}

} // namespace NS_Widgets
