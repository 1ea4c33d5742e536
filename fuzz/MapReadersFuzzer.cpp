// A fuzzed definition file loaded as a parameter map (the multi map, or the voice map when built
// with VELA_FUZZ_VOICE_MAP) with the shipped readers: it loads or fails with 0. A map that loads
// is then read back entry by entry, as the editor's windows and the memory API read it.

#include "FuzzInput.h"

#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "utilities/ScriptedPrompt.h"

#include <QFileInfo>

#include <cstdio>
#include <vector>

namespace {

#ifdef VELA_FUZZ_VOICE_MAP
constexpr int kKind = CPrmCtrl::VoiceMap;
const QString kFile = QStringLiteral("TZEditor/CALYX-VELAZN/CALYX-VELAZN(Voice)/VECALYX-VELAZN.tpm");
#else
constexpr int kKind = CPrmCtrl::MultiMap;
const QString kFile = QStringLiteral("TZEDITOR/CALYX-VELAZN/MECALYX-VELAZN.tpm");
#endif

// Every entry of every block, through the calls the memory API makes.
void readBack(CPrmCtrl& map)
{
    for (int b = 0; b < map.getBlockCount(); ++b) {
        const int count = map.getBlockAddressCount(b);
        for (int e = 0; e < count && e < 4096; ++e) {
            uchar address[3] = {};
            if (!map.getEntryAddress(b, e, address))
                continue;
            PRM_INFO info;
            if (!map.getParamInfo(0, address, &info))
                continue;
            std::vector<uchar> value(info.size + 1u);
            map.copyParamData(0, address, value.data());
            QString text;
            map.getValueText(0, address, value.data(), &text);
            map.toEditorValue(0, address, value.data());
            map.toDeviceValue(0, address, value.data());
            map.getMinValue(0, address, value.data());
            map.getMaxValue(0, address, value.data());
            map.getParamBytesAt(0, address, value.data(), -1);
            QByteArray next;
            map.getParamAddressAt(0, address, 1, &next);
        }
    }
    for (int bank = 0; bank < map.getVoiceBankCount(); ++bank) {
        int size = 0;
        map.getVoiceData(bank, 0, &size);
        map.getLibHeaderText(0, bank, 0, 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzinput::ensureApplication();
    // The multi map starts the control surface, whose missing file is reported in a box.
    NS_Utilities::ScriptedPrompt prompt;
    const QString path = fuzzinput::writeFile(data, size, kFile);

    {
        CMapReaderFactory readers;
        CPrmCtrl map(nullptr, &readers);
        const QString dataFolder = path.left(path.size() - kFile.size() - 1);
        const int result = map.create(kKind, dataFolder);
        fuzzinput::expectResult(result, "map");
        // Shows whether a seed loads whole; corpus makers use it.
        if (qEnvironmentVariableIsSet("VELA_FUZZ_VERBOSE"))
            std::fprintf(stderr, "map %s, %d boxes\n", result ? "loaded" : "failed", int(prompt.shown().size()));
        if (result == 1)
            readBack(map);
    }
    fuzzinput::forgetInputFiles();
    return 0;
}
