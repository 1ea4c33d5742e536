#pragma once

#include <QMap>
#include <QRecursiveMutex>

class IMemAPIServer;

// The changed addresses of one parameter map that the server's notification task has not taken
// yet. An address is queued once however often it changes before the drain; keys are never
// removed, so a later change of the same address is found again.
class CChangeQueue {
public:
    explicit CChangeQueue(IMemAPIServer* server);
    CChangeQueue(const CChangeQueue&) = delete;
    CChangeQueue& operator=(const CChangeQueue&) = delete;

    // hi << 20 | lo << 8 | (mid & 0xFF): lo takes bits 8 to 19, mid only its low byte.
    static quint32 key(int hi, int mid, int lo);

    // Queues {hi, mid, lo} and wakes the notification task when the address was not pending.
    void addChange(int hi, int mid, int lo);
    // The next pending address in ascending key order from where the last drain stopped,
    // wrapping at the end; false when nothing is pending.
    bool getNextChange(int* hi, int* mid, int* lo);
    int pendingCount() const;

private:
    IMemAPIServer* m_server;
    mutable QRecursiveMutex m_lock;
    QMap<quint32, bool> m_changes;
    int m_pending = 0;
    quint32 m_cursor = 0; // the key the next drain starts from
};
