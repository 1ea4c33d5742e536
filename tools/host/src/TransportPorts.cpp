// The machine's ports through the system's MIDI transport: a port accessor made at each refresh
// lists them under their stored identities, and each open port is a transport of its own, since
// a transport opens one input and one output at a time.

#include "MachinePorts.h"

#include "transport/MIDIPortAccessor.h"
#include "transport/MIDITransportInstance.h"
#include "transport/TMIDIPortInfoList.h"
#include "transport/TMIDIReaderRefConInterface.h"

#include "utilities/GuidConversion.h"

#include "com/TaskMemory.h"

#include <QCoreApplication>

#include <algorithm>

namespace host {

namespace {

using SharedAccessor = std::shared_ptr<IMIDIPortAccessor>;

struct NumberedPort {
    int number;
    MachinePort port;
};

// The ports of one direction with the transport's port numbers, in the transport's order.
QList<NumberedPort> listPorts(IMIDIPortAccessor* accessor, bool output)
{
    TMIDIPortInfoList list{};
    TMIDITransport::MIDIPorts(accessor, output, &list);
    QList<NumberedPort> ports;
    for (std::uint32_t i = 0; i < list.count; ++i) {
        const TMIDIPortInfo& info = list.ports[i];
        ports.append({info.number, {toQUuid(info.identity), info.name ? QString::fromUtf16(info.name) : QString()}});
        CoTaskMemFree(info.name);
    }
    CoTaskMemFree(list.ports);
    std::sort(ports.begin(), ports.end(), [](const NumberedPort& a, const NumberedPort& b) { return a.number < b.number; });
    return ports;
}

// One open port: its transport, the accessor that the transport reads its ports from (kept while
// the transport lives) and, for an input, the observer that hands on what arrives.
class TransportConnection final : public MachineConnection, private TMIDIReaderRefConInterface {
public:
    TransportConnection(SharedAccessor accessor, MachinePorts::Receiver receive)
        : m_accessor(std::move(accessor)), m_transport(MIDITransportInstance(m_accessor.get())),
          m_receive(std::move(receive))
    {
        if (m_receive)
            m_transport.registerMIDIobserver(this);
    }
    ~TransportConnection() override
    {
        m_transport.closeInput();
        m_transport.closeOutput();
        m_transport.Release();
    }
    TransportConnection(const TransportConnection&) = delete;
    TransportConnection& operator=(const TransportConnection&) = delete;

    bool open(int number, bool output)
    {
        return (output ? m_transport.openOutput(number) : m_transport.openInput(number)) != nullptr;
    }

    bool send(const QByteArray& message) override
    {
        return !m_receive && !message.isEmpty() && m_transport.outputData(int(message.size()), message.constData());
    }

private:
    int read(int length, const void* data, bool, bool) override
    {
        if (length > 0 && data)
            m_receive(QByteArray(static_cast<const char*>(data), length));
        return length;
    }

    SharedAccessor m_accessor;
    TMIDITransport& m_transport;
    MachinePorts::Receiver m_receive;
};

class TransportPorts final : public MachinePorts {
public:
    void refresh() override
    {
        m_accessor = SharedAccessor(MIDIPortAccessor(QCoreApplication::organizationName(),
                                                     QCoreApplication::applicationName()),
                                    [](IMIDIPortAccessor* accessor) { accessor->Release(); });
        for (bool output : {false, true})
            m_ports[output] = listPorts(m_accessor.get(), output);
    }

    QList<MachinePort> ports(bool output) const override
    {
        QList<MachinePort> ports;
        for (const NumberedPort& numbered : m_ports[output])
            ports.append(numbered.port);
        return ports;
    }

    std::unique_ptr<MachineConnection> openInput(const QUuid& port, Receiver receive) override
    {
        return open(port, false, std::move(receive));
    }

    std::unique_ptr<MachineConnection> openOutput(const QUuid& port) override { return open(port, true, nullptr); }

private:
    std::unique_ptr<MachineConnection> open(const QUuid& port, bool output, Receiver receive)
    {
        for (const NumberedPort& numbered : m_ports[output]) {
            if (numbered.port.identity != port)
                continue;
            auto connection = std::make_unique<TransportConnection>(m_accessor, std::move(receive));
            if (!connection->open(numbered.number, output))
                return nullptr;
            return connection;
        }
        return nullptr;
    }

    SharedAccessor m_accessor;
    QList<NumberedPort> m_ports[2];
};

} // namespace

std::unique_ptr<MachinePorts> transportPorts()
{
    return std::make_unique<TransportPorts>();
}

} // namespace host
