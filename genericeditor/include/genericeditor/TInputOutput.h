#pragma once
// One core MIDI port (0 the device, 1 the control surface) over the host's MIDI ports: it keeps
// the host's port lists under persistent identities, sends the core's messages to the host's
// event sink as host events, hands host events to the core and tells the host which of its ports
// the editor uses.

#include "tq5host/IMPEventSink.h"
#include "tq5host/IMPPortConnection.h"
#include "tq5host/IMPPortList.h"

#include "transport/IMIDIPortAccessor.h"
#include "transport/TMIDIProxyInOut.h"

#include <QObject>
#include <QRecursiveMutex>

#include <atomic>

class IMemAPI;

class TInputOutput : public QObject, public TMIDIProxyInOut, public IMIDIPortAccessor {
    Q_OBJECT
public:
    enum Direction { kInput = 0, kOutput = 1 };

    // `host` answers IMPPortList and IMPPortConnection (either may be missing); `component` is
    // named in the port reports; `sink` takes the outgoing events. None is counted here. The
    // host's lists are read at once.
    TInputOutput(IUnknown* host, IUnknown* component, IMPEventSink* sink, int portIndex);
    // Reports every connected port as disconnected, then frees the lists.
    ~TInputOutput() override;

    void setServer(IMemAPI* server);
    int portIndex() const { return m_portIndex; }
    // The host port number of the selection of `direction`; 0 when none is selected or the
    // selected identity is not among the host's ports.
    int portNumber(Direction direction);

    // Reads both lists again; both selections' port numbers are 0 until ports are selected again.
    void refreshPorts();

    int read(int length, const void* data, bool sysexFlag, bool shortMessage) override;
    bool outputData(int length, const void* data) override;
    QUuid selectedPort(int direction) override;
    int selectPorts(const QUuid ports[2], int portIndex) override;
    void setRemote(bool remote) override { m_remote = remote; }
    bool isRemote() override { return m_remote; }

    // Deletes the port object.
    void Release() override;
    // The identity whose whole port text in the outputs (true) or inputs map is `text`.
    QUuid portIdentity(const QString& text, bool output) override;
    QString portName(const QUuid& identity) override;
    int numberOfPlugs(bool output) override;
    const TSystemMIDIMap& plugs(bool output) override;

    // The pause before each direction's list is read again (50 ms, giving the host time to
    // settle its ports); tests set one that does not wait.
    static void setRefreshPause(void (*pause)(long milliseconds));

private:
    struct Selection {
        int number = 0;
        QUuid identity;
        bool connected = false;
    };

    void selectPort(const QUuid& identity, Direction direction, int portIndex);
    HRESULT report(int code, const QUuid& identity, int portIndex);
    void freeList(Direction direction);

    IUnknown* const m_host;
    IUnknown* const m_component;
    IMPEventSink* const m_sink;
    IMPPortList* m_portList = nullptr;
    IMPPortConnection* m_connection = nullptr;
    std::atomic<IMemAPI*> m_server{nullptr};
    QRecursiveMutex m_lock;
    MPPortList m_lists[2] = {};
    Selection m_selections[2];
    TSystemMIDIMap m_maps[2];
    const int m_portIndex;
    std::atomic<bool> m_remote{false};
};
