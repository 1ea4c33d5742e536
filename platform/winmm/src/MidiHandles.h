#pragma once
// The objects behind HMIDIIN and HMIDIOUT.

#include "winmm/MidiDriver.h"

#include <deque>
#include <memory>
#include <mutex>

struct HMIDIIN__ final : winmm::MidiInputSink {
    void shortMessage(DWORD packed) override;
    void longMessage(const BYTE* data, std::size_t length) override;
    // Hands every queued buffer back, done and empty.
    void returnAll();

    // Guards everything below; held while the callback runs, so a callback never races a close.
    std::mutex mutex;
    MIDIINPROC callback = nullptr;
    DWORD_PTR instance = 0;
    bool started = false;
    std::deque<MIDIHDR*> queue;
    std::unique_ptr<winmm::MidiInputConnection> connection;

private:
    void call(UINT message, DWORD_PTR param1);
};

struct HMIDIOUT__ final {
    std::mutex mutex;
    std::unique_ptr<winmm::MidiOutputConnection> connection;
};
