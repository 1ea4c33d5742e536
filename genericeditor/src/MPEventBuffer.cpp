/*
 * A bounded ring of events behind one mutex, which has to be recursive because clear() holds it
 * while pop() takes it again. A stored record that owns its sysex block keeps it until pop() hands
 * it to the caller, who frees it with freeEvent().
 */
#include "genericeditor/MPEventBuffer.h"

#include "com/TaskMemory.h"

#include <algorithm>

MPEventBuffer::MPEventBuffer(int capacity) : m_capacity(std::max(capacity, 16)), m_records(std::size_t(m_capacity))
{
}

MPEventBuffer::~MPEventBuffer()
{
    clear();
}

// Takes over the record's data even when it returns false: a full ring frees an owned block, so
// the caller must not touch it afterwards.
bool MPEventBuffer::push(const MPEvent& record)
{
    QMutexLocker guard(&m_mutex);
    if (m_count >= m_capacity) {
        MPEvent dropped = record;
        freeEvent(&dropped);
        return false;
    }
    m_records[std::size_t(writeIndex())] = record;
    ++m_count;
    return true;
}

bool MPEventBuffer::pop(MPEvent* record)
{
    QMutexLocker guard(&m_mutex);
    if (!m_count) {
        record->type = kMPEventEmpty;
        return false;
    }
    *record = m_records[std::size_t(m_read)];
    --m_count;
    m_read = (m_read + 1) % m_capacity;
    return true;
}

void MPEventBuffer::clear()
{
    QMutexLocker guard(&m_mutex);
    MPEvent record;
    while (pop(&record))
        freeEvent(&record);
}

int MPEventBuffer::count()
{
    QMutexLocker guard(&m_mutex);
    return m_count;
}

void MPEventBuffer::freeEvent(MPEvent* record)
{
    if (record->type & kMPEventOwnsData) {
        CoTaskMemFree(record->data.sysex);
        record->data.sysex = nullptr;
    }
    record->type = kMPEventEmpty;
}
