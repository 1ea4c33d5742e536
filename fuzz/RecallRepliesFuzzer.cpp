// A recall of the memory object of both shipped maps whose device replies are fuzzed: the
// messages arrive through the memory object's entry for device messages, as the host delivers
// them, between steps of virtual time that run out the recall's time-outs and pacing. Every
// recall ends, once: either completed (the host's last progress is 100) or failed (the host is
// told the failure once), and the server's facade hears of the end at most once.
//
//   byte 0      bit 0: an upload of the multi, whose one reply is the identity reply (else a
//               download); bits 1-3: the feature downloaded (0: all, n: entry n - 1 of the
//               feature names)
//   byte 1      the pacing interval: 20 ms and more, paced by the recall's own timers
//   then records, each starting with a tag byte:
//     tag 0x80-0xFF  (tag & 0x7F) × 100 ms of virtual time
//     tag 0x00-0x7F  a device message: two length bytes and the message, made to start with F0
//                    and end with F7

#include "BulkReceiveInput.h"
#include "FuzzInput.h"
#include "PlainPortObject.h"
#include "RecallDoubles.h"

#include "comm/SynthRecallMemory.h"
#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "utilities/ScriptedPrompt.h"

#include <vector>

namespace {

// Counts the failures the host is told of and keeps the last progress.
class EndCountingSink : public IMPProgressSink {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Progress(DWORD, LONG value, LONG, const OLECHAR*) override
    {
        lastProgress = value;
        return S_OK;
    }
    HRESULT Complete(DWORD, HRESULT) override
    {
        ++failures;
        return S_OK;
    }
    int failures = 0;
    LONG lastProgress = -1;
};

struct ShippedRecall {
    NS_Utilities::ScriptedPrompt prompt;
    CMapReaderFactory readers;
    PlainPortObject port;
    CSynthMemory memory{nullptr, &readers, fuzzinput::dataFolder()};
    SynthRecallMemory recallMemory{&memory};
    VirtualTimers timers;
    RecallServerDouble servers;
    EndCountingSink sink;
    RecallLogic logic;

    ShippedRecall()
    {
        if (!memory.multiMap() || !memory.voiceMap())
            fuzzinput::fail("the shipped maps do not load");
        memory.multiMap()->setOutPort(&port, 0);
        memory.voiceMap()->setOutPort(&port, 0);
        servers.memory = &recallMemory;
        logic.setTimerFactory(timers.factory());
        logic.createFeatures(&recallMemory);
    }

    static void settle() { QCoreApplication::sendPostedEvents(); }
    void advance(qint64 ms) { timers.advance(ms, settle); }
};

ShippedRecall& shipped()
{
    fuzzinput::ensureApplication();
    static ShippedRecall recall;
    return recall;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShippedRecall& s = shipped();
    fuzzinput::Bytes in(data, size);
    const uint8_t mode = in.byte();
    const bool upload = (mode & 1) != 0;
    const int feature = upload ? 1 : (mode >> 1) & 7;
    const int interval = RecallLogic::kTimerPacingLimit + (in.byte() & 0x3F);
    s.sink.failures = 0;
    s.sink.lastProgress = -1;
    s.servers.facade.completions.clear();
    if (!s.logic.start(feature ? 1L << (feature - 1) : 0, &s.servers, upload, &s.sink, interval))
        fuzzinput::fail("a recall did not start");
    while (!in.empty()) {
        const uint8_t tag = in.byte();
        if (tag & 0x80) {
            s.advance((tag & 0x7F) * 100);
            continue;
        }
        const std::vector<uint8_t> message = bulkinput::takeMessage(in);
        if (message.empty())
            continue;
        s.servers.MAPI_lock();
        s.memory.receiveSysEx(message.data() + 1, static_cast<int>(message.size()) - 1, true);
        s.servers.MAPI_unlock();
        ShippedRecall::settle();
    }
    // Without answers every job times out: the recall must end within its time-outs.
    for (int step = 0; step < 600 && s.logic.isRunning(); ++step)
        s.advance(1000);
    if (s.logic.isRunning())
        fuzzinput::fail("a recall did not end");
    if (s.sink.failures > 1 || (s.sink.failures == 0 && s.sink.lastProgress != 100))
        fuzzinput::fail("a recall ended neither completed nor failed once");
    if (s.servers.facade.completions.size() > 1)
        fuzzinput::fail("the facade heard of a recall's end twice");
    return 0;
}
