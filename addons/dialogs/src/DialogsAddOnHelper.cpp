#include "DialogsAddOnHelper.h"

#include "DialogsAddOn.h"

#include <QTimer>

DialogsAddOnHelper::DialogsAddOnHelper(DialogsAddOn* addOn, int action, int delayMs)
    : QObject(addOn), addOn_(addOn), action_(action)
{
    // By the slot's name: a timer holding a functor would call into this library when it ends,
    // even after the library was unloaded.
    QTimer::singleShot(delayMs, this, SLOT(performAction()));
}

void DialogsAddOnHelper::performAction()
{
    addOn_->invoke(action_);
    deleteLater();
}
