// A fuzzed preset-voice file read into the voice memory of the shipped voice map: it loads or
// fails with 0, and a file that fails leaves every stored voice as it was.

#include "FuzzInput.h"

#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/IVoiceMemory.h"
#include "utilities/ScriptedPrompt.h"

#include <QByteArrayView>
#include <QHashFunctions>


namespace {

struct ShippedVoices {
    NS_Utilities::ScriptedPrompt prompt;
    CMapReaderFactory readers;
    CPrmCtrl voice{nullptr, &readers};
    size_t before = 0; // a hash of every stored voice, bank by bank
    bool changed = false; // a file loaded since `before` was taken

    ShippedVoices()
    {
        if (!voice.create(CPrmCtrl::VoiceMap, fuzzinput::dataFolder()) || !voice.voiceMemory())
            fuzzinput::fail("the shipped voice map does not load");
        before = stored();
    }

    // Hashed rather than copied: the stored voices are some hundred kilobytes.
    size_t stored() const
    {
        IVoiceMemory* memory = voice.voiceMemory();
        size_t hash = 0;
        for (int bank = 0; bank < memory->bankCount(); ++bank) {
            for (int v = 0; v < memory->bankVoiceCount(bank); ++v) {
                int size = 0;
                if (const unsigned char* data = memory->getVoiceData(static_cast<short>(bank), static_cast<short>(v), &size))
                    hash = qHashMulti(hash, QByteArrayView(data, size));
            }
        }
        return hash;
    }
};

ShippedVoices& shipped()
{
    fuzzinput::ensureApplication();
    static ShippedVoices voices;
    return voices;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShippedVoices& s = shipped();
    // The stored voices are taken again only after a file changed them: most files fail.
    if (s.changed) {
        s.before = s.stored();
        s.changed = false;
    }
    const int result = s.voice.voiceMemory()->readPresets(fuzzinput::overwriteFile(data, size));
    fuzzinput::expectResult(result, "preset voices");
    if (result == 1) {
        s.changed = true;
        return 0;
    }
    if (s.stored() != s.before)
        fuzzinput::fail("a file that failed to load changed the stored voices");
    return 0;
}
