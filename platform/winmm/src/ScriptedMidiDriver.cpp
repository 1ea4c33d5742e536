/*
 * Stands in for real MIDI hardware with devices kept in two vectors, where a device's number is
 * its index. Opening an input stores the sink that injected messages are passed to; opening an
 * output yields a connection that records what is sent. The multimedia calls report to intercept,
 * which counts them and plays out planned failures. One mutex guards devices, planned failures and
 * the hold flag, while the call counters are atomic.
 */
#include "winmm/ScriptedMidiDriver.h"

namespace winmm {

namespace {

// Serves input and output devices alike, as both have an optional name. An index out of range and
// a device without a name both give false and leave name untouched. The caller holds the driver's
// lock.
template <typename Device>
bool nameOf(const std::vector<Device>& devices, UINT device, std::u16string& name)
{
    if (device >= devices.size() || !devices[device].name)
        return false;
    name = *devices[device].name;
    return true;
}

} // namespace

// An open input. Destroying it clears the device's sink, after which injecting reports false; the
// device itself stays listed.
class ScriptedMidiDriver::Input final : public MidiInputConnection {
public:
    Input(ScriptedMidiDriver& driver, UINT device)
        : driver_(driver)
        , device_(device)
    {
    }

    ~Input() override
    {
        std::lock_guard lock(driver_.mutex_);
        driver_.inputs_[device_].sink = nullptr;
    }

private:
    ScriptedMidiDriver& driver_;
    // An index rather than a pointer, because adding a device may move the vector's elements.
    UINT device_;
};

class ScriptedMidiDriver::Output final : public MidiOutputConnection {
public:
    Output(ScriptedMidiDriver& driver, UINT device)
        : driver_(driver)
        , device_(device)
    {
    }

    ~Output() override
    {
        // Runs before the lock is taken, since reset takes the same non-recursive mutex. Messages
        // still held are marked done, so no client waits on a closed device.
        reset();
        std::lock_guard lock(driver_.mutex_);
        driver_.outputs_[device_].open = false;
    }

    MMRESULT sendShort(DWORD packed) override
    {
        std::lock_guard lock(driver_.mutex_);
        driver_.outputs_[device_].sent.push_back({false, packed, {}});
        return MMSYSERR_NOERROR;
    }

    MMRESULT sendLong(MIDIHDR* header) override
    {
        std::lock_guard lock(driver_.mutex_);
        OutputDevice& device = driver_.outputs_[device_];
        const auto* bytes = reinterpret_cast<const BYTE*>(header->lpData);
        // The bytes are copied because the client may reuse its buffer once the header is done.
        // They are recorded at once, even when the header is then held.
        device.sent.push_back({true, 0, std::vector<BYTE>(bytes, bytes + header->dwBufferLength)});
        if (driver_.holdLong_)
            device.queued.push_back(header);
        else
            midiHeaderDone(header);
        return MMSYSERR_NOERROR;
    }

    // Finishes the held headers, oldest first; their bytes stay in the sent record.
    void reset() override
    {
        std::lock_guard lock(driver_.mutex_);
        OutputDevice& device = driver_.outputs_[device_];
        for (MIDIHDR* header : device.queued)
            midiHeaderDone(header);
        device.queued.clear();
    }

private:
    ScriptedMidiDriver& driver_;
    UINT device_;
};

// Remembers the driver it replaces. Nested instances must therefore be destroyed in reverse order,
// or a destroyed driver would be installed again.
ScriptedMidiDriver::ScriptedMidiDriver()
    : previous_(setMidiDriver(this))
{
}

ScriptedMidiDriver::~ScriptedMidiDriver()
{
    // Handles opened through this driver must be closed by now, as their connections refer back to
    // it.
    setMidiDriver(previous_);
}

void ScriptedMidiDriver::addInput(std::optional<std::u16string> name)
{
    std::lock_guard lock(mutex_);
    inputs_.push_back({std::move(name), nullptr});
}

void ScriptedMidiDriver::addOutput(std::optional<std::u16string> name)
{
    std::lock_guard lock(mutex_);
    outputs_.push_back({std::move(name), {}, {}, false});
}

void ScriptedMidiDriver::failCall(MidiCall call, MMRESULT result, int times)
{
    std::lock_guard lock(mutex_);
    Failure& failure = failures_[static_cast<std::size_t>(call)];
    // Counts the kinds of call with failures left, not the failures: going from 0 to 2 times adds
    // one, from 2 to 3 changes nothing, and from 2 to 0 takes one away.
    armedFailures_ += int(times > 0) - int(failure.times > 0);
    failure = {result, times};
}

int ScriptedMidiDriver::callCount(MidiCall call) const
{
    return calls_[static_cast<std::size_t>(call)].load();
}

MMRESULT ScriptedMidiDriver::intercept(MidiCall call)
{
    const auto index = static_cast<std::size_t>(call);
    // Counted before any failure is applied, so callCount includes the calls that failed.
    ++calls_[index];
    if (armedFailures_.load() == 0)
        return MMSYSERR_NOERROR;
    std::lock_guard lock(mutex_);
    Failure& failure = failures_[index];
    // Some failure is armed, but it may belong to another kind of call.
    if (failure.times <= 0)
        return MMSYSERR_NOERROR;
    // With times at 2, two calls fail and the second one disarms this kind, so the third succeeds.
    if (--failure.times == 0)
        --armedFailures_;
    return failure.result;
}

bool ScriptedMidiDriver::inputOpen(UINT device) const
{
    std::lock_guard lock(mutex_);
    return device < inputs_.size() && inputs_[device].sink;
}

// The sink is called without the driver's lock, as a device's own thread would; the test thread
// that injects plays that thread, so a close cannot run at the same time.
MidiInputSink* ScriptedMidiDriver::sinkOf(UINT device) const
{
    std::lock_guard lock(mutex_);
    return device < inputs_.size() ? inputs_[device].sink : nullptr;
}

bool ScriptedMidiDriver::injectShort(UINT device, DWORD packed)
{
    MidiInputSink* sink = sinkOf(device);
    if (sink)
        sink->shortMessage(packed);
    // True means the input was open, not that the client got the message: an input that has not
    // been started drops it.
    return sink;
}

bool ScriptedMidiDriver::injectLong(UINT device, const std::vector<BYTE>& bytes)
{
    MidiInputSink* sink = sinkOf(device);
    if (sink)
        sink->longMessage(bytes.data(), bytes.size());
    return sink;
}

std::vector<ScriptedMidiDriver::Sent> ScriptedMidiDriver::sent(UINT device) const
{
    std::lock_guard lock(mutex_);
    // Returns a copy, so a test can look through it while more is sent. An unknown device gives an
    // empty list.
    return device < outputs_.size() ? outputs_[device].sent : std::vector<Sent>{};
}

void ScriptedMidiDriver::holdLongOutput(bool hold)
{
    std::lock_guard lock(mutex_);
    holdLong_ = hold;
}

std::size_t ScriptedMidiDriver::queuedOutput(UINT device) const
{
    std::lock_guard lock(mutex_);
    return device < outputs_.size() ? outputs_[device].queued.size() : 0;
}

bool ScriptedMidiDriver::markOutputDone(UINT device)
{
    std::lock_guard lock(mutex_);
    if (device >= outputs_.size() || outputs_[device].queued.empty())
        return false;
    std::vector<MIDIHDR*>& queued = outputs_[device].queued;
    // Done in the order sent, as a device would finish them. The header must still be alive here,
    // since the queue holds only the client's pointer.
    midiHeaderDone(queued.front());
    queued.erase(queued.begin());
    return true;
}

UINT ScriptedMidiDriver::inputCount()
{
    std::lock_guard lock(mutex_);
    // Devices without a name count too, so their numbers stay valid.
    return static_cast<UINT>(inputs_.size());
}

UINT ScriptedMidiDriver::outputCount()
{
    std::lock_guard lock(mutex_);
    return static_cast<UINT>(outputs_.size());
}

bool ScriptedMidiDriver::inputName(UINT device, std::u16string& name)
{
    std::lock_guard lock(mutex_);
    return nameOf(inputs_, device, name);
}

bool ScriptedMidiDriver::outputName(UINT device, std::u16string& name)
{
    std::lock_guard lock(mutex_);
    return nameOf(outputs_, device, name);
}

std::unique_ptr<MidiInputConnection> ScriptedMidiDriver::openInput(UINT device, MidiInputSink& sink, MMRESULT& result)
{
    std::lock_guard lock(mutex_);
    if (device >= inputs_.size()) {
        result = MMSYSERR_BADDEVICEID;
        return nullptr;
    }
    // From here on injected messages reach the sink, which must outlive the connection. A device
    // without a name can be opened as well.
    inputs_[device].sink = &sink;
    result = MMSYSERR_NOERROR;
    return std::make_unique<Input>(*this, device);
}

std::unique_ptr<MidiOutputConnection> ScriptedMidiDriver::openOutput(UINT device, MMRESULT& result)
{
    std::lock_guard lock(mutex_);
    // Numbers run from 0, so with two outputs the number 2 is already refused.
    if (device >= outputs_.size()) {
        result = MMSYSERR_BADDEVICEID;
        return nullptr;
    }
    outputs_[device].open = true;
    result = MMSYSERR_NOERROR;
    return std::make_unique<Output>(*this, device);
}

} // namespace winmm
