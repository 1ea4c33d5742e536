#pragma once
// The host program's MIDI: what the editor sends goes to the port it names, the simulated device,
// the simulated control surface or one of the machine's ports; what they send is handed to the
// editor component's event filter as host events, on the sender's own thread as a host's MIDI
// thread would. The machine's ports are looked at again every second: when they changed, the
// host's lists follow, every input of the machine is opened (a host listens on all of them; the
// editor takes the events of the ports it chose) and the component is told.

#include "HostObject.h"
#include "MachinePorts.h"

#include "surfacesim/SimulatedSurface.h"

#include "tq5host/IMPEventSink.h"
#include "tq5host/IMPEventSource.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTimer>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

struct IMPEventFilter;

namespace devicesim {
class SimulatedDevice;
}

namespace host {

class HostMidi final : public IMPEventSink, public IMPEventSource {
public:
    HostMidi(HostObject& host, std::unique_ptr<MachinePorts> machine);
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

    // The filter the ports' messages go to (with a reference while set); null stops them.
    void setFilter(IMPEventFilter* filter);

    // Reads the machine's ports again; the program's timer calls it every second.
    void pollMachinePorts();

    devicesim::SimulatedDevice& device() { return *m_device; }
    // Messages the editor sent on the device's port, F0 to F7, in order.
    QList<QByteArray> sentToDevice() const;
    // Runs `use` on the simulated surface, which the editor's messages reach from other threads
    // too; what the surface sends meanwhile reaches the editor once `use` is done.
    template <class Use>
    void onSurface(Use&& use)
    {
        std::vector<QByteArray> sent;
        {
            std::lock_guard guard(m_surfaceLock);
            use(m_surface);
            sent.swap(m_surfaceSent);
        }
        for (const QByteArray& message : sent)
            deliver(kSimulatedSurfacePort.number, message);
    }

private:
    using Connection = std::shared_ptr<MachineConnection>;

    void deliver(int port, const QByteArray& message);
    void sendToMachine(int port, const QByteArray& message);

    std::atomic<int> m_refs{0};
    HostObject& m_host;
    std::unique_ptr<devicesim::SimulatedDevice> m_device;
    std::mutex m_surfaceLock;
    surfacesim::SimulatedSurface m_surface;
    std::vector<QByteArray> m_surfaceSent;
    std::unique_ptr<MachinePorts> m_machine;
    mutable std::mutex m_lock;
    IMPEventFilter* m_filter = nullptr;
    std::deque<MPEvent> m_pending;
    QList<QByteArray> m_sent;
    // By host port number; the outputs are opened at their first message.
    QMap<int, Connection> m_inputs;
    QMap<int, Connection> m_outputs;
    QTimer m_poll;
};

} // namespace host
