/*
 * Lists the host's ports once, at construction, and answers look-ups by a linear search of that
 * list, so a port change made later is not seen.
 */
#include "HostPortList.h"

#include "com/TaskMemory.h"
#include "transport/IMIDIPortAccessor.h"
#include "transport/TMIDIProxyInOut.h"
#include "transport/TMIDITransport.h"
#include "utilities/GuidConversion.h"

HostPortList::HostPortList(TMIDIProxyInOut* port, bool output)
{
    if (auto* accessor = dynamic_cast<IMIDIPortAccessor*>(port))
        TMIDITransport::MIDIPorts(accessor, output, &m_list);
    // The loops trust the count, so a count without an array must become 0.
    if (!m_list.ports)
        m_list.count = 0;
}

HostPortList::~HostPortList()
{
    // The names are reached through the array, so they go first; CoTaskMemFree ignores null.
    for (std::uint32_t i = 0; i < m_list.count; ++i)
        CoTaskMemFree(m_list.ports[i].name);
    CoTaskMemFree(m_list.ports);
}

std::optional<QUuid> HostPortList::identityOfNumber(int number) const
{
    for (std::uint32_t i = 0; i < m_list.count; ++i)
        if (m_list.ports[i].number == number)
            return toQUuid(m_list.ports[i].identity);
    return std::nullopt;
}

std::optional<QString> HostPortList::nameOf(const QUuid& identity) const
{
    for (std::uint32_t i = 0; i < m_list.count; ++i) {
        const TMIDIPortInfo& info = m_list.ports[i];
        // A port without a name gives an empty string, distinct from nullopt for an unknown
        // identity.
        if (toQUuid(info.identity) == identity)
            return info.name ? QString::fromUtf16(info.name) : QString();
    }
    return std::nullopt;
}
