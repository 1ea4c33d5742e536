#pragma once
// The server's notification thread: it drains the multi map's change queue and hands every
// changed address to the observers, then sleeps until the next alert. Made on first use.

#include "memapi/MemAPITask.h"
#include "model/IMemAPIServer.h"

#include <functional>

class CalyxIMemAPI;

class CalyxMemAPITask : public MemAPITask, public INotificationTask {
public:
    // The queue is drained when the server is a CalyxIMemAPI; the block alert needs only the slots.
    explicit CalyxMemAPITask(IMemAPI* server);

    void alert() override { MemAPITask::alert(); }

    // Alerts the addresses of a block whose flag byte has the server's bit, from the last to the
    // first, taking the memory lock for each one and waiting between tries while it is busy.
    void alertBlock(long block) override;
    // What the block alert does while the lock is busy (1 ms by default).
    void setRetryPause(std::function<void()> pause) { m_retryPause = std::move(pause); }

protected:
    void run() override;

private:
    CalyxIMemAPI* m_drained;
    std::function<void()> m_retryPause;
};
