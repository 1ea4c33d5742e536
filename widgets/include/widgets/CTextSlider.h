#pragma once
// A flat horizontal slider that shows its value as text over a bar, the value slider under a
// detail window's knob. A horizontal drag moves the value (the width covers the range; Shift moves
// one value a pixel); a click without a drag steps one value down or up on the left or right half
// with click stepping, else takes the value under the pointer. Wheel and keys step as on a dial.
// The text is the parameter's value text when table ids are used, else the value divided by the
// range divisor in the format label ("%3.2f" and the like).

#include "widgets/CProxyControl.h"

#include <QAbstractSlider>

class CTextSlider : public QAbstractSlider, public CProxyControl {
    Q_OBJECT
    Q_PROPERTY(bool enableFocusRect READ enableFocusRect WRITE setEnableFocusRect)

public:
    explicit CTextSlider(QWidget* parent = nullptr, const QString& name = QString(), Qt::WindowFlags flags = {});

    using CProxyControl::setMaxValue;
    using CProxyControl::setMinValue;

    void setFormatLabel(const QString& format);
    void setRangeDiv(double divisor);
    void setClickStepping(bool stepping) { m_clickStepping = stepping; }
    void setUseTableId(bool use);
    void setEnableFocusRect(bool enable);
    bool enableFocusRect() const { return m_focusRect; }

    // Reads the parameter again and redraws value and text (the text can change with another
    // parameter, such as an EQ band's shape).
    void forceUpdate();

    QString displayText() const;

protected:
    void showParameterValue() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int valueAtX(int x) const;

    QString m_format = QStringLiteral("%d");
    double m_divisor = 1.0;
    bool m_clickStepping = false;
    bool m_useTableId = false;
    bool m_focusRect = false;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPosition;
    int m_pressValue = 0;
    int m_wheelRemainder = 0;
};
