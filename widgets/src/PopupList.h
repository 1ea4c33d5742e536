#pragma once
// The list a CPopup opens: its item texts in a grid filled column by column, the current item
// highlighted. A click on an item or Return/Enter/Space chooses the highlighted item; the arrow
// keys move the highlight (Left/Right by a column), Escape or a click outside closes the list.

#include <QStringList>
#include <QWidget>

namespace NS_Widgets {

class PopupList : public QWidget {
    Q_OBJECT

public:
    struct Look {
        int columns = 1;
        int cellWidth = 0; // 0: as wide as the widest item
        bool markCurrent = false;
        QColor text;
        QColor background;
        QColor highlight;
    };

    PopupList(QWidget* owner, const QStringList& items, int current, const Look& look);

    int highlighted() const { return m_highlighted; }

signals:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int rows() const;
    QRect cellRect(int index) const;
    int indexAt(const QPoint& position) const;
    void choose(int index);

    QStringList m_items;
    Look m_look;
    QSize m_cell;
    int m_current;
    int m_highlighted;
};

} // namespace NS_Widgets
