#pragma once
// The base of a server's notification thread. Alerts raise a pending count and wake the thread;
// the derived run() drains the server's changes, then sleeps in waitForAlert() until the next
// alert or the termination request. The wait checks its condition under its mutex, so an alert
// that comes between the drain and the wait is never lost.

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class IMemAPI;
class StdIMemAPI;

class MemAPITask : public QThread {
public:
    explicit MemAPITask(IMemAPI* server);
    ~MemAPITask() override;

    // Queues the address (hi, lo, mid) for the server's observers.
    void alertProxy(int hi, int lo, int mid);
    // Raises the pending count and wakes the thread.
    void alert();
    // Sets the termination flag and wakes the thread.
    virtual void requestTermination();
    // Alerts the addresses of one block of the server's memory.
    virtual void alertBlock(long block) = 0;

    bool terminationRequested() const { return m_terminate.load(); }
    int pendingCount() const { return m_pending.load(); }

protected:
    IMemAPI* server() const { return m_server; }
    // Sleeps until the pending count is above 0 or termination was requested, then sets the
    // count back to 0; false when termination was requested.
    bool waitForAlert();

private:
    IMemAPI* m_server;
    StdIMemAPI* m_base;
    QMutex m_waitMutex;
    QWaitCondition m_wake;
    std::atomic<bool> m_terminate{false};
    std::atomic<int> m_pending{0};
};
