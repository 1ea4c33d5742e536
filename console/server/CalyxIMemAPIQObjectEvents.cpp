// The facade's posted events, handled on the GUI thread, and its timers started and stopped
// from any thread.

#include "CalyxIMemAPIQObject.h"

#include "FacadeEvents.h"

#include "utilities/NS_Utilities.h"

#include <QCoreApplication>
#include <QTimer>

// Carries facade work over to the GUI thread: each kind of event posted to this object is turned
// back into a slot call, signal or timer action. startTimer and stopTimer close the loop, since
// away from that thread they post an event and customEvent calls the same method again, which then
// acts directly. While mainThreadRunning is false an event is dropped without effect.
void CalyxIMemAPIQObject::customEvent(QEvent* event)
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    switch (static_cast<int>(event->type())) {
    case CustomEventIds::kWindowOpen: {
        const auto* message = static_cast<WindowOpenMessage*>(event);
        internalOpenGuiWindow(message->a, message->b, message->c);
        break;
    }
    case CustomEventIds::kRemoteFocus:
        internalRemoteControlFocusSlot();
        break;
    case CustomEventIds::kNotifyAll:
        // The count goes down before NotifyAll runs, so code reached from the refresh no longer
        // finds this event outstanding.
        --m_notifyAllPostCount;
        NotifyAll();
        break;
    case CustomEventIds::kReceiveCompleted:
        onReceiveCompleted();
        break;
    case CustomEventIds::kRecallCompleted: {
        const auto* recall = static_cast<RecallCompleted*>(event);
        OnRecallComplete(recall->uploading, recall->docDirty, recall->editBufferDirty);
        break;
    }
    case CustomEventIds::kProgressChange:
        emit bulkProgressChanged(static_cast<CustomProgressChangeEvent*>(event)->percent);
        break;
    case CustomEventIds::kTimerStart:
    case CustomEventIds::kTimerStop: {
        const auto* timer = static_cast<CalyxQObjTimerEvent*>(event);
        if (event->type() == CustomEventIds::kTimerStart)
            startTimer(timer->timer, timer->ms);
        else
            stopTimer(timer->timer);
        break;
    }
    default:
        break;
    }
}

void CalyxIMemAPIQObject::startTimer(QTimer* timer, int ms)
{
    if (!timer)
        return;
    // A QTimer must be started from the thread it lives in, so a call from elsewhere travels as an
    // event, which postEvent takes ownership of.
    if (!NS_Utilities::mainThreadRunning()) {
        QCoreApplication::postEvent(this, new CalyxQObjTimerEvent(CustomEventIds::kTimerStart, timer, ms));
        return;
    }
    timer->stop();
    timer->setSingleShot(true);
    timer->start(ms);
}

void CalyxIMemAPIQObject::stopTimer(QTimer* timer)
{
    if (!timer)
        return;
    if (!NS_Utilities::mainThreadRunning()) {
        QCoreApplication::postEvent(this, new CalyxQObjTimerEvent(CustomEventIds::kTimerStop, timer, 0));
        return;
    }
    timer->stop();
}
