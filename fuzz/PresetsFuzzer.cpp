// A fuzzed preset-voice file read into the voice memory of the shipped voice map: it loads or
// fails with 0, and a file that fails leaves every stored voice as it was.

#include "FuzzInput.h"
#include "VoiceSnapshot.h"

#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/IVoiceMemory.h"
#include "utilities/ScriptedPrompt.h"

#include <memory>

namespace {

struct ShippedVoices {
    NS_Utilities::ScriptedPrompt prompt;
    CMapReaderFactory readers;
    CPrmCtrl voice{nullptr, &readers};
    std::unique_ptr<VoiceSnapshot> before; // every stored voice as the last loaded file left it

    ShippedVoices()
    {
        if (!voice.create(CPrmCtrl::VoiceMap, fuzzinput::dataFolder()) || !voice.voiceMemory())
            fuzzinput::fail("the shipped voice map does not load");
        before = std::make_unique<VoiceSnapshot>(voice.voiceMemory(), VoiceSnapshot::Ends);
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
    const int result = s.voice.voiceMemory()->readPresets(fuzzinput::overwriteFile(data, size));
    fuzzinput::expectResult(result, "preset voices");
    // The stored voices are copied again only after a file changed them: most files fail.
    if (result == 1)
        s.before->retake();
    else if (!s.before->unchanged())
        fuzzinput::fail("a file that failed to load changed the stored voices");
    return 0;
}
