/*
 * Stands in for the machine's ports with two layers of lists. add() and remove() change the shared
 * State, while ports() and the open calls see only the copy that the last refresh() took, so a
 * test must refresh before a change shows. Connections share the State too: an open input
 * registers its receiver there for inject(), and an open output appends to the messages that
 * sent() returns.
 */
#pragma once
// The machine's MIDI ports of a test: lists that the test changes between refreshes, inputs that
// send what the test gives them and outputs that keep what reached them.

#include "MachinePorts.h"

#include <QMap>

#include <memory>
#include <mutex>

class ListedMachinePorts final : public host::MachinePorts {
public:
    // A port of a new identity, or of `identity` when it comes back.
    QUuid add(bool output, const QString& name, QUuid identity = QUuid::createUuid())
    {
        std::lock_guard guard(m_state->lock);
        m_state->listed[output].append({identity, name});
        return identity;
    }
    void remove(const QUuid& identity)
    {
        std::lock_guard guard(m_state->lock);
        // Only the lists change here: an input that is already open keeps its receiver, so
        // inject() still reaches it.
        for (QList<host::MachinePort>& ports : m_state->listed)
            ports.removeIf([&](const host::MachinePort& port) { return port.identity == identity; });
    }
    // As the port sends it; false when the input is not open.
    bool inject(const QUuid& input, const QByteArray& message)
    {
        // The receiver is copied under the lock but called after its release. One that calls
        // send() or add() in turn would otherwise lock the same non-recursive mutex twice.
        Receiver receive;
        {
            std::lock_guard guard(m_state->lock);
            receive = m_state->receivers.value(input);
        }
        if (receive)
            receive(message);
        return bool(receive);
    }
    QList<QByteArray> sent(const QUuid& output) const
    {
        std::lock_guard guard(m_state->lock);
        // Gives an empty list when nothing was sent. Messages outlive the connection, and
        // reopening the port appends to them.
        return m_state->sent.value(output);
    }

    void refresh() override
    {
        std::lock_guard guard(m_state->lock);
        for (bool output : {false, true})
            m_ports[output] = m_state->listed[output];
    }
    QList<host::MachinePort> ports(bool output) const override { return m_ports[output]; }
    std::unique_ptr<host::MachineConnection> openInput(const QUuid& port, Receiver receive) override
    {
        // Checks the refreshed copy, so a port added since the last refresh() cannot be opened
        // yet.
        if (!isListed(port, false))
            return nullptr;
        std::lock_guard guard(m_state->lock);
        m_state->receivers.insert(port, std::move(receive));
        return std::make_unique<Connection>(m_state, port, false);
    }
    std::unique_ptr<host::MachineConnection> openOutput(const QUuid& port) override
    {
        return isListed(port, true) ? std::make_unique<Connection>(m_state, port, true) : nullptr;
    }

private:
    // Index 0 of `listed` holds the inputs and index 1 the outputs, as `output` converts to 0 or
    // 1. The lock guards all the other members.
    struct State {
        mutable std::mutex lock;
        QList<host::MachinePort> listed[2];
        QMap<QUuid, Receiver> receivers;
        QMap<QUuid, QList<QByteArray>> sent;
    };

    class Connection final : public host::MachineConnection {
    public:
        Connection(std::shared_ptr<State> state, const QUuid& port, bool output)
            : m_state(std::move(state)), m_port(port), m_output(output)
        {
        }
        ~Connection() override
        {
            std::lock_guard guard(m_state->lock);
            if (!m_output)
                m_state->receivers.remove(m_port);
        }
        bool send(const QByteArray& message) override
        {
            std::lock_guard guard(m_state->lock);
            if (m_output)
                m_state->sent[m_port].append(message);
            return m_output;
        }

    private:
        // Shared ownership lets a connection outlive the ports object and still unregister itself.
        std::shared_ptr<State> m_state;
        QUuid m_port;
        bool m_output;
    };

    bool isListed(const QUuid& port, bool output) const
    {
        for (const host::MachinePort& listed : m_ports[output])
            if (listed.identity == port)
                return true;
        return false;
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
    QList<host::MachinePort> m_ports[2];
};
