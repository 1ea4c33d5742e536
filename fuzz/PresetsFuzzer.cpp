// A fuzzed preset-voice file read into the voice memory of the shipped voice map: it loads or
// fails with 0, and a file that fails leaves every stored voice as it was.

#include "FuzzInput.h"

#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/IVoiceMemory.h"
#include "utilities/ScriptedPrompt.h"

#include <QFile>

namespace {

struct ShippedVoices {
    NS_Utilities::ScriptedPrompt prompt;
    CMapReaderFactory readers;
    CPrmCtrl voice{nullptr, &readers};
    QString path;
    QByteArray before; // the stored voices as a preset file, refreshed after every load

    ShippedVoices()
    {
        if (!voice.create(CPrmCtrl::VoiceMap, fuzzinput::dataFolder()) || !voice.voiceMemory())
            fuzzinput::fail("the shipped voice map does not load");
        path = fuzzinput::freshFolder() + "/stored";
        before = stored();
    }

    QByteArray stored() const
    {
        if (!voice.voiceMemory()->writePresets(path))
            fuzzinput::fail("the preset voices cannot be written");
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    const QByteArray now = s.stored();
    if (result == 0 && now != s.before)
        fuzzinput::fail("a file that failed to load changed the stored voices");
    s.before = now;
    return 0;
}
