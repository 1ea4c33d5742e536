#include "RtMidiDriver.h"

#include <rtmidi/RtMidi.h>

#include <QString>

#include <unistd.h>

#include <vector>

namespace winmm {

namespace {

constexpr const char* kClientName = "VELA ZN Editor";

// Without the sequencer device RtMidi would fail after the ALSA library has printed its own
// complaint; asking first keeps a machine without MIDI quiet.
bool sequencerPresent()
{
    return ::access("/dev/snd/seq", R_OK | W_OK) == 0;
}

// RtMidi reports through a callback once one is set, instead of throwing or printing. A client
// always has one: `ignore` between calls (a throw from RtMidi's own input thread would end the
// program), `record` around a call whose failure matters.
struct ErrorFlag {
    bool raised = false;
    static void record(RtMidiError::Type type, const std::string&, void* flag)
    {
        if (type != RtMidiError::DEBUG_WARNING)
            static_cast<ErrorFlag*>(flag)->raised = true;
    }
    static void ignore(RtMidiError::Type, const std::string&, void*) {}
};

// ALSA port names end with the client and port numbers ("Synth:Synth MIDI 1 20:0"), which change
// when the client restarts; the name without them keeps a port's identity from run to run.
std::u16string portName(const std::string& alsaName)
{
    QString name = QString::fromStdString(alsaName);
    const qsizetype space = name.lastIndexOf(u' ');
    if (space > 0) {
        const QString address = name.mid(space + 1);
        const qsizetype colon = address.indexOf(u':');
        bool clientOk = false;
        bool portOk = false;
        address.left(colon).toInt(&clientOk);
        address.mid(colon + 1).toInt(&portOk);
        if (colon > 0 && clientOk && portOk)
            name.truncate(space);
    }
    return name.toStdU16String();
}

// The full ALSA names of the client's ports, without the editor's own ports: opening an input
// of ours would otherwise add an output and shift the positions of the ports after it.
std::vector<std::string> listPorts(RtMidi* client)
{
    std::vector<std::string> names;
    if (!client)
        return names;
    ErrorFlag error;
    client->setErrorCallback(&ErrorFlag::record, &error);
    const unsigned count = client->getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::string name = client->getPortName(i);
        if (!name.empty() && name.rfind(std::string(kClientName) + ":", 0) != 0)
            names.push_back(name);
    }
    client->setErrorCallback(&ErrorFlag::ignore, nullptr);
    if (error.raised)
        names.clear();
    return names;
}

class RtMidiInputConnection final : public MidiInputConnection {
public:
    RtMidiInputConnection(std::unique_ptr<RtMidiIn> client, MidiInputSink& sink)
        : client_(std::move(client))
        , sink_(sink)
    {
        client_->setCallback(&RtMidiInputConnection::received, this);
        // System exclusive is wanted; timing clock and active sensing are not.
        client_->ignoreTypes(false, true, true);
    }

    ~RtMidiInputConnection() override
    {
        client_->cancelCallback();
        client_->closePort();
    }

private:
    static void received(double, std::vector<unsigned char>* message, void* self)
    {
        if (!message || message->empty())
            return;
        MidiInputSink& sink = static_cast<RtMidiInputConnection*>(self)->sink_;
        if ((*message)[0] == 0xF0) {
            sink.longMessage(message->data(), message->size());
            return;
        }
        DWORD packed = 0;
        for (std::size_t i = 0; i < message->size() && i < 3; ++i)
            packed |= DWORD((*message)[i]) << (8 * i);
        sink.shortMessage(packed);
    }

    std::unique_ptr<RtMidiIn> client_;
    MidiInputSink& sink_;
};

class RtMidiOutputConnection final : public MidiOutputConnection {
public:
    explicit RtMidiOutputConnection(std::unique_ptr<RtMidiOut> client)
        : client_(std::move(client))
    {
    }

    ~RtMidiOutputConnection() override { client_->closePort(); }

    MMRESULT sendShort(DWORD packed) override
    {
        const unsigned char status = packed & 0xFF;
        if (status < 0x80)
            return MMSYSERR_INVALPARAM;
        unsigned char bytes[3] = {status, static_cast<unsigned char>(packed >> 8), static_cast<unsigned char>(packed >> 16)};
        return send(bytes, shortLength(status));
    }

    MMRESULT sendLong(MIDIHDR* header) override
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(header->lpData);
        const std::size_t length = header->dwBufferLength;
        // Only one whole system-exclusive message goes out as a long message: anything else could
        // leave the port half sent.
        if (length < 2 || bytes[0] != 0xF0 || bytes[length - 1] != 0xF7)
            return MMSYSERR_INVALPARAM;
        for (std::size_t i = 1; i + 1 < length; ++i) {
            if (bytes[i] & 0x80)
                return MMSYSERR_INVALPARAM;
        }
        const MMRESULT result = send(bytes, length);
        if (result == MMSYSERR_NOERROR)
            midiHeaderDone(header);
        return result;
    }

    // Long messages are done when sendLong returns: nothing stays queued.
    void reset() override {}

private:
    static std::size_t shortLength(unsigned char status)
    {
        if (status < 0xC0 || (status >= 0xE0 && status < 0xF0) || status == 0xF2)
            return 3;
        if (status < 0xE0 || status == 0xF1 || status == 0xF3)
            return 2;
        return 1;
    }

    MMRESULT send(const unsigned char* bytes, std::size_t length)
    {
        ErrorFlag error;
        client_->setErrorCallback(&ErrorFlag::record, &error);
        client_->sendMessage(bytes, length);
        client_->setErrorCallback(&ErrorFlag::ignore, nullptr);
        return error.raised ? MMSYSERR_ERROR : MMSYSERR_NOERROR;
    }

    std::unique_ptr<RtMidiOut> client_;
};

bool nameAt(const std::vector<std::string>& names, UINT device, std::u16string& name)
{
    if (device >= names.size())
        return false;
    name = portName(names[device]);
    return true;
}

// Opens listed port `device` with a new client, found again by its full name; null when it is
// gone or cannot be opened.
template <typename Client>
std::unique_ptr<Client> openClient(const std::vector<std::string>& names, UINT device, const char* portLabel,
                                   MMRESULT& result)
{
    result = device < names.size() ? MMSYSERR_NODRIVER : MMSYSERR_BADDEVICEID;
    if (device >= names.size() || !sequencerPresent())
        return nullptr;
    const std::string& alsaName = names[device];
    try {
        // Declared before the client, so that it outlives a client that fails to open.
        ErrorFlag error;
        auto client = std::make_unique<Client>(RtMidi::LINUX_ALSA, kClientName);
        client->setErrorCallback(&ErrorFlag::record, &error);
        const unsigned count = client->getPortCount();
        unsigned port = 0;
        while (port < count && client->getPortName(port) != alsaName)
            ++port;
        if (port == count) {
            result = MMSYSERR_BADDEVICEID;
            return nullptr;
        }
        client->openPort(port, portLabel);
        if (error.raised || !client->isPortOpen()) {
            result = MMSYSERR_ERROR;
            return nullptr;
        }
        client->setErrorCallback(&ErrorFlag::ignore, nullptr);
        result = MMSYSERR_NOERROR;
        return client;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

} // namespace

RtMidiDriver::RtMidiDriver() = default;
RtMidiDriver::~RtMidiDriver() = default;

std::vector<std::string> RtMidiDriver::ports(bool output)
{
    std::lock_guard lock(mutex_);
    if (!probed_) {
        probed_ = true;
        if (sequencerPresent()) {
            try {
                inputLister_ = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, kClientName);
                outputLister_ = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, kClientName);
            } catch (const RtMidiError&) {
                inputLister_.reset();
                outputLister_.reset();
            }
        }
    }
    return output ? listPorts(outputLister_.get()) : listPorts(inputLister_.get());
}

UINT RtMidiDriver::inputCount()
{
    return static_cast<UINT>(ports(false).size());
}

UINT RtMidiDriver::outputCount()
{
    return static_cast<UINT>(ports(true).size());
}

bool RtMidiDriver::inputName(UINT device, std::u16string& name)
{
    return nameAt(ports(false), device, name);
}

bool RtMidiDriver::outputName(UINT device, std::u16string& name)
{
    return nameAt(ports(true), device, name);
}

std::unique_ptr<MidiInputConnection> RtMidiDriver::openInput(UINT device, MidiInputSink& sink, MMRESULT& result)
{
    std::unique_ptr<RtMidiIn> client = openClient<RtMidiIn>(ports(false), device, "Input", result);
    return client ? std::make_unique<RtMidiInputConnection>(std::move(client), sink) : nullptr;
}

std::unique_ptr<MidiOutputConnection> RtMidiDriver::openOutput(UINT device, MMRESULT& result)
{
    std::unique_ptr<RtMidiOut> client = openClient<RtMidiOut>(ports(true), device, "Output", result);
    return client ? std::make_unique<RtMidiOutputConnection>(std::move(client)) : nullptr;
}

} // namespace winmm
