#pragma once
// A knob bound to one parameter. It turns with the mouse (a vertical or horizontal drag, or by
// following the pointer around its centre, as setVerticalMode chooses for every dial), with the
// wheel (one step a notch), the arrow keys (one step), Page Up/Down (the page step) and Home/End.
// Its picture is sub-image n of a combined image, n spread evenly over the range; without one it
// draws a plain knob with a value arc.

#include "widgets/CProxyControl.h"
#include "widgets/CombinedImage.h"

#include <QColor>
#include <QDial>

#include <memory>

namespace NS_Widgets {
class SliderDrag;
}

class CDial : public QDial, public CProxyControl {
    Q_OBJECT
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)

public:
    explicit CDial(QWidget* parent = nullptr, const QString& name = QString());
    ~CDial() override;

    // true: every dial follows up/down and left/right drags; false: dials rotate with the pointer.
    static void setVerticalMode(bool vertical);
    static bool verticalMode();

    void setCombinedImage(const QPixmap& strip, int subImages = 0);
    void setnSubImages(int count);
    int nSubImages() const;
    void setFocusColor(const QColor& colour);
    QColor focusColor() const { return m_focusColour; }
    void setNumberToolTip(bool show) { m_numberToolTip = show; }
    // A transparent dial leaves its background to its parent.
    void setTransparent(bool transparent);

    // The sub-image that shows the current value.
    int currentSubImage() const;
    using CProxyControl::valueText;
    QString valueText() const { return valueText(parameterValue()); }

protected:
    void showParameterValue() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onValueChanged(int value);
    int valueAtAngle(const QPointF& position) const;
    void drawDefaultKnob(QPainter& painter) const;

    NS_Widgets::CombinedImage m_image;
    QColor m_focusColour;
    bool m_numberToolTip = false;
    bool m_transparent = false;
    std::unique_ptr<NS_Widgets::SliderDrag> m_drag;
    QPoint m_pressPosition;
    int m_pressValue = 0;
    int m_wheelRemainder = 0;
};
