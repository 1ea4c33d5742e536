/*
 * Keeps an integer value inside a range and moves it between a widget and a memory parameter. User
 * input enters through commitValue, which writes to memory when bound; memory changes enter
 * through memoryChanged. Both end in display, whose flag stops the widget's own change signals
 * from being committed again.
 */
#include "widgets/CProxyControl.h"

#include "interfaces/IMemAPI.h"

#include <algorithm>

CProxyControl::CProxyControl(int minimum, int maximum)
    : m_minimum(std::min(minimum, maximum))
    , m_maximum(std::max(minimum, maximum))
    , m_value(m_minimum)
{
}

int CProxyControl::clampToRange(int value) const
{
    return std::clamp(value, m_minimum, m_maximum);
}

void CProxyControl::setParameterRange(int minimum, int maximum)
{
    m_minimum = std::min(minimum, maximum);
    m_maximum = std::max(minimum, maximum);
    m_value = clampToRange(m_value);
    display();
}

void CProxyControl::setMinValue(int minimum)
{
    // Raising the minimum past the maximum drags the maximum along: 0..10 with a minimum of 20
    // becomes 20..20.
    setParameterRange(minimum, std::max(minimum, m_maximum));
}

void CProxyControl::setMaxValue(int maximum)
{
    setParameterRange(std::min(maximum, m_minimum), maximum);
}

void CProxyControl::fitRangeToItems(int count)
{
    if (!isBound())
        setParameterRange(m_minimum, m_minimum + std::max(0, count - 1));
}

QString CProxyControl::valueText(int value) const
{
    return m_tableId >= 0 ? parameterText(value) : QString::number(value);
}

void CProxyControl::refreshFromParameter()
{
    if (m_writing)
        return;
    if (isBound())
        process(nullptr, 0, 1);
    else
        display();
}

void CProxyControl::memoryChanged(LONG value, LONG minimum, LONG maximum, bool)
{
    if (m_writing)
        return;
    m_minimum = int(std::min(minimum, maximum));
    m_maximum = int(std::max(minimum, maximum));
    m_value = clampToRange(int(value));
    display();
}

bool CProxyControl::isBound() const
{
    return memAPI() && isConnected();
}

QString CProxyControl::parameterText(int value) const
{
    if (!isBound())
        return QString::number(value);
    QString text;
    const MAPI_AddressEntry& a = currentAddress();
    memAPI()->MAPI_displayText(a.mid, 0, &text, nullptr, value, 0, a.hi, a.lo);
    return text;
}

bool CProxyControl::commitValue(int value)
{
    if (m_showing || m_writing)
        return false;
    const int clamped = clampToRange(value);
    if (clamped == m_value) {
        // The value is unchanged, but the widget may stand at the refused one, so it is set back.
        if (clamped != value)
            display();
        return false;
    }
    m_value = clamped;
    if (isBound()) {
        // A notification arriving inside the write would otherwise re-enter memoryChanged and
        // replace the value being committed.
        m_writing = true;
        setMemoryValue(clamped);
        m_writing = false;
    }
    display();
    return true;
}

void CProxyControl::display()
{
    // Restoring the old flag rather than clearing it keeps an outer display call guarded.
    const bool wasShowing = m_showing;
    m_showing = true;
    showParameterValue();
    m_showing = wasShowing;
}
