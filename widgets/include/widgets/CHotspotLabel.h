#pragma once
// A text display with a clickable area: a press and release of the left button inside the hot
// spot, or Space, Return or Enter while it has the focus, emit hotspotClicked(). A double click
// counts as one click, so it does not open what the click opens twice. Without a hot spot the
// whole label is the hot spot.

#include "widgets/CLabelDisplay.h"

class CHotspotLabel : public CLabelDisplay {
    Q_OBJECT

public:
    explicit CHotspotLabel(QWidget* parent = nullptr, const QString& name = QString());

    void setHotSpot(const QRect& area) { m_hotSpot = area; }
    QRect hotSpot() const { return m_hotSpot; }

signals:
    void hotspotClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool inHotSpot(const QPoint& position) const;

    QRect m_hotSpot;
    bool m_pressedInside = false;
};
