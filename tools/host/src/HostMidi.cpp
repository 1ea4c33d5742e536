/*
 * Joins the host's event interfaces to a simulated device, a simulated surface and the machine's
 * own MIDI ports. Outgoing records enter through send, become plain MIDI messages and go where
 * their port number points. Incoming messages meet in deliver, which turns them into events,
 * queues them and calls the filter; the reader then fetches them with firstEvent and nextEvent.
 * m_lock guards the queue, filter, sent log and port maps, while filter calls, output to ports and
 * the closing of ports happen outside it.
 */
#include "HostMidi.h"

#include "devicesim/DefinitionProfile.h"
#include "devicesim/SimulatedDevice.h"
#include "surfacesim/ShippedWiring.h"

#include "genericeditor/ChannelEventKinds.h"
#include "tq5host/IMPEventFilter.h"
#include "tq5host/IMPNotificationSink.h"

#include "com/TaskMemory.h"

#include <cstring>

namespace host {

namespace {

constexpr int kPollMs = 1000;

// Events the filter has not taken yet; a port that sends faster than the editor reads loses the
// newest ones.
constexpr std::size_t kMaxPendingEvents = 1024;

// Only a type with the kMPEventOwnsData bit has a block to free; a channel event carries its bytes
// in the record itself.
void freeEvent(MPEvent& record)
{
    if (record.type & kMPEventOwnsData)
        CoTaskMemFree(record.data.sysex);
}

bool isSimulated(int port)
{
    return port == kSimulatedDevicePort.number || port == kSimulatedSurfacePort.number;
}

bool listed(const QList<HostPort>& ports, int number)
{
    for (const HostPort& port : ports)
        if (port.number == number)
            return true;
    return false;
}

// The bytes of an outgoing record; empty for a record that carries no message.
QByteArray messageOf(const MPEvent& record)
{
    if (record.type == kMPEventSysEx) {
        if (record.length <= 0 || !record.data.sysex)
            return {};
        // The record carries the bytes after F0.
        QByteArray message(1, char(0xF0));
        message.append(reinterpret_cast<const char*>(record.data.sysex), record.length);
        return message;
    }
    const ChannelEventKind* kind = channelEventKindOfType(record.type);
    if (!kind)
        return {};
    // kind->length counts the status byte, hence length - 1 data bytes below. A status of 90h on
    // channel 2 becomes 92h.
    QByteArray message(1, char(kind->status | (record.channel & 0x0F)));
    message.append(reinterpret_cast<const char*>(record.data.bytes), kind->length - 1);
    return message;
}

// The host event of an incoming message; false for one that is none (a lone real-time byte, a
// channel message cut short) or when its block cannot be had.
bool eventOf(int port, const QByteArray& message, MPEvent& record)
{
    record = {};
    record.port = port;
    const auto status = static_cast<unsigned char>(message.isEmpty() ? 0 : message[0]);
    if (status == 0xF0 && message.size() >= 2) {
        record.type = kMPEventSysEx;
        // F0 is left out, mirroring messageOf: F0 7E F7 gives length 2.
        record.length = std::int32_t(message.size() - 1);
        record.data.sysex = static_cast<unsigned char*>(CoTaskMemAlloc(std::size_t(record.length)));
        if (!record.data.sysex)
            return false;
        std::memcpy(record.data.sysex, message.constData() + 1, std::size_t(record.length));
        return true;
    }
    if (status < 0x80 || status > 0xEF)
        return false;
    const ChannelEventKind& kind = channelEventKindOfStatus(status);
    if (message.size() < kind.length)
        return false;
    record.type = kind.type;
    record.channel = status & 0x0F;
    std::memcpy(record.data.bytes, message.constData() + 1, std::size_t(kind.length - 1));
    return true;
}

} // namespace

HostMidi::HostMidi(HostObject& host, std::unique_ptr<MachinePorts> machine)
    : m_host(host), m_device(std::make_unique<devicesim::SimulatedDevice>(devicesim::loadShippedProfile())),
      m_surface(surfacesim::loadShippedWiring()), m_machine(std::move(machine))
{
    // The sink is in place before the thread starts, so no reply can go out without a receiver.
    m_device->setSink([this](const QByteArray& message) { deliver(kSimulatedDevicePort.number, message); });
    m_device->startPumping();
    // The surface sends only inside onSurface, under its lock.
    m_surface.setSink([this](std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
        const char bytes[] = {char(status), char(data1), char(data2)};
        m_surfaceSent.emplace_back(bytes, qsizetype(sizeof bytes));
    });
    pollMachinePorts();
    QObject::connect(&m_poll, &QTimer::timeout, [this] { pollMachinePorts(); });
    m_poll.start(kPollMs);
}

// The order matters. Stopping the timer keeps ports from being opened again, stopping the device
// ends its deliveries, and clearing the filter means that a late input just adds to the queue.
// Once the inputs are closed as well, m_pending can be emptied without the lock.
HostMidi::~HostMidi()
{
    m_poll.stop();
    m_device->stopPumping();
    setFilter(nullptr);
    QMap<int, Connection> inputs;
    QMap<int, Connection> outputs;
    {
        std::lock_guard guard(m_lock);
        inputs.swap(m_inputs);
        outputs.swap(m_outputs);
    }
    // Closed without the lock: a closing input waits for a delivery that needs it.
    inputs.clear();
    outputs.clear();
    for (MPEvent& left : m_pending)
        freeEvent(left);
}

HRESULT HostMidi::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    // IUnknown is answered through IMPEventSink each time, because COM compares IUnknown pointers
    // to tell whether two interfaces belong to one object.
    if (iid == IID_IUnknown || iid == IID_IMPEventSink) {
        *out = static_cast<IMPEventSink*>(this);
    } else if (iid == IID_IMPEventSource) {
        *out = static_cast<IMPEventSource*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT HostMidi::send(const MPEvent* records, int count)
{
    if (!records || count < 0)
        return E_POINTER;
    for (int i = 0; i < count; ++i) {
        const MPEvent& record = records[i];
        const QByteArray message = messageOf(record);
        if (message.isEmpty())
            continue;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.constData());
        if (record.port == kSimulatedDevicePort.number) {
            // The device speaks system exclusive only.
            if (record.type != kMPEventSysEx)
                continue;
            {
                std::lock_guard guard(m_lock);
                // Logged before the device gets it, so a message is on the list by the time its
                // reply comes in.
                m_sent.append(message);
            }
            m_device->receive(bytes, std::size_t(message.size()));
        } else if (record.port == kSimulatedSurfacePort.number) {
            onSurface([&](surfacesim::SimulatedSurface& surface) { surface.receive(bytes, int(message.size())); });
        } else {
            sendToMachine(record.port, message);
        }
    }
    return S_OK;
}

// An output is opened on the first message to its port and kept in m_outputs for later ones. If
// the port isn't listed or can't be opened, the message is dropped and the next one tries again.
void HostMidi::sendToMachine(int port, const QByteArray& message)
{
    Connection output;
    {
        std::lock_guard guard(m_lock);
        output = m_outputs.value(port);
        if (!output) {
            for (const HostPort& listedPort : m_host.ports(true))
                if (listedPort.number == port && !isSimulated(port))
                    output = Connection(m_machine->openOutput(listedPort.identity));
            if (output)
                m_outputs.insert(port, output);
        }
    }
    // Sent without the lock, so a slow port holds up no other.
    if (output)
        output->send(message);
}

void HostMidi::pollMachinePorts()
{
    QList<MachinePort> inputs;
    QList<MachinePort> outputs;
    {
        std::lock_guard guard(m_lock);
        m_machine->refresh();
        inputs = m_machine->ports(false);
        outputs = m_machine->ports(true);
    }
    if (!m_host.setMachinePorts(inputs, outputs))
        return;
    // Holds the connections taken out of the maps, so that they stay open until the lock is
    // released.
    std::vector<Connection> closing;
    {
        std::lock_guard guard(m_lock);
        const QList<HostPort> listedInputs = m_host.ports(false);
        const QList<HostPort> listedOutputs = m_host.ports(true);
        for (auto [open, listedPorts] : {std::pair{&m_inputs, &listedInputs}, std::pair{&m_outputs, &listedOutputs}}) {
            for (auto it = open->begin(); it != open->end();) {
                if (listed(*listedPorts, it.key())) {
                    ++it;
                } else {
                    closing.push_back(it.value());
                    it = open->erase(it);
                }
            }
        }
        // Inputs are opened as soon as they are listed, since they have to listen; outputs wait
        // for the first message sent.
        for (const HostPort& port : listedInputs) {
            if (isSimulated(port.number) || m_inputs.contains(port.number))
                continue;
            // Copied because the callback outlives the loop variable.
            const int number = port.number;
            if (auto input = m_machine->openInput(port.identity, [this, number](const QByteArray& message) {
                    deliver(number, message);
                }))
                m_inputs.insert(number, Connection(std::move(input)));
        }
    }
    // Closed without the lock: a closing input waits for a delivery that needs it.
    closing.clear();
    m_host.notify(kNotifyMIDIPortsChanged);
}

QList<QByteArray> HostMidi::sentToDevice() const
{
    std::lock_guard guard(m_lock);
    return m_sent;
}

// The new filter gets its reference before the old one loses its own, so setting the same filter
// twice can't destroy it in between. Release comes after the lock is dropped, because it may run
// code that calls back here.
void HostMidi::setFilter(IMPEventFilter* filter)
{
    if (filter)
        filter->AddRef();
    IMPEventFilter* old = nullptr;
    {
        std::lock_guard guard(m_lock);
        old = m_filter;
        m_filter = filter;
    }
    if (old)
        old->Release();
}

void HostMidi::deliver(int port, const QByteArray& message)
{
    MPEvent record{};
    if (!eventOf(port, message, record))
        return;
    IMPEventFilter* filter = nullptr;
    {
        std::lock_guard guard(m_lock);
        // Events that come before the filter is set wait for it; a full queue takes no more.
        if (m_pending.size() >= kMaxPendingEvents) {
            // The record never enters the queue, so its block has to be freed here.
            freeEvent(record);
            return;
        }
        m_pending.push_back(record);
        filter = m_filter;
        // This reference keeps the filter alive if setFilter replaces it before the call below.
        if (filter)
            filter->AddRef();
    }
    if (!filter)
        return;
    unsigned char context[32] = {};
    context[kMPFilterContextClassByte] = 0x40;
    // Called without the lock, as a filter may fetch its events with nextEvent, which takes it.
    filter->FilterEvents(static_cast<IMPEventSource*>(this), context);
    filter->Release();
}

// The cursor isn't used: reading removes the event from the queue, so first and next are the same.
HRESULT HostMidi::firstEvent(void** cursor, MPEvent* record, int* more, int typeMask)
{
    return nextEvent(cursor, record, more, typeMask);
}

// Takes events off the front until one fits typeMask. Those that don't fit are freed and lost, not
// kept for a later call. E_FAIL means that the queue is now empty, and record is then left as it
// was.
HRESULT HostMidi::nextEvent(void**, MPEvent* record, int* more, int typeMask)
{
    std::lock_guard guard(m_lock);
    while (!m_pending.empty()) {
        MPEvent next = m_pending.front();
        m_pending.pop_front();
        if (!(next.type & std::uint32_t(typeMask))) {
            freeEvent(next);
            continue;
        }
        // The receiver owns the event's block from here on.
        *record = next;
        // Tells whether anything is still queued, whatever its type, so the next call can return
        // E_FAIL even after a 1.
        if (more)
            *more = m_pending.empty() ? 0 : 1;
        return S_OK;
    }
    if (more)
        *more = 0;
    return E_FAIL;
}

} // namespace host
