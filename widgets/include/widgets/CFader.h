#pragma once
// A fader bound to one parameter (0 to 255 until bound), moved by drag, wheel and keys as a
// CSlider.

#include "widgets/CProxyControl.h"
#include "widgets/CSlider.h"

class CFader : public CSlider, public CProxyControl {
    Q_OBJECT

public:
    explicit CFader(QWidget* parent = nullptr, const QString& name = QString());

    using CProxyControl::setMaxValue;
    using CProxyControl::setMinValue;
    using CProxyControl::valueText;

protected:
    QString valueText() const override;
    void showParameterValue() override;
};
