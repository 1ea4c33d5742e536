/*
 * Serves the editor component's calls about ports, properties and notifications and holds the
 * state behind them. The machine's ports are listed after two fixed simulated ones; the component
 * reads these lists, and its connection reports are matched against them by identity. One mutex
 * guards the lists, the numbering, the connected ports, the thru value and the single advised
 * sink. It is not recursive, so the sink is called and released only after the lock is gone.
 * Replacing the lists does not inform the component by itself: the caller has to follow a change
 * with notify.
 */
#include "HostObject.h"

#include "interfaces/HostIds.h"
#include "tq5host/IMPNotificationSink.h"

#include "utilities/GuidConversion.h"
#include "utilities/OLEString.h"

#include "com/QueryAnswer.h"
#include "com/TaskMemory.h"

#include <cstring>

namespace host {

namespace {

// One fixed cookie is enough because Advise accepts a single sink at a time.
constexpr DWORD kCookie = 1;
// The machine's ports are numbered after the simulated ones, in both directions alike, so that
// a number names one port of the host.
constexpr int kFirstMachinePortNumber = 3;

// Copies a property value whole into the caller's buffer, or nothing when it does not fit.
HRESULT copyOut(const void* value, std::size_t length, void* data, ULONG size, ULONG* returned)
{
    // The check comes before any write. A 12-byte value asked for with size 11 is refused and the
    // buffer stays untouched; with size 64 just 12 bytes are written and 12 is returned.
    if (!data || size < length)
        return E_INVALIDARG;
    std::memcpy(data, value, length);
    if (returned)
        *returned = ULONG(length);
    return S_OK;
}

} // namespace

// Both directions start with the simulated ports, so the lists are usable before the machine's
// ports are first read. Numbers 1 and 2 are theirs, hence the counter starts at 3.
HostObject::HostObject()
    : m_ports{{kSimulatedDevicePort, kSimulatedSurfacePort}, {kSimulatedDevicePort, kSimulatedSurfacePort}},
      m_nextNumber(kFirstMachinePortNumber)
{
}

HRESULT HostObject::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    // Several bases derive from IUnknown, so the identity query must go through one fixed base,
    // the same one unknown() uses; COM compares objects by that pointer.
    if (answerQuery<IMPPortList>(iid, IID_IUnknown, this, out) || answerQuery<IMPPortList>(iid, IID_IMPPortList, this, out)
        || answerQuery<IMPPortConnection>(iid, IID_IMPPortConnection, this, out)
        || answerQuery<IMPPropertyStore>(iid, IID_IMPPropertyStore, this, out)
        || answerQuery<IConnectionPointContainer>(iid, IID_IConnectionPointContainer, this, out))
        return S_OK;
    *out = nullptr;
    return E_NOINTERFACE;
}

QList<HostPort> HostObject::ports(bool output) const
{
    std::lock_guard guard(m_lock);
    return m_ports[output];
}

bool HostObject::setMachinePorts(const QList<MachinePort>& inputs, const QList<MachinePort>& outputs)
{
    std::lock_guard guard(m_lock);
    bool changed = false;
    // Both directions share one number table. If inputs A and B get 3 and 4, an output with A's
    // identity is 3 too; when B goes and C arrives, C gets 5, and B is 4 again on its return.
    // Entries are therefore never removed from the table.
    for (bool output : {false, true}) {
        const QList<MachinePort>& machine = output ? outputs : inputs;
        QList<HostPort> next{kSimulatedDevicePort, kSimulatedSurfacePort};
        for (const MachinePort& port : machine) {
            auto number = m_numbers.constFind(port.identity);
            if (number == m_numbers.constEnd())
                number = m_numbers.insert(port.identity, m_nextNumber++);
            next.append({*number, port.identity, port.name});
        }
        // A renamed port counts as a change although its number and identity stay. The comparison
        // goes by position, so a new order counts as well.
        const auto same = [](const HostPort& a, const HostPort& b) {
            return a.number == b.number && a.identity == b.identity && a.name == b.name;
        };
        if (!std::equal(next.begin(), next.end(), m_ports[output].begin(), m_ports[output].end(), same)) {
            m_ports[output] = next;
            changed = true;
        }
    }
    return changed;
}

HRESULT HostObject::getPorts(bool output, MPPortList* list)
{
    if (!list)
        return E_POINTER;
    // The lock is held just for this copy, so the allocations below work on a snapshot that a poll
    // cannot alter.
    const QList<HostPort> all = ports(output);
    list->count = std::int32_t(all.size());
    // The array and each name come from the COM task allocator, because they pass to the caller,
    // who frees them. The size is never zero, as the simulated ports are in each list.
    list->records = static_cast<MPPortRecord*>(CoTaskMemAlloc(std::size_t(all.size()) * sizeof(MPPortRecord)));
    if (!list->records) {
        list->count = 0;
        return E_OUTOFMEMORY;
    }
    for (qsizetype i = 0; i < all.size(); ++i)
        list->records[i] = {all[i].number, toGuid(all[i].identity), CreateOLEString(all[i].name)};
    return S_OK;
}

// Takes ownership of the name and frees it on every path, the failing ones included. The port
// itself is recognised by its identity alone.
HRESULT HostObject::report(int code, const GUID* port, OLECHAR* name, const GUID*, IUnknown*, int)
{
    CoTaskMemFree(name);
    if (!port)
        return E_POINTER;
    const QUuid identity = toQUuid(*port);
    std::lock_guard guard(m_lock);
    // Matched against the stored connections and not the current lists, which may have lost the
    // port already. Reporting a port that was not connected succeeds without effect.
    if (code == kMPPortDisconnected) {
        m_connected.removeIf([&](const HostPort& connected) { return connected.identity == identity; });
        return S_OK;
    }
    for (const QList<HostPort>& direction : m_ports) {
        for (const HostPort& known : direction) {
            if (known.identity != identity)
                continue;
            // Removing the old entry first keeps one entry per number, also when a port is
            // reported for input and then for output. The newest report moves to the end.
            m_connected.removeIf([&](const HostPort& connected) { return connected.number == known.number; });
            m_connected.append(known);
            return S_OK;
        }
    }
    return E_FAIL;
}

QList<int> HostObject::connectedPorts() const
{
    std::lock_guard guard(m_lock);
    QList<int> numbers;
    for (const HostPort& connected : m_connected)
        numbers.append(connected.number);
    return numbers;
}

HRESULT HostObject::GetProperty(REFGUID set, ULONG property, const void*, ULONG, void* data, ULONG size,
                                ULONG* returned)
{
    // Cleared up front, so that a refused request reports 0 bytes.
    if (returned)
        *returned = 0;
    if (property != 0)
        return E_INVALIDARG;
    if (set == HostIds::kMidiThruProperty) {
        // Held until copyOut has finished, so a reader cannot get a half-written switch.
        std::lock_guard guard(m_lock);
        return copyOut(m_thru.data(), m_thru.size(), data, size, returned);
    }
    if (set == HostIds::kSurfacePortProperty) {
        const MPSurfacePorts none{};
        return copyOut(&none, sizeof none, data, size, returned);
    }
    if (set == HostIds::kSurfaceModeProperty) {
        const std::int32_t mode = 0;
        return copyOut(&mode, sizeof mode, data, size, returned);
    }
    return E_NOTIMPL;
}

HRESULT HostObject::SetProperty(REFGUID set, ULONG property, const void*, ULONG, const void* data, ULONG size)
{
    if (set != HostIds::kMidiThruProperty)
        return E_NOTIMPL;
    // The size must match exactly here, while reading accepts a larger buffer.
    if (property != 0 || !data || size != kThruSize)
        return E_INVALIDARG;
    std::lock_guard guard(m_lock);
    std::memcpy(m_thru.data(), data, kThruSize);
    return S_OK;
}

HRESULT HostObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    if (iid != IID_IMPNotificationSink)
        return CONNECT_E_NOCONNECTION;
    *point = this;
    // The caller receives a counted reference to this same object and must release it.
    AddRef();
    return S_OK;
}

HRESULT HostObject::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    std::lock_guard guard(m_lock);
    // A second sink is refused until the first is unadvised. The reference taken below is given
    // back by Unadvise.
    if (m_sink)
        return CONNECT_E_CANNOTCONNECT;
    sink->AddRef();
    m_sink = sink;
    *cookie = kCookie;
    return S_OK;
}

HRESULT HostObject::Unadvise(DWORD cookie)
{
    IUnknown* sink = nullptr;
    {
        std::lock_guard guard(m_lock);
        if (cookie != kCookie || !m_sink)
            return CONNECT_E_NOCONNECTION;
        // Emptying the member under the lock lets one caller alone release the sink. The release
        // waits until the lock is gone, since it may run the sink's own code, which could call
        // back into this object.
        std::swap(sink, m_sink);
    }
    sink->Release();
    return S_OK;
}

void HostObject::notify(const GUID& id)
{
    IUnknown* advised = nullptr;
    {
        std::lock_guard guard(m_lock);
        advised = m_sink;
        // This extra reference keeps the sink alive through the call even if another thread
        // unadvises it meanwhile.
        if (advised)
            advised->AddRef();
    }
    if (!advised)
        return;
    // The call runs without the lock: the component reads the port lists and reports its ports
    // from inside it.
    IMPNotificationSink* notifications = nullptr;
    // Advise stored a plain IUnknown, so whether the sink takes notifications is found out here;
    // one that does not is passed over silently.
    if (SUCCEEDED(advised->QueryInterface(IID_IMPNotificationSink, reinterpret_cast<void**>(&notifications)))
        && notifications) {
        notifications->OnNotify(&id);
        notifications->Release();
    }
    advised->Release();
}

} // namespace host
