#pragma once
// Events a recall posts to itself so that its timers and GUI work run on the GUI thread.

#include <QEvent>

class IRecallTimer;
class recall_feature;

enum RecallEventType {
    kTimerStartEvent = 2345,
    kGuiUpdateEvent = 3456,
    kIdentityRequestEvent = 4567,
    kSpecialBulkRequestTimerStartEvent = 4568,
    kTotalRecallTimerStopEvent = 5004,
};

// Restarts the step timer with `ms`; a negative time only stops it.
class TimerStartEvent : public QEvent {
public:
    explicit TimerStartEvent(int ms) : QEvent(QEvent::Type(kTimerStartEvent)), ms(ms) {}
    const int ms;
};

class GuiUpdateEvent : public QEvent {
public:
    GuiUpdateEvent() : QEvent(QEvent::Type(kGuiUpdateEvent)) {}
};

class IdentityRequestEvent : public QEvent {
public:
    IdentityRequestEvent() : QEvent(QEvent::Type(kIdentityRequestEvent)) {}
};

class SpecialBulkRequestTimerStartEvent : public QEvent {
public:
    explicit SpecialBulkRequestTimerStartEvent(recall_feature* job)
        : QEvent(QEvent::Type(kSpecialBulkRequestTimerStartEvent)), job(job)
    {
    }
    recall_feature* const job;
};

class TotalRecallTimerStopEvent : public QEvent {
public:
    explicit TotalRecallTimerStopEvent(IRecallTimer* timer) : QEvent(QEvent::Type(kTotalRecallTimerStopEvent)), timer(timer) {}
    IRecallTimer* const timer;
};
