/*
 * Builds a plain widget that starts hidden and takes no focus from Tab or clicks.
 */
#include "widgets/CDummy.h"

CDummy::CDummy(QWidget* parent, const QString& name)
    : QWidget(parent)
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    hide();
}
