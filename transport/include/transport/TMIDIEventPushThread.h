#pragma once
// The thread that drains a transport's receive buffer each time the transport is woken.

#include <QThread>

#include <atomic>
#include <cstdint>

class TMIDITransport;

class TMIDIEventPushThread : public QThread {
public:
    explicit TMIDIEventPushThread(TMIDITransport* transport);

    // Asks the loop to end after its current pass; the caller wakes the transport afterwards.
    void requestStop();

protected:
    void run() override;

private:
    static constexpr std::uint8_t kStopRequest = 0x01;

    TMIDITransport* transport_;
    std::atomic<std::uint8_t> flags_{0};
};
