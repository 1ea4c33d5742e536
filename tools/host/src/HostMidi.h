#pragma once
// The host program's MIDI: what the editor sends goes to the simulated device when it is sent on
// the device's port; what the device answers is handed to the editor component's event filter
// as host events, on the device's own thread as a host's MIDI thread would.

#include "tq5host/IMPEventSink.h"
#include "tq5host/IMPEventSource.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

struct IMPEventFilter;

namespace devicesim {
class SimulatedDevice;
}

namespace host {

class HostMidi final : public IMPEventSink, public IMPEventSource {
public:
    HostMidi();
    ~HostMidi();
    HostMidi(const HostMidi&) = delete;
    HostMidi& operator=(const HostMidi&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return ULONG(++m_refs); }
    ULONG Release() override { return ULONG(--m_refs); }
    IUnknown* sinkUnknown() { return static_cast<IMPEventSink*>(this); }

    HRESULT send(const MPEvent* records, int count) override;
    HRESULT firstEvent(void** cursor, MPEvent* record, int* more, int typeMask) override;
    HRESULT nextEvent(void** cursor, MPEvent* record, int* more, int typeMask) override;

    // The filter the device's answers go to (with a reference while set); null stops them.
    void setFilter(IMPEventFilter* filter);

    devicesim::SimulatedDevice& device() { return *m_device; }
    // Messages the editor sent on the device's port, F0 to F7, in order.
    QList<QByteArray> sentToDevice() const;

private:
    void deliver(const QByteArray& message);

    std::atomic<int> m_refs{0};
    std::unique_ptr<devicesim::SimulatedDevice> m_device;
    mutable std::mutex m_lock;
    IMPEventFilter* m_filter = nullptr;
    std::deque<MPEvent> m_pending;
    QList<QByteArray> m_sent;
};

} // namespace host
