#include "transfer/ProgressHop.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

ProgressHop::~ProgressHop()
{
    QMutexLocker lock(&mutex_);
    closing_ = true;
    cleared_.wakeAll();
    while (waiting_ > 0)
        cleared_.wait(&mutex_);
}

void ProgressHop::report(QObject* target, TMarshallEvent::Function function, int progress, int finalWaitMs)
{
    QMutexLocker lock(&mutex_);
    if (pending_) {
        if (progress < 100)
            return;
        // The final report must arrive; a GUI thread that does not come round in time (or a
        // dialog going away) does not hold the core's thread for ever.
        ++waiting_;
        const QDeadlineTimer deadline(finalWaitMs);
        while (pending_ && !closing_ && !deadline.hasExpired())
            cleared_.wait(&mutex_, deadline);
        --waiting_;
        if (closing_) {
            cleared_.wakeAll();
            return;
        }
    }
    TMarshallEvent::post(target, function, progress);
    pending_ = true;
}

void ProgressHop::clear()
{
    QMutexLocker lock(&mutex_);
    pending_ = false;
    cleared_.wakeAll();
}
