#pragma once
// The host program's own object, handed to the editor component at Initialise: its MIDI port
// lists, the reports of the ports the editor connects, its property store and the connection
// point of its notifications. The program owns it; its count only watches the references.

#include "tq5host/IMPPortConnection.h"
#include "tq5host/IMPPortList.h"
#include "tq5host/IMPPropertyStore.h"

#include "com/ConnectionPoint.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <atomic>
#include <mutex>

namespace host {

struct HostPort {
    int number;
    QUuid identity;
    QString name;
};

// The simulated device: the port the editor uses while no port was chosen in its settings, so
// its identity is the null one that an unset choice holds.
inline const HostPort kSimulatedDevicePort{1, QUuid(), QStringLiteral("VELA ZN (simulated)")};
inline const HostPort kSimulatedSurfacePort{2, QUuid(0x6b9e0f4a, 0x51c2, 0x4d8e, 0x9a, 0x31, 0x2f, 0x7c, 0x44, 0x10, 0x8e, 0x02),
                                            QStringLiteral("K9V surface (simulated)")};

class HostObject final : public IMPPortList,
                         public IMPPortConnection,
                         public IMPPropertyStore,
                         public IConnectionPointContainer,
                         public IConnectionPoint {
public:
    HostObject();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return ULONG(++m_refs); }
    ULONG Release() override { return ULONG(--m_refs); }
    IUnknown* unknown() { return static_cast<IMPPortList*>(this); }
    int references() const { return m_refs.load(); }

    HRESULT getPorts(bool output, MPPortList* list) override;
    HRESULT report(int code, const GUID* port, OLECHAR* name, const GUID* classId, IUnknown* component,
                   int portCode) override;

    // No property is stored: the editor works without a surface and with the thru switch off.
    HRESULT GetProperty(REFGUID set, ULONG property, const void* instance, ULONG instanceSize, void* data, ULONG size,
                        ULONG* returned) override;
    HRESULT SetProperty(REFGUID set, ULONG property, const void* instance, ULONG instanceSize, const void* data,
                        ULONG size) override;

    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;

    // The ports of both directions; the simulated ones always come first.
    QList<HostPort> ports() const;
    // The host ports the editor connected, by port number.
    QList<int> connectedPorts() const;
    // The advised notification sink (with a reference for the caller), or null.
    IUnknown* notificationSink();

private:
    std::atomic<int> m_refs{0};
    mutable std::mutex m_lock;
    QList<HostPort> m_ports;
    QList<int> m_connected;
    IUnknown* m_sink = nullptr;
};

} // namespace host
