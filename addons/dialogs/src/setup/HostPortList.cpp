/*
 * Turns the transport's port list, whose memory the caller has to release, into Qt values that own
 * their data.
 */
#include "setup/HostPortList.h"

#include "com/TaskMemory.h"
#include "transport/IMIDIPortAccessor.h"
#include "transport/TMIDIPortInfoList.h"
#include "transport/TMIDIProxyInOut.h"
#include "transport/TMIDITransport.h"
#include "utilities/GuidConversion.h"

QList<HostPort> hostPorts(TMIDIProxyInOut* proxy, bool output)
{
    QList<HostPort> ports;
    auto* accessor = dynamic_cast<IMIDIPortAccessor*>(proxy);
    if (!accessor)
        return ports;
    TMIDIPortInfoList list{0, nullptr};
    TMIDITransport::MIDIPorts(accessor, output, &list);
    for (std::uint32_t i = 0; list.ports && i < list.count; ++i) {
        const TMIDIPortInfo& port = list.ports[i];
        // fromUtf16 copies the name, so its buffer can be freed right after; a port without a name
        // stays in the list with an empty one.
        ports.append({toQUuid(port.identity),
                      port.name ? QString::fromUtf16(port.name) : QString()});
        CoTaskMemFree(port.name);
    }
    CoTaskMemFree(list.ports);
    return ports;
}
