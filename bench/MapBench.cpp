// The parameter maps against the shipped definition set:
// (a) one parameter write through CSynthMemory::setValue until its parameter change reaches the
//     port object, beside the time that message takes on a MIDI cable (31250 baud, 10 bits a
//     byte); the goal is at most 1/1000 of the wire time;
// (b) building both maps from the shipped files (their parse cached after the first round),
//     beside parsing the same two files alone.
// The readers that the maps do not own themselves here (voice memory, bulk engine, boards,
// surface) are the test stand-ins, so (a) measures the map, the block model and the builder.

#include "model/CDataFolder.h"
#include "model/CIniFileData.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"

#include "utilities/ScriptedPrompt.h"

#include "FakeMemAPIServer.h"
#include "MapFixture.h"
#include "OwnerMapDouble.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kWireMicrosecondsPerByte = 10.0 * 1e6 / 31250.0;

class CountingPort : public RecordingPort {
public:
    bool outputData(int length, const void*) override
    {
        ++messages;
        lastLength = length;
        return true;
    }
    long messages = 0;
    int lastLength = 0;
};

QString multiFile()
{
    return CDataFolder::resolve(CDataFolder::moduleFolder() + "/TZEDITOR/CALYX-VELAZN/MECALYX-VELAZN.tpm");
}

QString voiceFile()
{
    return CDataFolder::resolve(CDataFolder::moduleFolder()
                                + "/TZEditor/CALYX-VELAZN/CALYX-VELAZN(Voice)/VECALYX-VELAZN.tpm");
}

void BM_SetValueToPort(benchmark::State& state)
{
    NS_Utilities::ScriptedPrompt prompt;
    FakeMemAPIServer server;
    mapfixture::FakeMapReaders readers;
    CSynthMemory memory(&server, &readers);
    if (!memory.multiMap() || !memory.voiceMap()) {
        state.SkipWithError("the shipped definition set did not load");
        return;
    }
    CountingPort port;
    memory.multiMap()->setOutPort(&port, 0);
    int value = 0;
    for (auto _ : state) {
        memory.setValue(0x37, 0x02, 0x0D, value, 0); // part 3's level
        value = (value + 1) & 0x7F;
    }
    if (port.messages != static_cast<long>(state.iterations())) {
        state.SkipWithError("not every write reached the port");
        return;
    }
    state.counters["message_bytes"] = port.lastLength;
    state.counters["wire_us"] = port.lastLength * kWireMicrosecondsPerByte;
}
BENCHMARK(BM_SetValueToPort);

void BM_BuildBothMaps(benchmark::State& state)
{
    NS_Utilities::ScriptedPrompt prompt;
    FakeMemAPIServer server;
    mapfixture::FakeMapReaders readers;
    for (auto _ : state) {
        CSynthMemory memory(&server, &readers);
        benchmark::DoNotOptimize(memory.multiMap());
        if (!memory.multiMap() || !memory.voiceMap()) {
            state.SkipWithError("the shipped definition set did not load");
            return;
        }
        readers.voiceMemories.clear();
        readers.bulks.clear();
        readers.remotes.clear();
    }
}
BENCHMARK(BM_BuildBothMaps)->Unit(benchmark::kMillisecond);

void BM_ParseBothFiles(benchmark::State& state)
{
    for (auto _ : state) {
        CIniFileData multi(multiFile());
        CIniFileData voice(voiceFile());
        if (!multi.isParsed() || !voice.isParsed()) {
            state.SkipWithError("the shipped definition set is missing");
            return;
        }
    }
}
BENCHMARK(BM_ParseBothFiles)->Unit(benchmark::kMillisecond);

} // namespace
