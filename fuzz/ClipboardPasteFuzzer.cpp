// A voice block of any bytes pasted into the shipped voice library, as a paste from another
// program's clipboard would be: a refused block changes nothing, an accepted one changes only the
// voices of the target bank from the first voice on, as many as the block holds. The server runs
// on the shipped definitions with a few voices per bank: every kind of bank is there, and the
// comparison after each paste is of dozens of voices instead of thousands.
//
// Input: byte 0 the target bank (past the last bank: a bank that does not exist), byte 1 the first
// voice, the rest the block.

#include "FuzzInput.h"
#include "VoiceSnapshot.h"

#include "SmallDataSet.h"

#include "CalyxIMemAPI.h"
#include "CalyxIMemAPIQObject.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/IVoiceMemory.h"
#include "utilities/ScriptedPrompt.h"

#include <memory>

namespace {

struct Fixture {
    NS_Utilities::ScriptedPrompt prompt;
    CalyxIMemAPI* server = nullptr;
    std::unique_ptr<VoiceSnapshot> before; // every stored voice as the last accepted paste left it

    Fixture()
    {
        server = new CalyxIMemAPI(nullptr, fuzzinput::smallDataSet(QStringLiteral("small-data")));
        if (!server->memory() || !server->memory()->voiceMap()
            || voices()->bankVoiceCount(0) != fuzzinput::kSmallBankVoices)
            fuzzinput::fail("the server does not run on the small data set");
        before = std::make_unique<VoiceSnapshot>(voices(), VoiceSnapshot::Ends);
    }

    IVoiceMemory* voices() const { return server->memory()->voiceMap()->voiceMemory(); }
};

Fixture& fixture()
{
    fuzzinput::ensureApplication();
    static Fixture f;
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = fixture();
    fuzzinput::Bytes input(data, size);
    const int banks = f.voices()->bankCount();
    const auto bank = short(input.byte() % (banks + 1));
    const auto first = short(input.byte());
    const QByteArray block = input.rest();

    const bool pasted = f.server->facade()->pasteVoiceBlock(bank, first, block);
    const int voiceSize = bank < banks ? f.voices()->bankVoiceSize(bank) : 0;
    const qsizetype count = pasted ? (block.size() - 4) / voiceSize : 0;
    if (pasted && (block.size() - 4) % voiceSize != 0)
        fuzzinput::fail("a block of a broken length was pasted");
    const bool inRange = f.before->unchanged([&](int b, int voice) {
        return b == bank && voice >= first && voice < first + count;
    });
    if (!inRange)
        fuzzinput::fail("a paste changed a voice outside its range or a voice's size");
    f.before->retake(bank, first, int(count));
    return 0;
}
