/*
 * Passes MIDI events from a host's event source to the input ports, on a separate thread.
 * FilterEvents reads the host's events, queues those whose port is known and wakes the pusher; the
 * pusher runs drainEvents, which pops them under the server's memory lock and has dispatchEvent
 * deliver them. m_mutex guards the enabled flag and the creation of buffer and pusher, m_portsLock
 * the port list. A server and a port count must be set before events flow.
 */
#include "genericeditor/CompIMPEventFilter.h"

#include "genericeditor/ChannelEventKinds.h"
#include "genericeditor/EventPusher.h"
#include "genericeditor/MPEventBuffer.h"
#include "genericeditor/TInputOutput.h"

#include "interfaces/IMemAPI.h"

#include "tq5host/IMPEventSource.h"

CompIMPEventFilter::CompIMPEventFilter(IUnknown* outer) : CompObject(outer, IID_IMPEventFilter) {}

CompIMPEventFilter::~CompIMPEventFilter()
{
    setEnabled(false);
    // The pusher is stopped and waited for before the ring it drains goes.
    m_pusher.reset();
    m_buffer.reset();
}

HRESULT CompIMPEventFilter::GetFilterInfo(int* first, int* second, int* third)
{
    if (first)
        *first = 2;
    if (second)
        *second = 2;
    if (third)
        *third = 7;
    return S_OK;
}

HRESULT CompIMPEventFilter::SupportsEventClasses(int mask)
{
    // One common bit is enough: mask 9 gives 1 and is accepted, mask 8 gives 0 and fails.
    return (mask & 7) ? S_OK : E_FAIL;
}

void CompIMPEventFilter::setServer(IMemAPI* server)
{
    m_server = server;
}

// Empties all slots, so ports have to be set again afterwards; setPort ignores an index outside
// the new count. With a count of 0 or less FilterEvents returns without reading events.
void CompIMPEventFilter::setPortCount(int count)
{
    QMutexLocker guard(&m_portsLock);
    m_ports.assign(std::size_t(count > 0 ? count : 0), nullptr);
}

void CompIMPEventFilter::setPort(int index, TInputOutput* port)
{
    QMutexLocker guard(&m_portsLock);
    if (index >= 0 && std::size_t(index) < m_ports.size())
        m_ports[std::size_t(index)] = port;
}

void CompIMPEventFilter::clearPorts()
{
    QMutexLocker guard(&m_portsLock);
    std::fill(m_ports.begin(), m_ports.end(), nullptr);
}

void CompIMPEventFilter::setEnabled(bool on)
{
    QMutexLocker guard(&m_mutex);
    m_enabled = on;
    if (!on && m_buffer)
        m_buffer->clear();
}

void CompIMPEventFilter::shutDown()
{
    setEnabled(false);
    // The pusher is moved out under the mutex but destroyed outside it: its thread calls
    // enabled(), which takes the same mutex, so waiting for it with the mutex held would deadlock.
    std::unique_ptr<EventPusher> pusher;
    {
        QMutexLocker guard(&m_mutex);
        pusher = std::move(m_pusher);
    }
    pusher.reset();
    m_server = nullptr;
}

bool CompIMPEventFilter::enabled()
{
    QMutexLocker guard(&m_mutex);
    return m_enabled;
}

int CompIMPEventFilter::queuedEvents()
{
    QMutexLocker guard(&m_mutex);
    return m_buffer ? m_buffer->count() : 0;
}

void CompIMPEventFilter::startPusher()
{
    QMutexLocker guard(&m_mutex);
    if (m_pusher)
        return;
    if (!m_buffer)
        m_buffer = std::make_unique<MPEventBuffer>(kBufferCapacity);
    m_pusher = std::make_unique<EventPusher>([this] { drainEvents(); });
    m_pusher->start(QThread::HighestPriority);
}

bool CompIMPEventFilter::anyPortTakes(std::int32_t hostPort)
{
    QMutexLocker guard(&m_portsLock);
    for (TInputOutput* port : m_ports)
        if (port && hostPort != 0 && port->portNumber(TInputOutput::kInput) == hostPort)
            return true;
    return false;
}

HRESULT CompIMPEventFilter::FilterEvents(IUnknown* source, void* context)
{
    if (!m_server)
        return E_FAIL;
    {
        QMutexLocker guard(&m_portsLock);
        if (m_ports.empty())
            return S_OK;
    }
    const auto* classes = static_cast<const unsigned char*>(context);
    if (!enabled() || !source || !classes || !(classes[kMPFilterContextClassByte] & 0x40))
        return S_OK;
    void* found = nullptr;
    if (FAILED(source->QueryInterface(IID_IMPEventSource, &found)) || !found)
        return S_OK;
    auto* events = static_cast<IMPEventSource*>(found);
    startPusher();

    // The context starts the host's cursor.
    void* cursor = context;
    MPEvent record{};
    int more = 0;
    // Every record read is either pushed to the buffer, and freed after dispatch, or freed here.
    // Reading ends when the host has no more events, clears the cursor or the filter is disabled.
    for (HRESULT read = events->firstEvent(&cursor, &record, &more, kMPEventReadMask); read == S_OK;
         read = events->nextEvent(&cursor, &record, &more, kMPEventReadMask)) {
        if (!cursor || !enabled()) {
            MPEventBuffer::freeEvent(&record);
            break;
        }
        if (anyPortTakes(record.port)) {
            m_buffer->push(record);
            m_pusher->wake();
        } else {
            MPEventBuffer::freeEvent(&record);
        }
        if (!more)
            break;
        record = {};
    }
    events->Release();
    return S_OK;
}

// Holds the memory lock for the whole batch and checks enabled() before each event, so disabling
// ends it early. The local server pointer makes lock and unlock reach the same object.
// dispatchEvent takes m_portsLock inside this lock, so code holding m_portsLock must not wait for
// the memory lock.
void CompIMPEventFilter::drainEvents()
{
    IMemAPI* server = m_server;
    if (!m_buffer || !server || !enabled())
        return;
    server->MAPI_lock(true);
    MPEvent record{};
    while (enabled() && m_buffer->pop(&record)) {
        dispatchEvent(record);
        MPEventBuffer::freeEvent(&record);
    }
    server->MAPI_lock(false);
}

void CompIMPEventFilter::dispatchEvent(const MPEvent& record)
{
    QMutexLocker guard(&m_portsLock);
    for (TInputOutput* port : m_ports) {
        if (!port || record.port == 0 || port->portNumber(TInputOutput::kInput) != record.port)
            continue;
        if (record.type == kMPEventSysEx) {
            if (record.data.sysex && record.length > 0)
                port->read(record.length, record.data.sysex, true, false);
            continue;
        }
        const ChannelEventKind* kind = channelEventKindOfType(record.type);
        if (!kind || !port->isRemote())
            continue;
        // The channel fills the low four bits of the status: 0x90 with channel 2 gives 0x92. Three
        // bytes are prepared, and kind->length tells the port how many count.
        const unsigned char message[3] = {static_cast<unsigned char>(kind->status | (record.channel & 0x0F)),
                                          record.data.bytes[0], record.data.bytes[1]};
        port->read(kind->length, message, false, true);
    }
}
