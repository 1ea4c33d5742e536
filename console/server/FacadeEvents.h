#pragma once
// The events the facade posts to itself to do on the GUI thread what a caller on another thread
// started; their ids are in CustomEventIds.

#include "interfaces/CustomEventIds.h"

#include <QEvent>

class QTimer;

// 1234 (a window the surface asks for, or -1 -1 -1 for a modified document) and 1235 (the
// stored remote focus, whose values are not carried).
class WindowOpenMessage : public QEvent {
public:
    WindowOpenMessage(QEvent::Type type, int a, int b, int c) : QEvent(type), a(a), b(b), c(c) {}
    const int a;
    const int b;
    const int c;
};

// 1236 (NotifyAllMessage) and 3284 (ReceiveCompleted): nothing carried.
class PlainFacadeEvent : public QEvent {
public:
    explicit PlainFacadeEvent(QEvent::Type type) : QEvent(type) {}
};

class RecallCompleted : public QEvent {
public:
    RecallCompleted(bool uploading, bool docDirty, bool editBufferDirty)
        : QEvent(CustomEventIds::kRecallCompleted)
        , uploading(uploading)
        , docDirty(docDirty)
        , editBufferDirty(editBufferDirty)
    {
    }
    const bool uploading;
    const bool docDirty;
    const bool editBufferDirty;
};

// 5002: the send progress of a thread-paced dump, in percent, emitted on the GUI thread.
class CustomProgressChangeEvent : public QEvent {
public:
    explicit CustomProgressChangeEvent(int percent) : QEvent(CustomEventIds::kProgressChange), percent(percent) {}
    const int percent;
};

// 5003 (start single-shot with ms) and 5005 (stop).
class CalyxQObjTimerEvent : public QEvent {
public:
    CalyxQObjTimerEvent(QEvent::Type type, QTimer* timer, int ms) : QEvent(type), timer(timer), ms(ms) {}
    QTimer* const timer;
    const int ms;
};
