// Input of the multimedia stand-in: fuzzed short and long messages, as a device's driver hands
// them to the open input, go through the input callback into the receive ring of the multimedia
// transport, whose ring decoding hands them to the joiner. The target drains the ring on its own
// thread, so each run is the same; every input ends with a whole message that must arrive as it
// was sent (a buffer that never came back to the driver would lose it).
//
//   records, each starting with a tag byte:
//     tag & 3 == 0  a short message: the next four bytes, the status in the first
//     tag & 3 == 1  a long message: two length bytes (high, low) and that many bytes, split by
//                   the driver over its queued buffers
//     tag & 3 == 2  the ring drained into the joiner
//     tag & 3 == 3  the input reset and started again: every queued buffer comes back empty
//                   (the first kMaxResets of an input; later ones are skipped)

#include "CheckingObserver.h"
#include "FuzzInput.h"

#include "transport/TWinMIDI.h"
#include "winmm/ScriptedMidiDriver.h"

#include <algorithm>
#include <vector>

namespace {

// The transport with its pusher thread stopped once the input is open: the thread that feeds the
// ring drains it, so each run is the same, and a wake of the pusher costs no thread switch.
class DrainedWinMIDI final : public TWinMIDI {
public:
    DrainedWinMIDI() : TWinMIDI(nullptr) {}
    ~DrainedWinMIDI() override = default;

    void* openDrained(int port)
    {
        void* handle = openInput(port);
        stopPusherThread();
        return handle;
    }
    void drain() { read(0, nullptr, true, false); }
};

struct OpenInput {
    winmm::ScriptedMidiDriver driver;
    CheckingObserver observer;
    DrainedWinMIDI* transport = new DrainedWinMIDI;
    HMIDIIN handle = nullptr;
    std::vector<BYTE> message;

    OpenInput()
    {
        driver.addInput(u"Synth");
        transport->registerMIDIobserver(&observer);
        handle = static_cast<HMIDIIN>(transport->openDrained(1));
        if (!handle)
            fuzzinput::fail("the scripted input does not open");
    }
};

OpenInput& input()
{
    fuzzinput::ensureApplication();
    // Kept open for the life of the process.
    static OpenInput open;
    return open;
}

const std::vector<BYTE> kLastMessage = {0xF0, 0x7D, 0x10, 0x01, 0x02, 0xF7};
const QByteArray kLastBytes(reinterpret_cast<const char*>(kLastMessage.data()), qsizetype(kLastMessage.size()));

// A reset hands back all 64 queued buffers and the next drain requeues them. A few resets reach
// every path of that (a full queue, an empty one, one that long messages have partly used);
// inputs the fuzzer grows to more resets (each a new hit count) only repeat it and cost a tenth
// of a millisecond each.
constexpr int kMaxResets = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OpenInput& s = input();
    fuzzinput::Bytes in(data, size);
    int resets = 0;
    while (!in.empty()) {
        const uint8_t tag = in.byte();
        switch (tag & 3) {
        case 0: {
            // Taken at once: missing bytes past the end of the input are zero.
            unsigned char bytes[4] = {};
            in.takeInto(reinterpret_cast<char*>(bytes), sizeof bytes);
            const DWORD packed = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
            s.driver.injectShort(0, packed);
            break;
        }
        case 1: {
            const size_t length = (size_t(in.byte()) << 8) | in.byte();
            // One buffer for every message: the driver copies it into the queued buffers, and
            // a new allocation of up to 64 KB per message costs more than the rest of the run.
            s.message.resize(std::min(length, in.remaining()));
            if (!s.message.empty())
                in.takeInto(reinterpret_cast<char*>(s.message.data()), s.message.size());
            s.driver.injectLong(0, s.message);
            break;
        }
        case 2:
            s.transport->drain();
            break;
        default:
            if (resets++ < kMaxResets) {
                midiInReset(s.handle);
                midiInStart(s.handle);
            }
            break;
        }
    }
    s.transport->drain();
    // Emptied, not released: the observer copies the message into the storage it keeps.
    s.observer.last.resize(0);
    s.driver.injectLong(0, kLastMessage);
    s.transport->drain();
    if (s.observer.last != kLastBytes)
        fuzzinput::fail("a whole message after the input did not arrive as sent");
    return 0;
}
