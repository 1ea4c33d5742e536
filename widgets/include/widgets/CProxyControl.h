#pragma once
// The parameter side of a control that edits a device parameter: a memory proxy that keeps the
// range and value the control shows. Once the server bound it (MAPI_connectWidget), it reads its
// parameter at every change, from the GUI, the device or the control surface, and writes what the
// user chose. A control moved by the user hands its new value to commitValue(); a value read from
// the memory is shown clamped to the parameter's range. Values outside the range are never shown
// and never written, a value equal to the one shown is not written again, and a notification that
// comes back while the control is writing does not re-enter it.

#include "memapi/TMemProxy.h"

#include <QString>

class CProxyControl : public TMemProxy {
public:
    int parameterMinimum() const { return m_minimum; }
    int parameterMaximum() const { return m_maximum; }
    int parameterValue() const { return m_value; }
    int clampToRange(int value) const;

    // The range shown while the control is not bound (a bound control shows its parameter's);
    // one end set past the other moves the other along.
    void setParameterRange(int minimum, int maximum);
    void setMinValue(int minimum);
    void setMaxValue(int maximum);

    // An unbound selector of `count` items covers them from its minimum on.
    void fitRangeToItems(int count);

    // A table id of 0 or more shows values with the parameter's value texts, -1 (the default) as
    // plain numbers.
    void setTableId(int id) { m_tableId = id; }
    int tableId() const { return m_tableId; }
    QString valueText(int value) const;

    // Whether the control is bound to a parameter.
    bool isBound() const;

    // Reads the parameter again (when bound) and shows it.
    void refreshFromParameter();

    // The text of `value`: the parameter's value text when bound, else the decimal number.
    QString parameterText(int value) const;

protected:
    CProxyControl(int minimum, int maximum);

    void memoryChanged(LONG value, LONG minimum, LONG maximum, bool changed) override;

    // The user chose `value`: clamped, stored, written when it differs from the value shown, and
    // shown. False when nothing changed or when called from the control's own display update.
    bool commitValue(int value);

    // Brings the widget to the parameter range and value; called with the control's own
    // changes of its widget state ignored by commitValue().
    virtual void showParameterValue() = 0;

private:
    void display();

    int m_minimum;
    int m_maximum;
    int m_value;
    int m_tableId = -1;
    bool m_showing = false;
    bool m_writing = false;
};
