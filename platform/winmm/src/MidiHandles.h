#pragma once
// The objects behind HMIDIIN and HMIDIOUT.

#include "winmm/MidiDriver.h"

#include <memory>
#include <mutex>

struct HMIDIIN__ final : winmm::MidiInputSink {
    void shortMessage(DWORD packed) override;
    void longMessage(const BYTE* data, std::size_t length) override;
    // Hands every queued buffer back, done and empty.
    void returnAll();
    void enqueue(MIDIHDR* header);
    // The oldest queued buffer, taken off the queue; null when none is queued.
    MIDIHDR* dequeue();

    // Guards everything below; held while the callback runs, so a callback never races a close.
    std::mutex mutex;
    MIDIINPROC callback = nullptr;
    DWORD_PTR instance = 0;
    bool started = false;
    // The queued buffers, oldest first, linked through their lpNext (the field a driver keeps
    // for itself): queueing one allocates nothing.
    MIDIHDR* queueFront = nullptr;
    MIDIHDR* queueBack = nullptr;
    std::unique_ptr<winmm::MidiInputConnection> connection;

private:
    void call(UINT message, DWORD_PTR param1);
};

struct HMIDIOUT__ final {
    std::mutex mutex;
    std::unique_ptr<winmm::MidiOutputConnection> connection;
};
