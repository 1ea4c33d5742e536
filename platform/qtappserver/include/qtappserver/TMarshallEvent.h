#pragma once
// A function call carried to the GUI thread: posted to CAppServer::MS(), it runs
// function(target, argument) there. A call whose target was destroyed before it ran is dropped.

#include <QEvent>
#include <QPointer>

class TMarshallEvent : public QEvent {
public:
    using Function = void (*)(QObject* target, int argument);

    static const QEvent::Type kType;

    TMarshallEvent(QObject* target, Function function, int argument);

    // Posts a new event to CAppServer::MS(); without an application the call is dropped.
    static void post(QObject* target, Function function, int argument);

    // Runs the call when the target still exists.
    void deliver();

private:
    QPointer<QObject> m_target;
    Function m_function;
    int m_argument;
};
