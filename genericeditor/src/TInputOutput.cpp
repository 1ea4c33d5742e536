/*
 * Connects one port of the editor with the host's MIDI ports. refreshPorts() fetches the host's
 * lists and builds the maps from identity to name; selectPorts() then looks the chosen identities
 * up in those lists, notes their numbers and tells the host what changed. outputData() sends to
 * the selected output number, while read() passes incoming bytes to the server given by
 * setServer(). A port number of 0 means that no port is selected.
 */
#include "genericeditor/TInputOutput.h"

#include "genericeditor/ChannelEventKinds.h"
#include "genericeditor/ClassIds.h"

#include "interfaces/IMemAPI.h"

#include "utilities/GuidConversion.h"
#include "utilities/NS_Utilities.h"
#include "utilities/OLEString.h"

#include "com/TaskMemory.h"

#include <cstring>

namespace {

// Shared by all TInputOutput objects, so their events are numbered in one series.
std::atomic<std::uint64_t> nextSequence{0};
std::atomic<void (*)(long)> refreshPause{NS_Utilities::milisecondDelay};

constexpr int kRefreshPauseMs = 50;
constexpr int kLongestChannelMessage = 5;

// The pointer returned carries a reference that the caller must release; null stands for no host
// or no such interface.
template <class Interface>
Interface* queryHost(IUnknown* host, const IID& iid)
{
    void* found = nullptr;
    if (!host || FAILED(host->QueryInterface(iid, &found)))
        return nullptr;
    return static_cast<Interface*>(found);
}

} // namespace

TInputOutput::TInputOutput(IUnknown* host, IUnknown* component, IMPEventSink* sink, int portIndex)
    : m_host(host), m_component(component), m_sink(sink), m_portIndex(portIndex)
{
    refreshPorts();
}

TInputOutput::~TInputOutput()
{
    QMutexLocker guard(&m_lock);
    for (Direction direction : {kOutput, kInput}) {
        Selection& selection = m_selections[direction];
        // The host is told while the identity is still stored, before the selection is cleared.
        if (m_connection && selection.connected)
            report(kMPPortDisconnected, selection.identity, m_portIndex);
        selection = {};
        freeList(direction);
        m_maps[direction].clear();
    }
    if (m_connection)
        m_connection->Release();
    if (m_portList)
        m_portList->Release();
}

void TInputOutput::setServer(IMemAPI* server)
{
    m_server = server;
}

int TInputOutput::portNumber(Direction direction)
{
    QMutexLocker guard(&m_lock);
    return m_selections[direction].number;
}

void TInputOutput::setRefreshPause(void (*pause)(long milliseconds))
{
    refreshPause = pause;
}

// The names and the array come from the COM task allocator. The list is zeroed at the end, so a
// second call frees nothing.
void TInputOutput::freeList(Direction direction)
{
    MPPortList& list = m_lists[direction];
    for (std::int32_t i = 0; list.records && i < list.count; ++i)
        CoTaskMemFree(list.records[i].name);
    CoTaskMemFree(list.records);
    list = {};
}

void TInputOutput::refreshPorts()
{
    {
        QMutexLocker guard(&m_lock);
        if (!m_portList)
            m_portList = queryHost<IMPPortList>(m_host, IID_IMPPortList);
    }
    if (m_portList) {
        for (Direction direction : {kInput, kOutput}) {
            // The pause runs without the lock, so the core can send meanwhile.
            refreshPause.load()(kRefreshPauseMs);
            QMutexLocker guard(&m_lock);
            freeList(direction);
            // A number from the old list may no longer hold, so outputData() sends nothing until
            // selectPorts() has run again; identity and connected state stay.
            m_selections[direction].number = 0;
            m_maps[direction].clear();
            m_portList->getPorts(direction == kOutput, &m_lists[direction]);
        }
    }
    QMutexLocker guard(&m_lock);
    // Asked for on each refresh until the host provides it, then kept until the destructor.
    if (!m_connection)
        m_connection = queryHost<IMPPortConnection>(m_host, IID_IMPPortConnection);
    for (Direction direction : {kInput, kOutput}) {
        const MPPortList& list = m_lists[direction];
        for (std::int32_t i = 0; list.records && i < list.count; ++i) {
            const MPPortRecord& record = list.records[i];
            const QString name = record.name ? QString::fromUtf16(record.name) : QString();
            // Port 1 named "Device In" is listed as "1;Device In"; portIdentity() looks for
            // exactly this text.
            m_maps[direction][toQUuid(record.identity)] = QStringLiteral("%1;%2").arg(record.number).arg(name);
        }
    }
}

int TInputOutput::read(int length, const void* data, bool sysexFlag, bool shortMessage)
{
    // One copy serves the check and the call, so both see the same pointer.
    IMemAPI* server = m_server;
    if (!server)
        return 0;
    const HRESULT taken = server->MAPI_receivePortMIDI(m_portIndex, static_cast<const unsigned char*>(data), length,
                                                       sysexFlag, shortMessage);
    // All or nothing: an answer other than S_OK counts as no byte taken.
    return taken == S_OK ? length : 0;
}

bool TInputOutput::outputData(int length, const void* data)
{
    if (!m_server || !m_sink || !data || length <= 0)
        return false;
    const int port = portNumber(kOutput);
    if (!port)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    MPEvent record{};
    record.port = port;
    record.outgoing = 1;
    if (bytes[0] == 0xF0) {
        record.type = kMPEventSysEx;
        // The leading F0 is left out: F0 7E F7 goes out as the two bytes 7E F7.
        record.length = length - 1;
        // The host reads the bytes during the call only, so they stay the caller's.
        record.data.sysex = const_cast<unsigned char*>(bytes + 1);
    } else if (bytes[0] >= 0x80 && bytes[0] <= 0xEF && length <= kLongestChannelMessage) {
        // 90 3C 40 becomes the event type for status 90, channel 0 and the data bytes 3C 40. The
        // length limit of 5 keeps the copy to four bytes.
        record.type = channelEventKindOfStatus(bytes[0]).type;
        record.channel = bytes[0] & 0x0F;
        std::memcpy(record.data.bytes, bytes + 1, std::size_t(length - 1));
    } else {
        // A lone real-time byte has no host event and counts as delivered; anything else that is
        // not sent says so.
        return length == 1 && bytes[0] >= 0xF8;
    }
    record.sequence = nextSequence.fetch_add(1);
    return m_sink->send(&record, 1) == S_OK;
}

QUuid TInputOutput::selectedPort(int direction)
{
    if (direction != kInput && direction != kOutput)
        return {};
    QMutexLocker guard(&m_lock);
    return m_selections[direction].identity;
}

int TInputOutput::selectPorts(const QUuid ports[2], int portIndex)
{
    selectPort(ports[kOutput], kOutput, portIndex);
    selectPort(ports[kInput], kInput, portIndex);
    return 0;
}

// Updates one selection and reports at most one change. With port A connected, choosing a listed B
// reports a change to B, choosing an identity that isn't listed reports the loss of A, and
// choosing A again reports nothing. Without a connection interface only the state is kept.
void TInputOutput::selectPort(const QUuid& identity, Direction direction, int portIndex)
{
    QMutexLocker guard(&m_lock);
    const MPPortList& list = m_lists[direction];
    bool found = false;
    int number = 0;
    for (std::int32_t i = 0; list.records && i < list.count && !found; ++i) {
        if (toQUuid(list.records[i].identity) == identity) {
            found = true;
            number = list.records[i].number;
        }
    }
    Selection& selection = m_selections[direction];
    if (!m_connection) {
        selection.connected = found;
    } else if (selection.connected && !found) {
        report(kMPPortDisconnected, selection.identity, portIndex);
        selection.connected = false;
    } else if (selection.connected && identity != selection.identity) {
        report(kMPPortChanged, identity, portIndex);
    } else if (!selection.connected && found) {
        // A host that refuses leaves the port unconnected, so the next selection reports it again.
        selection.connected = SUCCEEDED(report(kMPPortConnected, identity, portIndex));
    }
    // Stored in each case: an identity missing from the list stays selected, but with number 0, so
    // nothing is sent to it.
    selection.number = number;
    selection.identity = identity;
}

// Uses m_connection unchecked; the callers test it first and hold m_lock.
HRESULT TInputOutput::report(int code, const QUuid& identity, int portIndex)
{
    // The remote port is told apart by its name and by its code 0; the main port's is -1.
    OLECHAR* name = portIndex == 0 ? nullptr : CreateOLEString(QStringLiteral("- Remote"));
    const GUID port = toGuid(identity);
    return m_connection->report(code, &port, name, &CLSID_CalyxEditor, m_component, portIndex - 1);
}

void TInputOutput::Release()
{
    // There is no reference count: one call ends the object, which must come from new.
    delete this;
}

QUuid TInputOutput::portIdentity(const QString& text, bool output)
{
    QMutexLocker guard(&m_lock);
    const TSystemMIDIMap& map = m_maps[output ? kOutput : kInput];
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        if (it.value() == text)
            return it.key();
    return {};
}

QString TInputOutput::portName(const QUuid& identity)
{
    QMutexLocker guard(&m_lock);
    for (Direction direction : {kInput, kOutput}) {
        const auto found = m_maps[direction].constFind(identity);
        if (found != m_maps[direction].constEnd())
            return found.value();
    }
    return QStringLiteral("<unknown port name>");
}

int TInputOutput::numberOfPlugs(bool output)
{
    QMutexLocker guard(&m_lock);
    return int(m_maps[output ? kOutput : kInput].size());
}

const TSystemMIDIMap& TInputOutput::plugs(bool output)
{
    return m_maps[output ? kOutput : kInput];
}
