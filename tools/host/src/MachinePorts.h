#pragma once
// The machine's MIDI ports as the host program offers them to the editor beside its simulated
// ones: the ports of both directions under identities that stay the same from run to run, read
// again at each refresh, and connections that carry the bytes. The program reads the ALSA
// sequencer's ports through the system's MIDI transport; tests put fixed lists in its place.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

namespace host {

struct MachinePort {
    QUuid identity;
    // With the transport's direction marker ("<[Inp]>" or "<[Out]>").
    QString name;

    bool operator==(const MachinePort&) const = default;
};

// An open port. Destroying it closes the port and ends its deliveries before it returns.
class MachineConnection {
public:
    virtual ~MachineConnection() = default;
    // One whole message (F0 to F7, or a channel message); false when the port did not take it.
    // An input takes nothing.
    virtual bool send(const QByteArray& message) = 0;
};

class MachinePorts {
public:
    // Gets every message of an open input, whole, on the port's own thread.
    using Receiver = std::function<void(const QByteArray& message)>;

    virtual ~MachinePorts() = default;
    // Reads the machine's ports again.
    virtual void refresh() = 0;
    // The ports of one direction as the latest refresh found them, in the machine's order.
    virtual QList<MachinePort> ports(bool output) const = 0;
    // Null when the port is not among the latest ones or cannot be opened.
    virtual std::unique_ptr<MachineConnection> openInput(const QUuid& port, Receiver receive) = 0;
    virtual std::unique_ptr<MachineConnection> openOutput(const QUuid& port) = 0;
};

// The ALSA sequencer's ports through the system's MIDI transport, their identities kept in the
// program's settings. A machine without a sequencer has no ports.
std::unique_ptr<MachinePorts> transportPorts();

} // namespace host
