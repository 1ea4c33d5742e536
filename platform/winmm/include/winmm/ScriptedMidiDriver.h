#pragma once
// A driver of virtual devices for tests. It installs itself for the multimedia functions while it
// lives. Tests inject input as a device would send it, read what was sent, make calls fail, and
// hold long output queued until they mark it done.

#include "winmm/MidiDriver.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace winmm {

class ScriptedMidiDriver final : public MidiDriver {
public:
    // What went out of an output: a short message (packed) or the bytes of a long one.
    struct Sent {
        bool isLong;
        DWORD packed;
        std::vector<BYTE> bytes;
    };

    ScriptedMidiDriver();
    ~ScriptedMidiDriver() override;
    ScriptedMidiDriver(const ScriptedMidiDriver&) = delete;
    ScriptedMidiDriver& operator=(const ScriptedMidiDriver&) = delete;

    // Adds a device; without a name its capabilities cannot be read.
    void addInput(std::optional<std::u16string> name);
    void addOutput(std::optional<std::u16string> name);

    // The next `times` calls of that kind fail with `result`.
    void failCall(MidiCall call, MMRESULT result = MMSYSERR_ERROR, int times = 1);
    int callCount(MidiCall call) const;

    bool inputOpen(UINT device) const;
    // As the device sends it; false when the input is not open.
    bool injectShort(UINT device, DWORD packed);
    bool injectLong(UINT device, const std::vector<BYTE>& bytes);

    std::vector<Sent> sent(UINT device) const;
    // While held, long output stays queued until markOutputDone; otherwise it is done at once.
    void holdLongOutput(bool hold);
    std::size_t queuedOutput(UINT device) const;
    // Marks the oldest queued long message of the device done; false when none is queued.
    bool markOutputDone(UINT device);

    UINT inputCount() override;
    UINT outputCount() override;
    bool inputName(UINT device, std::u16string& name) override;
    bool outputName(UINT device, std::u16string& name) override;
    std::unique_ptr<MidiInputConnection> openInput(UINT device, MidiInputSink& sink, MMRESULT& result) override;
    std::unique_ptr<MidiOutputConnection> openOutput(UINT device, MMRESULT& result) override;
    MMRESULT intercept(MidiCall call) override;

private:
    class Input;
    class Output;
    struct Failure {
        MMRESULT result = MMSYSERR_NOERROR;
        int times = 0;
    };
    // Indexed by the call (OutClose is the last): every multimedia call of a test passes here.
    static constexpr std::size_t kCalls = static_cast<std::size_t>(MidiCall::OutClose) + 1;
    struct OutputDevice {
        std::optional<std::u16string> name;
        std::vector<Sent> sent;
        std::vector<MIDIHDR*> queued;
        bool open = false;
    };
    struct InputDevice {
        std::optional<std::u16string> name;
        MidiInputSink* sink = nullptr;
    };

    // The open input's sink; null when the device is not open.
    MidiInputSink* sinkOf(UINT device) const;

    mutable std::mutex mutex_;
    std::vector<InputDevice> inputs_;
    std::vector<OutputDevice> outputs_;
    std::array<Failure, kCalls> failures_{};
    // The calls of failures_ with failures left: while none has, a call only counts itself
    // and takes no lock (a driver's every buffer passes here).
    std::atomic<int> armedFailures_{0};
    std::array<std::atomic<int>, kCalls> calls_{};
    bool holdLong_ = false;
    MidiDriver* previous_;
};

} // namespace winmm
