#pragma once
// A vertical slider with a thumb picture: the thumb follows a drag (a press on the track first
// moves the thumb's centre there), the wheel (one step a notch), the arrow keys (one step in the
// direction they point), Page Up/Down (the page step) and Home/End. Flipped values put the maximum
// at the top, like a mixing desk's fader.

#include <QAbstractSlider>
#include <QColor>
#include <QPixmap>

#include <memory>

namespace NS_Widgets {
class SliderDrag;
}

class CSlider : public QAbstractSlider {
    Q_OBJECT

public:
    explicit CSlider(QWidget* parent = nullptr, const QString& name = QString());
    ~CSlider() override;

    void setMinValue(int minimum) { setMinimum(minimum); }
    void setMaxValue(int maximum) { setMaximum(maximum); }
    void setThumbImage(const QPixmap& thumb);
    void setFlipValues(bool flipped);
    bool flipValues() const { return m_flipped; }
    void setFocusColor(const QColor& colour);
    QColor focusColor() const { return m_focusColour; }
    void setNumberToolTip(bool show) { m_numberToolTip = show; }

    // The thumb's rectangle for the current value.
    QRect thumbRect() const;

protected:
    // The text the number tool tip shows for the current value.
    virtual QString valueText() const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize thumbSize() const;
    int valueAtThumbTop(int top) const;
    void onValueChanged();

    QPixmap m_thumb;
    QColor m_focusColour;
    bool m_flipped = false;
    bool m_numberToolTip = false;
    std::unique_ptr<NS_Widgets::SliderDrag> m_drag;
    int m_grabOffset = 0;
    int m_wheelRemainder = 0;
};
