#pragma once
// The machine's MIDI ports: the ALSA sequencer's ports through RtMidi, listed by their port names.
// A machine without a sequencer lists no devices; nothing is shown and nothing waits.

#include "winmm/MidiDriver.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class RtMidiIn;
class RtMidiOut;

namespace winmm {

class RtMidiDriver final : public MidiDriver {
public:
    RtMidiDriver();
    ~RtMidiDriver() override;

    UINT inputCount() override;
    UINT outputCount() override;
    bool inputName(UINT device, std::u16string& name) override;
    bool outputName(UINT device, std::u16string& name) override;
    std::unique_ptr<MidiInputConnection> openInput(UINT device, MidiInputSink& sink, MMRESULT& result) override;
    std::unique_ptr<MidiOutputConnection> openOutput(UINT device, MMRESULT& result) override;

private:
    // The full ALSA names of the ports of one direction; none without a sequencer.
    std::vector<std::string> ports(bool output);

    std::mutex mutex_;
    bool probed_ = false;
    // The clients that list the ports; null when the machine has no sequencer.
    std::unique_ptr<RtMidiIn> inputLister_;
    std::unique_ptr<RtMidiOut> outputLister_;
};

} // namespace winmm
