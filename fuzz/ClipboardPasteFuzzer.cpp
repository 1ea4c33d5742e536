// A voice block of any bytes pasted into the shipped voice library, as a paste from another
// program's clipboard would be: a refused block changes nothing, an accepted one changes only the
// voices of the target bank from the first voice on, as many as the block holds.
//
// Input: byte 0 the target bank (past the last bank: a bank that does not exist), byte 1 the first
// voice, the rest the block.

#include "FuzzInput.h"

#include "CalyxIMemAPI.h"
#include "CalyxIMemAPIQObject.h"
#include "CalyxMemAPIFactory.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/IVoiceMemory.h"
#include "utilities/ScriptedPrompt.h"

#include <vector>

namespace {

struct Fixture {
    NS_Utilities::ScriptedPrompt prompt;
    CalyxIMemAPI* server = nullptr;

    Fixture()
    {
        IUnknown* factory = MemAPI_Factory();
        void* out = nullptr;
        factory->QueryInterface(IID_IMemAPI, &out);
        factory->Release();
        server = static_cast<CalyxIMemAPI*>(static_cast<IMemAPI*>(out));
        if (!server || !server->memory() || !server->memory()->voiceMap())
            fuzzinput::fail("the shipped maps do not load");
    }

    IVoiceMemory* voices() const { return server->memory()->voiceMap()->voiceMemory(); }

    std::vector<QByteArray> bank(int bank) const
    {
        std::vector<QByteArray> stored;
        for (int voice = 0; voice < voices()->bankVoiceCount(bank); ++voice) {
            int size = 0;
            const unsigned char* data = voices()->getVoiceData(short(bank), short(voice), &size);
            stored.emplace_back(reinterpret_cast<const char*>(data), data ? size : 0);
        }
        return stored;
    }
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

    std::vector<std::vector<QByteArray>> before;
    for (int b = 0; b < banks; ++b)
        before.push_back(f.bank(b));
    const bool pasted = f.server->facade()->pasteVoiceBlock(bank, first, block);
    const int voiceSize = bank < banks ? f.voices()->bankVoiceSize(bank) : 0;
    const qsizetype count = pasted ? (block.size() - 4) / voiceSize : 0;
    if (pasted && (block.size() - 4) % voiceSize != 0)
        fuzzinput::fail("a block of a broken length was pasted");
    for (int b = 0; b < banks; ++b) {
        const std::vector<QByteArray> after = f.bank(b);
        for (size_t voice = 0; voice < after.size(); ++voice) {
            const bool target = b == bank && qsizetype(voice) >= first && qsizetype(voice) < first + count;
            if (after[voice].size() != before[size_t(b)][voice].size())
                fuzzinput::fail("a paste changed a voice's size");
            if (!target && after[voice] != before[size_t(b)][voice])
                fuzzinput::fail("a paste changed a voice outside its range");
        }
    }
    return 0;
}
