// A fuzzed preset-voice file read into the voice memory of the shipped voice map, its banks cut to
// a few voices (every preset bank is there, and a whole file fits a seed): it loads or fails with
// 0, and a file that fails leaves every voice of the preset banks as it was.

#include "FuzzInput.h"
#include "SmallDataSet.h"
#include "VoiceSnapshot.h"

#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/CTmbMem.h"
#include "model/IVoiceMemory.h"
#include "utilities/ScriptedPrompt.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>

#include <memory>

namespace {

// The banks a preset file holds, as the voice memory writes it: the only voices reading one may
// replace. Comparing the thousands of others after every run would cost most of it.
QList<int> presetBanks(IVoiceMemory* voices)
{
    const QString path = fuzzinput::freshFolder() + QStringLiteral("/presets");
    QFile file(path);
    if (!voices->writePresets(path) || !file.open(QIODevice::ReadOnly))
        fuzzinput::fail("the shipped preset voices cannot be written");
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_3_3);
    QList<int> banks;
    while (!in.atEnd() && in.status() == QDataStream::Ok) {
        qint32 bank = 0, size = 0;
        qint8 count = 0;
        in >> bank >> size >> count;
        banks.append(bank);
        for (int v = 0; v < quint8(count); ++v) {
            quint32 length = 0;
            in >> length;
            in.skipRawData(int(length));
        }
    }
    if (banks.isEmpty() || in.status() != QDataStream::Ok)
        fuzzinput::fail("the shipped preset voices do not read back");
    return banks;
}

struct ShippedVoices {
    NS_Utilities::ScriptedPrompt prompt;
    CMapReaderFactory readers;
    CPrmCtrl voice{nullptr, &readers};
    CTmbMem* memory = nullptr;
    std::unique_ptr<VoiceSnapshot> before; // every stored voice as the last loaded file left it

    ShippedVoices()
    {
        if (!voice.create(CPrmCtrl::VoiceMap, fuzzinput::smallDataSet(QStringLiteral("small-data")))
            || !voice.voiceMemory() || voice.voiceMemory()->bankVoiceCount(0) != fuzzinput::kSmallBankVoices)
            fuzzinput::fail("the small voice map does not load");
        memory = dynamic_cast<CTmbMem*>(voice.voiceMemory());
        if (!memory)
            fuzzinput::fail("the voice map's memory is not the stored voices");
        before = std::make_unique<VoiceSnapshot>(memory, VoiceSnapshot::Ends, presetBanks(memory));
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
    // Read from the bytes in place: writing each input to a file and opening it again cost a
    // third of a run in system calls; the file's own open is the same few lines for every input.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    const int result = s.memory->readPresets(&file);
    fuzzinput::expectResult(result, "preset voices");
    // The stored voices are copied again only after a file changed them: most files fail.
    if (result == 1)
        s.before->retake();
    else if (!s.before->unchanged())
        fuzzinput::fail("a file that failed to load changed the stored voices");
    return 0;
}
