#pragma once
// The component's filter of the host's incoming MIDI: on the host's thread it copies the events
// of the ports the core uses into a ring and wakes the pusher, which hands them to the core under
// the memory lock. System exclusive goes to every port object using the event's port, channel
// messages only to the remote one.

#include "genericeditor/CompObject.h"

#include "tq5host/IMPEventFilter.h"
#include "tq5host/MPEvent.h"

#include <QMutex>
#include <QRecursiveMutex>

#include <atomic>
#include <memory>
#include <vector>

class EventPusher;
class IMemAPI;
class MPEventBuffer;
class TInputOutput;

class CompIMPEventFilter final : public CompObject<IMPEventFilter> {
public:
    static constexpr int kBufferCapacity = 1024;

    explicit CompIMPEventFilter(IUnknown* outer);

    HRESULT FilterEvents(IUnknown* source, void* context) override;
    // 2, 2 and 7.
    HRESULT GetFilterInfo(int* first, int* second, int* third) override;
    // S_OK for a mask with any of the bits 7.
    HRESULT SupportsEventClasses(int mask) override;

    // The server the events go to; without one FilterEvents answers E_FAIL.
    void setServer(IMemAPI* server);
    // The port objects by core port index; a slot may be null. Clearing a slot waits for a
    // delivery that runs, so the port object may be deleted afterwards.
    void setPortCount(int count);
    void setPort(int index, TInputOutput* port);
    void clearPorts();

    // Disables the filter, ends the pusher and forgets the server: nothing reaches the server
    // afterwards.
    void shutDown();

    // Disabling drops (and frees) every queued event.
    void setEnabled(bool enabled);
    bool enabled();

    // Hands the queued events to the core; the pusher's work, public for tests that run it on
    // their own thread.
    void drainEvents();
    // Events waiting in the ring.
    int queuedEvents();

private:
    ~CompIMPEventFilter() override;

    bool anyPortTakes(std::int32_t hostPort);
    void dispatchEvent(const MPEvent& record);
    void startPusher();

    std::atomic<IMemAPI*> m_server{nullptr};
    QRecursiveMutex m_mutex;
    bool m_enabled = false;
    QMutex m_portsLock;
    std::vector<TInputOutput*> m_ports;
    std::unique_ptr<MPEventBuffer> m_buffer;
    std::unique_ptr<EventPusher> m_pusher;
};
