#include "StripForm.h"

StripForm::StripForm(QWidget* parent, const char* name, const char* className, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(QString::fromLatin1(name ? name : className));
}

StripForm::~StripForm()
{
    m_uiLayers.clear();
}

void StripForm::setUILayer(QWidget* layer, bool collapsible)
{
    if (!layer)
        return;
    m_uiLayers.append(layer);
    if (collapsible)
        m_collapsibleMask |= 1u << ((m_uiLayers.size() - 1) % 32);
}
