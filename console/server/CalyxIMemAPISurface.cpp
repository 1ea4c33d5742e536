// The control surface: which host ports it uses, and its channel messages.

#include "CalyxIMemAPI.h"

#include "CalyxIMemAPIQObject.h"
#include "HostPortList.h"

#include "com/TaskMemory.h"
#include "interfaces/HostIds.h"
#include "interfaces/IPrefsQuery.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "tq5host/IMPPropertyStore.h"
#include "transport/TMIDIProxyInOut.h"

#include <cstdint>
#include <mutex>

namespace {

// The host's property store, released when the holder goes; null when the host gives none.
class StoreHolder {
public:
    explicit StoreHolder(IPrefsQuery* prefs)
    {
        if (prefs && FAILED(prefs->GetHostProperties(&m_store)))
            m_store = nullptr;
    }
    ~StoreHolder()
    {
        if (m_store)
            m_store->Release();
    }
    StoreHolder(const StoreHolder&) = delete;
    StoreHolder& operator=(const StoreHolder&) = delete;

    IMPPropertyStore* get() const { return m_store; }

private:
    IMPPropertyStore* m_store = nullptr;
};

} // namespace

// The property's block is the host's own memory: its size is not given, and the two port numbers
// are read where the host puts them (words 0 and 4).
void CalyxIMemAPI::chooseSurfacePorts()
{
    std::lock_guard<MemoryLock> guard(memoryLock());
    CPrmCtrl* multi = m_memory ? m_memory->multiMap() : nullptr;
    if (multi)
        multi->setRemoteInUse(false);
    if (!m_remotePort)
        return;
    StoreHolder store(MAPI_prefs());
    if (!store.get())
        return;
    MPSurfacePorts ports{};
    if (FAILED(store.get()->GetProperty(HostIds::kSurfacePortProperty, 0, nullptr, 0, &ports, sizeof ports,
                                        nullptr)))
        return;
    if (ports.mode == kSurfaceModeInUse) {
        if (multi)
            multi->setRemoteInUse(true);
        if (ports.block) {
            const HostPortList inputs(m_remotePort, false);
            const HostPortList outputs(m_remotePort, true);
            const auto input = inputs.identityOfNumber(ports.block[kSurfaceBlockInputWord]);
            const auto output = outputs.identityOfNumber(ports.block[kSurfaceBlockOutputWord]);
            if (input && output) {
                const QUuid selected[2] = {*input, *output};
                m_remotePort->selectPorts(selected, 1);
            }
        }
    }
    if (ports.ownsBlock && ports.block)
        CoTaskMemFree(ports.block);
}

// Called under the memory lock, with a memory.
void CalyxIMemAPI::receiveSurfaceMessage(const unsigned char* data, LONG length)
{
    CPrmCtrl* multi = m_memory->multiMap();
    if (multi && multi->remoteInUse() && m_remotePort) {
        StoreHolder store(MAPI_prefs());
        std::int32_t mode = 0;
        if (store.get()
            && SUCCEEDED(store.get()->GetProperty(HostIds::kSurfaceModeProperty, 0, nullptr, 0, &mode, sizeof mode,
                                                  nullptr)))
            multi->setRemoteMode(mode == 1);
    }
    if (!data || length <= 0)
        return;
    const QByteArray address = m_memory->receiveRemoteMessage(data, static_cast<int>(length));
    if (address.size() < 3)
        return;
    const int hi = static_cast<unsigned char>(address[0]);
    const int mid = static_cast<unsigned char>(address[1]);
    const int lo = static_cast<unsigned char>(address[2]);
    alertAddress(hi, lo, mid);
    if (m_facade)
        m_facade->internalRemoteControlFocus(hi, mid, lo);
}
