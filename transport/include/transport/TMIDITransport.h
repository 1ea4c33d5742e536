#pragma once
// A reference-counted MIDI transport: a concrete transport feeds it the chunks its driver
// delivered; it joins system-exclusive chunks into whole messages and hands every message to its
// observers, on a pusher thread that the concrete transport wakes whenever input has arrived.

#include "transport/IMIDIPortAccessor.h"
#include "transport/TMIDIEvent.h"
#include "transport/TMIDIReaderRefConInterface.h"

#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QUuid>

#include <atomic>
#include <cstddef>
#include <memory>

struct TMIDIObserverList;
class TMIDIEventPushThread;
class TMIDIWakeEvent;

class TMIDITransport : public QObject, public TMIDIReaderRefConInterface {
public:
    // A pending system-exclusive message that grows past this is dropped: a lost F7 must neither
    // merge the messages after it nor grow memory without end. Device dumps are far smaller.
    static constexpr qsizetype kMaxMessageSize = 1024 * 1024;

    explicit TMIDITransport(IMIDIPortAccessor* accessor);
    TMIDITransport(const TMIDITransport&) = delete;
    TMIDITransport& operator=(const TMIDITransport&) = delete;

    virtual int numberOfInputs() const = 0;
    virtual int numberOfOutputs() const = 0;
    virtual QUuid getInpPortDescriptor(int port) const = 0;
    virtual QUuid getOutPortDescriptor(int port) const = 0;
    // The driver handle, null on failure.
    virtual void* openInput(int port) = 0;
    // 0 when an input was closed, -1 when none was open.
    virtual int closeInput() = 0;
    virtual void* openOutput(int port) = 0;
    virtual int closeOutput() = 0;
    virtual bool outputData(int length, const void* data) = 0;

    bool valid() const { return true; }
    // From now on nothing is delivered; nothing clears it.
    void terminate();
    bool terminated() const { return terminated_.load(); }
    unsigned AddRef();
    // At zero the transport terminates and deletes itself.
    unsigned Release();

    // Appends the observer unless it is listed already. Observers are registered before input is
    // opened, are not owned, and must outlive the deliveries.
    void registerMIDIobserver(TMIDIReaderRefConInterface* observer);
    // Hands a whole system-exclusive message to every observer.
    void doEvent(TMIDIEvent& event);
    int midi_msg_length(unsigned char status) const;

    // The port name of `identity` (outputs first) without its direction marker; the braced
    // identity text when neither direction holds it.
    QString friendlyName(const QUuid& identity) const;
    // The port number of `identity` among the inputs (outputs); 0 when it is not there.
    int getInpDescriptorPort(const QUuid& identity) const;
    int getOutDescriptorPort(const QUuid& identity) const;

    // Fills the TMIDIPortInfoList at `list` with the ports of one direction of `accessor`, sorted
    // by port text. Does nothing when the accessor is null or the list holds an array already.
    static void MIDIPorts(IMIDIPortAccessor* accessor, bool output, void* list);

protected:
    virtual ~TMIDITransport();

    // The entry for raw chunks from the driver; answers `length` whatever became of the chunk.
    int read(int length, const void* data, bool sysexFlag, bool shortMessage) override;

    IMIDIPortAccessor* accessor() const { return accessor_; }
    void startPusherThread();
    void stopPusherThread();
    // Wakes the pusher thread; safe from any thread, the driver's included.
    void wake();
    // A lower limit than kMaxMessageSize for the pending message, for doubles that reach the
    // limit with a few chunks; set before input arrives.
    void setMaxMessageSize(qsizetype size) { maxMessageSize_ = size; }

private:
    friend class TMIDIEventPushThread;

    void waitForWake();

    IMIDIPortAccessor* accessor_;
    std::atomic<unsigned> refCount_{1};
    std::atomic<bool> terminated_{false};
    qsizetype maxMessageSize_ = kMaxMessageSize;
    std::unique_ptr<TMIDIObserverList> observers_;
    TMIDIEventPushThread* pusher_ = nullptr;
    std::unique_ptr<TMIDIWakeEvent> wakeEvent_;
    QRecursiveMutex readMutex_;
};
