#pragma once
// The transport over the multimedia MIDI functions. Input arrives on the driver's thread, goes
// through a receive ring to the pusher thread and from there, joined, to the observers. Port n
// (from 1) is multimedia device n - 1, the number the accessor's port texts begin with.

#include "transport/TMIDITransport.h"

#include "winmm/MmSystem.h"

#include <chrono>
#include <functional>
#include <memory>

struct TWinMIDIState;

class TWinMIDI : public TMIDITransport {
public:
    static constexpr int kInputBuffers = 64;
    static constexpr int kOutputBuffers = 8;
    static constexpr int kBufferSize = 4096;
    static constexpr long kRingSize = 0x80000;

    // How a long message waits for a free output buffer while all are queued with the driver:
    // `pause` runs between scans, and after `limit` the message is refused. 8 full buffers take
    // about ten seconds on the wire; the first is free after about 1.3 s.
    struct OutputWait {
        std::chrono::milliseconds limit;
        std::function<void()> pause;
    };
    static OutputWait defaultOutputWait();

    explicit TWinMIDI(IMIDIPortAccessor* accessor);
    TWinMIDI(IMIDIPortAccessor* accessor, OutputWait wait);
    // Closes both directions.
    ~TWinMIDI() override;

    int numberOfInputs() const override;
    int numberOfOutputs() const override;
    QUuid getInpPortDescriptor(int port) const override;
    QUuid getOutPortDescriptor(int port) const override;
    // A port below 1 opens nothing and answers the current handle. Opening another port while one
    // is open closes that one first.
    void* openInput(int port) override;
    int closeInput() override;
    void* openOutput(int port) override;
    int closeOutput() override;
    // A message of at most 4 bytes below F0 goes out as a short message, anything else whole as
    // a long one of at most kBufferSize bytes. False when output is closed, the message is too
    // long, no output buffer became free in time or the driver refused it.
    bool outputData(int length, const void* data) override;

    // False when the buffers could not all be allocated; such a transport opens nothing.
    bool ready() const;

protected:
    // The pusher's entry: drains the receive ring into the joiner.
    int read(int length, const void* data, bool sysexFlag, bool shortMessage) override;

private:
    static void MidiInProc(HMIDIIN handle, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
    void received(UINT message, DWORD_PTR param1);
    void requeueInput(int index);
    MIDIHDR* freeOutputHeader();

    std::unique_ptr<TWinMIDIState> state_;
};
