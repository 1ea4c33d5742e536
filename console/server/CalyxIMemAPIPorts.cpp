// The port objects the host component lends the server: 0 for the device, 1 for the control
// surface; what arrives through them, and the host's notification of new surface ports.

#include "CalyxIMemAPI.h"

#include "interfaces/IPrefsQuery.h"
#include "CalyxIMemAPIQObject.h"
#include "interfaces/HostIds.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "qtappserver/TMarshallEvent.h"
#include "transport/TMIDIProxyInOut.h"

#include <QVariant>

#include <mutex>

// Attaches or replaces one port object under the memory lock. A null port is accepted and passed
// on like any other.
HRESULT CalyxIMemAPI::MAPI_setMIDIPort(TMIDIProxyInOut* port, IPrefsQuery* prefs, LONG index,
                                       IClientServices* services)
{
    std::lock_guard<MemoryLock> guard(memoryLock());
    // Null services keep the ones already set. This happens before the index is looked at, so it
    // takes effect even when the call returns E_INVALIDARG.
    if (services)
        setClientServices(services);
    CPrmCtrl* multi = m_memory ? m_memory->multiMap() : nullptr;
    CPrmCtrl* voice = m_memory ? m_memory->voiceMap() : nullptr;
    switch (index) {
    case 0:
        setMainPort(port);
        setPrefs(prefs);
        if (multi && voice) {
            multi->setOutPort(port, 0);
            voice->setOutPort(port, 0);
            if (prefs) {
                // The host is told whether the preset voices are stored, and gives the device
                // number in return. Both maps get the same number, cut to its low byte: 258
                // becomes 2.
                prefs->SetPref(kPrefPresetVoicesStored, QVariant(voice->presetVoicesStored() ? 1 : 0));
                const auto device = static_cast<unsigned char>(prefs->GetPref(kPrefConsoleID).toInt() & 0xFF);
                multi->setDeviceNumber(device);
                voice->setDeviceNumber(device);
            }
        }
        return S_OK;
    case 1: {
        // Has to be read before m_remotePort is overwritten. After a null port the next one counts
        // as a first attach again.
        const bool firstAttach = m_remotePort == nullptr;
        m_remotePort = port;
        if (port)
            port->setRemote(true);
        setPrefs(prefs);
        if (multi && voice) {
            multi->setOutPort(port, 1);
            voice->setOutPort(port, 1);
        }
        // Replacing one port directly with another does not choose the surface's ports anew; that
        // is left to MAPI_notify.
        if (firstAttach)
            chooseSurfacePorts();
        return S_OK;
    }
    default:
        return E_INVALIDARG;
    }
}

TMIDIProxyInOut* CalyxIMemAPI::MAPI_midiPort(LONG index)
{
    std::lock_guard<MemoryLock> guard(memoryLock());
    switch (index) {
    case 0: return mainPort();
    case 1: return m_remotePort;
    default: return nullptr;
    }
}

LONG CalyxIMemAPI::MAPI_sendMIDI(const unsigned char* data, LONG length)
{
    std::lock_guard<MemoryLock> guard(memoryLock());
    // Without a main port, data or a positive length nothing is sent, and the caller cannot tell,
    // as the result is 0 either way.
    if (TMIDIProxyInOut* port = mainPort(); port && data && length > 0)
        port->outputData(length, data);
    return 0;
}

HRESULT CalyxIMemAPI::MAPI_receivePortMIDI(LONG port, const unsigned char* data, LONG length, bool flag,
                                           bool shortMessage)
{
    std::lock_guard<MemoryLock> guard(memoryLock());
    if (!m_memory)
        return E_FAIL;
    // Port 0 passes only system exclusive data and the other ports only short messages. Other
    // combinations are dropped but still return S_OK.
    if (port == 0 && !shortMessage)
        m_memory->receiveSysEx(data, length, flag);
    else if (port != 0 && shortMessage)
        receiveSurfaceMessage(data, length);
    return S_OK;
}

LONG CalyxIMemAPI::MAPI_receiveMIDI(const unsigned char* data, LONG length, bool flag, bool shortMessage)
{
    std::lock_guard<MemoryLock> guard(memoryLock());
    if (!m_memory)
        return 0;
    // No port number is given here, so the kind of message alone decides where it goes.
    if (shortMessage)
        receiveSurfaceMessage(data, length);
    else
        m_memory->receiveSysEx(data, length, flag);
    return 0;
}

HRESULT CalyxIMemAPI::MAPI_notify(const GUID* id)
{
    if (!id || *id != HostIds::kSurfacePortsChanged)
        return S_FALSE;
    // The choice is posted so that it runs on the facade's thread, not the host's calling thread.
    // The lambda captures nothing and asks the facade for its server when the event arrives,
    // because the server may be gone by then.
    TMarshallEvent::post(m_facade, [](QObject* target, int) {
        CalyxIMemAPI* server = static_cast<CalyxIMemAPIQObject*>(target)->server();
        if (!server)
            return;
        // The overload with a bool takes the lock for true and gives it back for false;
        // chooseSurfacePorts expects it to be held.
        server->MAPI_lock(true);
        server->chooseSurfacePorts();
        server->MAPI_lock(false);
    }, 0);
    return S_OK;
}
