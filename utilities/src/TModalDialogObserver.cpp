#include "utilities/TModalDialogObserver.h"

#include "utilities/NS_Utilities.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

TModalDialogObserver::TModalDialogObserver()
    : TModalDialogObserver(nullptr)
{
}

TModalDialogObserver::TModalDialogObserver(QObject* parent)
    : QObject(parent)
{
}

QObject* TModalDialogObserver::qObject()
{
    return this;
}

bool TModalDialogObserver::moreProcessingNeeded() const
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::activeModalWidget();
}

void TModalDialogObserver::cancelAllDialogs()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    // The dialog may be gone by the time the timer fires, and a modal widget need not be a dialog.
    QTimer::singleShot(0, modal, [modal = QPointer<QWidget>(modal)] {
        if (modal && modal->metaObject()->indexOfSlot("reject()") >= 0)
            QMetaObject::invokeMethod(modal, "reject");
    });
}
