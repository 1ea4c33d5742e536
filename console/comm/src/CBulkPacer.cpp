#include "comm/CBulkPacer.h"

#include <QMutexLocker>

#include <utility>

CBulkPacer::CBulkPacer(Tick t, Wait w)
    : tick(std::move(t))
    , wait(std::move(w))
{
}

int CBulkPacer::run(int intervalMs)
{
    {
        QMutexLocker guard(&lock);
        stopFlag = false;
    }
    const int interval = intervalMs > 0 ? intervalMs : 1;
    int sent = 0;
    while (!stopped()) {
        wait(interval);
        if (stopped() || !tick())
            break;
        ++sent;
    }
    return sent;
}

void CBulkPacer::stop()
{
    QMutexLocker guard(&lock);
    stopFlag = true;
}

bool CBulkPacer::stopped()
{
    QMutexLocker guard(&lock);
    return stopFlag;
}
