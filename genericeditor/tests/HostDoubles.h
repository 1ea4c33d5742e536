/*
 * Lets a test play the host against the component's real code: it fills in port lists and event
 * queues or sets flags, runs the component, and reads back what was recorded. Release never
 * deletes anything here, and where references are counted, zero means that the component gave back
 * what it took. Port lists, names and system exclusive travel in task memory that belongs to
 * whoever receives it. Incoming MIDI reaches the server on another thread and is therefore kept
 * under a lock, unlike the other records.
 */
#pragma once
// The host's side for the tests of the host component: a host object with port lists, port
// reports, a property store and a notification connection point; an event sink and an event
// source; a memory-API server that records what the component asks of it, and the core factory
// that makes it. All live on the test's stack and count the references they are given.

#include "MemAPIDouble.h"

#include "tq5host/IMPEventSink.h"
#include "tq5host/IMPEventSource.h"
#include "tq5host/IMPNotificationSink.h"
#include "tq5host/IMPPortConnection.h"
#include "tq5host/IMPPortList.h"
#include "tq5host/IMPPropertyStore.h"

#include "utilities/GuidConversion.h"
#include "utilities/OLEString.h"

#include "com/ConnectionPoint.h"
#include "com/QueryAnswer.h"
#include "com/TaskMemory.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

struct HostPort {
    int number;
    QUuid identity;
    QString name;
};

// One call of report, with the name copied. nameGiven tells a null name from an empty one, which
// the string alone cannot.
struct PortReport {
    int code;
    QUuid port;
    QString name;
    bool nameGiven;
    int portCode;
};

// Plays several host interfaces with one reference count. The connection point is reached through
// FindConnectionPoint only, as QueryInterface does not answer for it.
class HostDouble : public IMPPortList,
                   public IMPPortConnection,
                   public IMPPropertyStore,
                   public IConnectionPointContainer,
                   public IConnectionPoint {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        // IUnknown is answered whatever the flags say, so a test can take away the port list or
        // the connection interface and still pass a usable host.
        if (answerQuery<IMPPortList>(iid, IID_IUnknown, this, out) || (withPortList && answerQuery<IMPPortList>(iid, IID_IMPPortList, this, out))
            || (withConnection && answerQuery<IMPPortConnection>(iid, IID_IMPPortConnection, this, out))
            || answerQuery<IMPPropertyStore>(iid, IID_IMPPropertyStore, this, out)
            || answerQuery<IConnectionPointContainer>(iid, IID_IConnectionPointContainer, this, out))
            return S_OK;
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ULONG(++refs); }
    ULONG Release() override { return ULONG(--refs); }
    // Several bases bring their own IUnknown, so one has to be picked. It is the one
    // QueryInterface answers with, which keeps the object's COM identity the same both ways.
    IUnknown* unknown() { return static_cast<IMPPortList*>(this); }

    HRESULT getPorts(bool output, MPPortList* list) override
    {
        const std::vector<HostPort>& ports = output ? outputs : inputs;
        list->count = std::int32_t(ports.size());
        // The record array and the names in it are separate allocations, and the caller has to
        // free them all. An empty list has a count of 0 and no array.
        list->records = ports.empty() ? nullptr
                                      : static_cast<MPPortRecord*>(CoTaskMemAlloc(ports.size() * sizeof(MPPortRecord)));
        for (std::size_t i = 0; i < ports.size(); ++i)
            list->records[i] = {ports[i].number, toGuid(ports[i].identity), CreateOLEString(ports[i].name)};
        return S_OK;
    }

    HRESULT report(int code, const GUID* port, OLECHAR* name, const GUID* classId, IUnknown* component, int portCode) override
    {
        // The name is copied before it is freed below, because the call hands its memory over to
        // the host.
        reports.append({code, toQUuid(*port), name ? QString::fromUtf16(name) : QString(), name != nullptr, portCode});
        lastClassId = toQUuid(*classId);
        lastComponent = component;
        // Freed even when the report is refused, since ownership does not depend on the answer. A
        // null name is fine for CoTaskMemFree.
        CoTaskMemFree(name);
        return acceptReports ? S_OK : E_FAIL;
    }

    HRESULT GetProperty(REFGUID, ULONG, const void*, ULONG, void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT SetProperty(REFGUID, ULONG, const void*, ULONG, const void*, ULONG) override { return E_NOTIMPL; }

    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override
    {
        if (iid != IID_IMPNotificationSink) {
            *point = nullptr;
            return CONNECT_E_NOCONNECTION;
        }
        *point = this;
        // The caller gets a counted reference to the connection point and has to release it, or
        // refs does not return to zero.
        AddRef();
        return S_OK;
    }
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override
    {
        // There is room for one connection. Its reference is held until Unadvise, so a component
        // that forgets to detach is kept alive by the host.
        sink->AddRef();
        advised = sink;
        *cookie = 7;
        return S_OK;
    }
    HRESULT Unadvise(DWORD cookie) override
    {
        // A wrong cookie or a second Unadvise is refused and not recorded, so the list holds
        // successful detachments only.
        if (cookie != 7 || !advised)
            return CONNECT_E_NOCONNECTION;
        unadvised.append(cookie);
        advised->Release();
        advised = nullptr;
        return S_OK;
    }

    std::vector<HostPort> inputs;
    std::vector<HostPort> outputs;
    bool withPortList = true;
    bool withConnection = true;
    bool acceptReports = true;
    QList<PortReport> reports;
    QUuid lastClassId;
    // Kept for comparison only, without a reference, so it must not be called through.
    IUnknown* lastComponent = nullptr;
    IUnknown* advised = nullptr;
    QList<DWORD> unadvised;
    int refs = 0;
};

// Keeps a copy of every event sent, the bytes of system exclusive included.
class EventSinkDouble : public IMPEventSink {
public:
    // The copied record still carries the sender's system exclusive pointer, which may be stale
    // after the call; sysex holds the bytes to compare.
    struct Sent {
        MPEvent record;
        QByteArray sysex;
    };

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (answerQuery<IMPEventSink>(iid, IID_IUnknown, this, out) || answerQuery<IMPEventSink>(iid, IID_IMPEventSink, this, out))
            return S_OK;
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ULONG(++refs); }
    ULONG Release() override { return ULONG(--refs); }
    HRESULT send(const MPEvent* records, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const MPEvent& record = records[i];
            sent.push_back({record, record.type == kMPEventSysEx
                                        ? QByteArray(reinterpret_cast<const char*>(record.data.sysex), record.length)
                                        : QByteArray()});
        }
        // The events are recorded before this answer, so a test that sets a failure still sees
        // what was sent.
        return result;
    }

    std::vector<Sent> sent;
    HRESULT result = S_OK;
    int refs = 0;
};

// Hands out its queued events; system exclusive in a fresh block of task memory each, which the
// receiver frees.
class EventSourceDouble : public IMPEventSource {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (answerQuery<IMPEventSource>(iid, IID_IUnknown, this, out) || answerQuery<IMPEventSource>(iid, IID_IMPEventSource, this, out))
            return S_OK;
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // This source is not counted; it lives as long as the test keeps it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // There is no rewinding: the first event is simply the next one in the queue, and cursor and
    // mask are ignored.
    HRESULT firstEvent(void** cursor, MPEvent* record, int* more, int mask) override { return nextEvent(cursor, record, more, mask); }
    HRESULT nextEvent(void**, MPEvent* record, int* more, int) override
    {
        // On an empty queue the record and the more flag stay as they were.
        if (queued.empty())
            return E_FAIL;
        *record = queued.front();
        queued.pop_front();
        *more = queued.empty() ? 0 : 1;
        return S_OK;
    }

    // The bytes are given without the leading F0. The block belongs to whoever fetches the event;
    // one left in the queue has to be freed by the test.
    void addSysEx(int port, const QByteArray& bytes)
    {
        MPEvent record{};
        record.type = kMPEventSysEx;
        record.port = port;
        record.length = int(bytes.size());
        record.data.sysex = static_cast<unsigned char*>(CoTaskMemAlloc(std::size_t(bytes.size())));
        std::memcpy(record.data.sysex, bytes.constData(), std::size_t(bytes.size()));
        queued.push_back(record);
    }
    void addChannel(std::uint32_t type, int port, int channel, QByteArray bytes)
    {
        MPEvent record{};
        record.type = type;
        record.port = port;
        record.channel = channel;
        // Takes the data bytes without the status byte and copies at most 8; the rest of the
        // record stays zero.
        std::memcpy(record.data.bytes, bytes.constData(), std::size_t(std::min<qsizetype>(bytes.size(), 8)));
        queued.push_back(record);
    }

    std::deque<MPEvent> queued;
};

// The filter context of a call that carries MIDI events.
struct FilterContext {
    unsigned char bytes[32] = {};
    // The filter takes events with this value at offset 24; with 0x20 there it leaves them in the
    // source.
    FilterContext() { bytes[24] = 0x40; }
};

// Records the calls the host component makes; incoming MIDI can be waited for.
class ServerDouble : public MemAPIDouble {
public:
    struct PortCall {
        TMIDIProxyInOut* port;
        IPrefsQuery* prefs;
        LONG index;
        IClientServices* services;
    };
    struct Received {
        LONG port;
        QByteArray bytes;
        bool sysex;
        bool shortMessage;
    };

    ULONG AddRef() override { return ULONG(++refs); }
    ULONG Release() override { return ULONG(--refs); }

    HRESULT MAPI_setMIDIPort(TMIDIProxyInOut* port, IPrefsQuery* prefs, LONG index, IClientServices* services) override
    {
        portCalls.push_back({port, prefs, index, services});
        return S_OK;
    }
    HRESULT MAPI_receivePortMIDI(LONG port, const unsigned char* data, LONG length, bool sysex, bool shortMessage) override
    {
        // Called from the filter's delivering thread while the test thread may be waiting, hence
        // the lock. The bytes are copied, so the message does not depend on the caller's buffer.
        std::lock_guard guard(receivedLock);
        received.push_back({port, QByteArray(reinterpret_cast<const char*>(data), length), sysex, shortMessage});
        receivedChanged.notify_all();
        return S_OK;
    }
    LONG MAPI_uiEvent(ULONG state) override
    {
        uiEvents.append(int(state));
        return 0;
    }

    // Blocks until `count` messages arrived; true when they did within the pusher's reach.
    bool waitForReceived(std::size_t count)
    {
        std::unique_lock guard(receivedLock);
        // The condition is tested before and after each wake-up, so a message that came early is
        // not missed. It asks for at least this many, so tests check the exact number separately;
        // after 20 seconds it gives up.
        return receivedChanged.wait_for(guard, std::chrono::seconds(20), [&] { return received.size() >= count; });
    }

    std::vector<PortCall> portCalls;
    std::mutex receivedLock;
    std::condition_variable receivedChanged;
    std::vector<Received> received;
    QList<int> uiEvents;
    int refs = 0;
};

// The core's factory: answers IMemAPI with the server, a reference added.
class CoreFactoryDouble : public IUnknown {
public:
    explicit CoreFactoryDouble(ServerDouble* server) : m_server(server) {}
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        // Only IMemAPI is answered, and with a null server nothing is.
        if (iid == IID_IMemAPI && m_server) {
            m_server->AddRef();
            *out = static_cast<IMemAPI*>(m_server);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ULONG(++refs); }
    ULONG Release() override { return ULONG(--refs); }

    int refs = 0;

private:
    // Not counted by the factory itself, so the server must outlive it.
    ServerDouble* m_server;
};
