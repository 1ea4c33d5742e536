/*
 * Joins a slider to a parameter: slider moves are committed as parameter values, and parameter
 * changes set the slider's range, then its value.
 */
#include "widgets/CFader.h"

CFader::CFader(QWidget* parent, const QString& name)
    : CSlider(parent, name)
    , CProxyControl(0, 255)
{
    setRange(0, 255);
    connect(this, &QAbstractSlider::valueChanged, this, [this](int value) { commitValue(value); });
}

QString CFader::valueText() const
{
    return valueText(value());
}

void CFader::showParameterValue()
{
    // Range first, since setValue clamps to the range in force.
    setRange(parameterMinimum(), parameterMaximum());
    setValue(parameterValue());
}
