/*
 * Keeps a strip's UI layers with their collapsible bits, and applies its addresses and Tab order,
 * looking texts up in the context of the class name given at construction.
 */
#include "StripForm.h"

#include "widgets/CProxyControl.h"

#include <QCoreApplication>

// The className pointer is kept, not its text, so it must stay valid as long as the form; a string
// literal does.
StripForm::StripForm(QWidget* parent, const char* name, const char* className, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_className(className)
{
    setObjectName(QString::fromLatin1(name ? name : className));
    setAttribute(Qt::WA_StaticContents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

StripForm::~StripForm()
{
    m_uiLayers.clear();
}

void StripForm::setUILayer(QWidget* layer, bool collapsible)
{
    if (!layer)
        return;
    // Appending comes first, so a collapsible third layer sets bit 2 (value 4), and a 33rd shares
    // bit 0 with the first.
    m_uiLayers.append(layer);
    if (collapsible)
        m_collapsibleMask |= 1u << ((m_uiLayers.size() - 1) % 32);
}

QString StripForm::classText(const char* text) const
{
    return QCoreApplication::translate(m_className, text);
}

void StripForm::setNamedAddresses(std::initializer_list<NamedControl> controls) const
{
    for (const NamedControl& c : controls)
        c.control->setNamedAddress(classText(c.address));
}

void StripForm::chainTabOrder(std::initializer_list<QWidget*> order)
{
    QWidget* previous = nullptr;
    for (QWidget* widget : order) {
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
}
