#pragma once

#include "comm/IRecallTimer.h"

#include <QTimer>

// A recall timer on a single-shot QTimer of the recall's own thread.
class QtRecallTimer : public IRecallTimer {
public:
    QtRecallTimer(QObject* parent, std::function<void()> timeout)
        : m_timer(new QTimer)
    {
        // The recall may be made on a thread without an event loop and then moved; the timer
        // goes where the recall lives.
        m_timer->moveToThread(parent->thread());
        m_timer->setSingleShot(true);
        QObject::connect(m_timer, &QTimer::timeout, parent, std::move(timeout), Qt::DirectConnection);
    }
    ~QtRecallTimer() override { delete m_timer; }
    QtRecallTimer(const QtRecallTimer&) = delete;
    QtRecallTimer& operator=(const QtRecallTimer&) = delete;

    void start(int milliseconds) override { m_timer->start(milliseconds); }
    void stop() override { m_timer->stop(); }
    bool isActive() const override { return m_timer->isActive(); }

private:
    QTimer* m_timer;
};
