#pragma once
// A fixed ring of host MIDI event records between the host's thread and the pusher. A record
// that owns task memory passes its block on with it: to the ring when pushed, to the caller when
// popped; the ring frees the block of every record it drops.

#include "tq5host/MPEvent.h"

#include <QRecursiveMutex>

#include <vector>

class MPEventBuffer {
public:
    // At least 16 records.
    explicit MPEventBuffer(int capacity);
    ~MPEventBuffer();
    MPEventBuffer(const MPEventBuffer&) = delete;
    MPEventBuffer& operator=(const MPEventBuffer&) = delete;

    // Copies the record in; when the ring is full the record is dropped and its block freed.
    // True when it was taken.
    bool push(const MPEvent& record);
    // The oldest record; when empty, `record`'s type becomes kMPEventEmpty. True when one came.
    bool pop(MPEvent* record);
    // Drops every record, freeing their blocks.
    void clear();

    int count();
    int capacity() const { return m_capacity; }

    // Frees the block of a record that owns one, clears the pointer and marks the record empty.
    static void freeEvent(MPEvent* record);

private:
    int writeIndex() const { return (m_read + m_count) % m_capacity; }

    QRecursiveMutex m_mutex;
    const int m_capacity;
    int m_read = 0;
    int m_count = 0;
    std::vector<MPEvent> m_records;
};
