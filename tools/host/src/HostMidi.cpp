#include "HostMidi.h"

#include "HostObject.h"

#include "devicesim/DefinitionProfile.h"
#include "devicesim/SimulatedDevice.h"

#include "tq5host/IMPEventFilter.h"

#include "com/TaskMemory.h"

#include <cstring>

namespace host {

HostMidi::HostMidi() : m_device(std::make_unique<devicesim::SimulatedDevice>(devicesim::loadShippedProfile()))
{
    m_device->setSink([this](const QByteArray& message) { deliver(message); });
    m_device->startPumping();
}

HostMidi::~HostMidi()
{
    m_device->stopPumping();
    setFilter(nullptr);
    for (MPEvent& left : m_pending)
        CoTaskMemFree(left.data.sysex);
}

HRESULT HostMidi::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IMPEventSink) {
        *out = static_cast<IMPEventSink*>(this);
    } else if (iid == IID_IMPEventSource) {
        *out = static_cast<IMPEventSource*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT HostMidi::send(const MPEvent* records, int count)
{
    if (!records || count < 0)
        return E_POINTER;
    for (int i = 0; i < count; ++i) {
        const MPEvent& record = records[i];
        if (record.type != kMPEventSysEx || record.port != kSimulatedDevicePort.number || record.length <= 0
            || !record.data.sysex)
            continue;
        // The record carries the bytes after F0.
        QByteArray message(1, char(0xF0));
        message.append(reinterpret_cast<const char*>(record.data.sysex), record.length);
        {
            std::lock_guard guard(m_lock);
            m_sent.append(message);
        }
        m_device->receive(reinterpret_cast<const uint8_t*>(message.constData()), std::size_t(message.size()));
    }
    return S_OK;
}

QList<QByteArray> HostMidi::sentToDevice() const
{
    std::lock_guard guard(m_lock);
    return m_sent;
}

void HostMidi::setFilter(IMPEventFilter* filter)
{
    if (filter)
        filter->AddRef();
    IMPEventFilter* old = nullptr;
    {
        std::lock_guard guard(m_lock);
        old = m_filter;
        m_filter = filter;
    }
    if (old)
        old->Release();
}

void HostMidi::deliver(const QByteArray& message)
{
    if (message.size() < 2)
        return;
    MPEvent record{};
    record.type = kMPEventSysEx;
    record.port = kSimulatedDevicePort.number;
    record.length = std::int32_t(message.size() - 1);
    record.data.sysex = static_cast<unsigned char*>(CoTaskMemAlloc(std::size_t(record.length)));
    if (!record.data.sysex)
        return;
    std::memcpy(record.data.sysex, message.constData() + 1, std::size_t(record.length));
    IMPEventFilter* filter = nullptr;
    {
        std::lock_guard guard(m_lock);
        m_pending.push_back(record);
        filter = m_filter;
        if (filter)
            filter->AddRef();
    }
    if (!filter)
        return;
    unsigned char context[32] = {};
    context[kMPFilterContextClassByte] = 0x40;
    filter->FilterEvents(static_cast<IMPEventSource*>(this), context);
    filter->Release();
}

HRESULT HostMidi::firstEvent(void** cursor, MPEvent* record, int* more, int typeMask)
{
    return nextEvent(cursor, record, more, typeMask);
}

HRESULT HostMidi::nextEvent(void**, MPEvent* record, int* more, int typeMask)
{
    std::lock_guard guard(m_lock);
    while (!m_pending.empty()) {
        MPEvent next = m_pending.front();
        m_pending.pop_front();
        if (!(next.type & std::uint32_t(typeMask))) {
            CoTaskMemFree(next.data.sysex);
            continue;
        }
        // The receiver owns the event's block from here on.
        *record = next;
        if (more)
            *more = m_pending.empty() ? 0 : 1;
        return S_OK;
    }
    if (more)
        *more = 0;
    return E_FAIL;
}

} // namespace host
