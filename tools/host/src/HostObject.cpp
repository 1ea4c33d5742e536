#include "HostObject.h"

#include "tq5host/IMPNotificationSink.h"

#include "utilities/GuidConversion.h"
#include "utilities/OLEString.h"

#include "com/TaskMemory.h"

namespace host {

namespace {

constexpr DWORD kCookie = 1;

template <class Interface, class Object>
bool answer(REFIID iid, const IID& wanted, Object* self, void** out)
{
    if (iid != wanted)
        return false;
    *out = static_cast<Interface*>(self);
    self->AddRef();
    return true;
}

} // namespace

HostObject::HostObject() : m_ports({kSimulatedDevicePort, kSimulatedSurfacePort}) {}

HRESULT HostObject::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (answer<IMPPortList>(iid, IID_IUnknown, this, out) || answer<IMPPortList>(iid, IID_IMPPortList, this, out)
        || answer<IMPPortConnection>(iid, IID_IMPPortConnection, this, out)
        || answer<IMPPropertyStore>(iid, IID_IMPPropertyStore, this, out)
        || answer<IConnectionPointContainer>(iid, IID_IConnectionPointContainer, this, out))
        return S_OK;
    *out = nullptr;
    return E_NOINTERFACE;
}

QList<HostPort> HostObject::ports() const
{
    std::lock_guard guard(m_lock);
    return m_ports;
}

HRESULT HostObject::getPorts(bool, MPPortList* list)
{
    if (!list)
        return E_POINTER;
    const QList<HostPort> all = ports();
    list->count = std::int32_t(all.size());
    list->records = static_cast<MPPortRecord*>(CoTaskMemAlloc(std::size_t(all.size()) * sizeof(MPPortRecord)));
    if (!list->records) {
        list->count = 0;
        return E_OUTOFMEMORY;
    }
    for (qsizetype i = 0; i < all.size(); ++i)
        list->records[i] = {all[i].number, toGuid(all[i].identity), CreateOLEString(all[i].name)};
    return S_OK;
}

HRESULT HostObject::report(int code, const GUID* port, OLECHAR* name, const GUID*, IUnknown*, int)
{
    CoTaskMemFree(name);
    if (!port)
        return E_POINTER;
    const QUuid identity = toQUuid(*port);
    std::lock_guard guard(m_lock);
    for (const HostPort& known : std::as_const(m_ports)) {
        if (known.identity != identity)
            continue;
        m_connected.removeAll(known.number);
        if (code != kMPPortDisconnected)
            m_connected.append(known.number);
        return S_OK;
    }
    return E_FAIL;
}

QList<int> HostObject::connectedPorts() const
{
    std::lock_guard guard(m_lock);
    return m_connected;
}

HRESULT HostObject::GetProperty(REFGUID, ULONG, const void*, ULONG, void*, ULONG, ULONG* returned)
{
    if (returned)
        *returned = 0;
    return E_NOTIMPL;
}

HRESULT HostObject::SetProperty(REFGUID, ULONG, const void*, ULONG, const void*, ULONG)
{
    return E_NOTIMPL;
}

HRESULT HostObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    if (iid != IID_IMPNotificationSink)
        return CONNECT_E_NOCONNECTION;
    *point = this;
    AddRef();
    return S_OK;
}

HRESULT HostObject::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    std::lock_guard guard(m_lock);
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
        std::swap(sink, m_sink);
    }
    sink->Release();
    return S_OK;
}

IUnknown* HostObject::notificationSink()
{
    std::lock_guard guard(m_lock);
    if (m_sink)
        m_sink->AddRef();
    return m_sink;
}

} // namespace host
