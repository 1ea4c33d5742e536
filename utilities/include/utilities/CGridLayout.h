#pragma once
// Builds a group of widgets made by a factory, laid out in rows (left to right, rows downwards) or
// in columns (top to bottom, columns rightwards), inside a frame without a border.

#include <QObject>
#include <QPoint>

class QFrame;
class QWidget;

namespace NS_Utilities {

class CGridLayout : public QObject {
    Q_OBJECT
public:
    CGridLayout(QWidget* parent, const QPoint& groupPosition, int factoryArgument, int count, int perLine,
                int horizontalGap, int verticalGap, bool rows, const QPoint& firstPosition);

    // The group built with the stored arguments; a null `parent` means the layout's own parent
    // widget. The frame belongs to its parent.
    QWidget* createGroup(QWidget* parent);

signals:
    // Once per factory call, with its result (null included).
    void widgetCreated(QWidget* widget);

protected:
    // Items are made with 1-based numbers; each moves the next one on by its own size and the gap.
    // A line is `perLine` items long (all items form one line when it is not positive).
    QWidget* createGroup(QWidget* parent, const QPoint& groupPosition, int factoryArgument, int count, int perLine,
                         int horizontalGap, int verticalGap, bool rows, const QPoint& firstPosition);

    // Makes item `number` as a child of `frame` at `position`, or answers null.
    virtual QWidget* createItem(QFrame* frame, const QPoint& position, int number, int factoryArgument) = 0;

private:
    QPoint m_groupPosition;
    int m_factoryArgument;
    int m_count;
    int m_perLine;
    int m_horizontalGap;
    int m_verticalGap;
    bool m_rows;
    QPoint m_firstPosition;
};

} // namespace NS_Utilities
