#pragma once
// The host program's own object, handed to the editor component at Initialise: its MIDI port
// lists, the reports of the ports the editor connects, its property store and the connection
// point of its notifications. The program owns it; its count only watches the references.

#include "MachinePorts.h"

#include "tq5host/IMPPortConnection.h"
#include "tq5host/IMPPortList.h"
#include "tq5host/IMPPropertyStore.h"

#include "com/ConnectionPoint.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace host {

struct HostPort {
    int number;
    QUuid identity;
    QString name;
};

// The simulated device: the host names it as the editor's main port while the editor's settings
// name none.
inline const HostPort kSimulatedDevicePort{1, QUuid(0x3f1c7a52, 0x8d04, 0x4b6e, 0xa1, 0x9f, 0x5c, 0x22, 0x0b, 0x7e, 0x61, 0x01),
                                           QStringLiteral("VELA ZN (simulated)")};
inline const HostPort kSimulatedSurfacePort{2, QUuid(0x6b9e0f4a, 0x51c2, 0x4d8e, 0x9a, 0x31, 0x2f, 0x7c, 0x44, 0x10, 0x8e, 0x02),
                                            QStringLiteral("K9V surface (simulated)")};

class HostObject final : public IMPPortList,
                         public IMPPortConnection,
                         public IMPPropertyStore,
                         public IConnectionPointContainer,
                         public IConnectionPoint {
public:
    // The size of the MIDI thru switch's value.
    static constexpr std::size_t kThruSize = 12;

    HostObject();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return ULONG(++m_refs); }
    ULONG Release() override { return ULONG(--m_refs); }
    IUnknown* unknown() { return static_cast<IMPPortList*>(this); }
    int references() const { return m_refs.load(); }

    HRESULT getPorts(bool output, MPPortList* list) override;
    HRESULT report(int code, const GUID* port, OLECHAR* name, const GUID* classId, IUnknown* component,
                   int portCode) override;

    // The program drives no control surface of its own (the editor drives the one on the remote
    // ports of its setup) and passes no MIDI through, so the surface property says "none", the
    // surface mode is 0 and the thru switch is off until the editor writes it.
    HRESULT GetProperty(REFGUID set, ULONG property, const void* instance, ULONG instanceSize, void* data, ULONG size,
                        ULONG* returned) override;
    HRESULT SetProperty(REFGUID set, ULONG property, const void* instance, ULONG instanceSize, const void* data,
                        ULONG size) override;

    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;

    // The ports of one direction; the simulated ones always come first, then the machine's.
    QList<HostPort> ports(bool output) const;
    // Takes the machine's ports: one that was listed before, even one that went and came back,
    // keeps its number; a new one gets the next unused number. True when either list changed.
    bool setMachinePorts(const QList<MachinePort>& inputs, const QList<MachinePort>& outputs);
    // The host ports the editor connected, by port number.
    QList<int> connectedPorts() const;
    // Tells the advised component; nothing when none is advised.
    void notify(const GUID& id);

private:
    std::atomic<int> m_refs{0};
    mutable std::mutex m_lock;
    QList<HostPort> m_ports[2];
    QMap<QUuid, int> m_numbers;
    int m_nextNumber;
    // Kept with their identities: a port that vanished is still reported disconnected.
    QList<HostPort> m_connected;
    std::array<unsigned char, kThruSize> m_thru{};
    IUnknown* m_sink = nullptr;
};

} // namespace host
