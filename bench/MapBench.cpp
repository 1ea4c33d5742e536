// The parameter maps against the shipped definition set:
// (a) one parameter write through CSynthMemory::setValue until its parameter change reaches the
//     port object, beside the time that message takes on a MIDI cable (31250 baud, 10 bits a
//     byte); the goal is at most 1/1000 of the wire time;
// (b) building both maps from the shipped files (their parse cached after the first round),
//     beside parsing every file of the set alone.
// The maps use the shipped readers, so (a) includes the control-surface manager's notice.

#include "model/CDataFolder.h"
#include "model/CIniFileData.h"
#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"

#include "utilities/ScriptedPrompt.h"

#include "FakeMemAPIServer.h"
#include "OwnerMapDouble.h"

#include <QDirIterator>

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

// Every file of the shipped definition set (map files, boards and their voice lists, the surface
// file, parts.ini).
QStringList definitionFiles()
{
    QStringList files;
    QDirIterator it(CDataFolder::resolve(CDataFolder::moduleFolder() + "/TZEDITOR"), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

void BM_SetValueToPort(benchmark::State& state)
{
    NS_Utilities::ScriptedPrompt prompt;
    FakeMemAPIServer server;
    CMapReaderFactory readers;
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
    CMapReaderFactory readers;
    for (auto _ : state) {
        CSynthMemory memory(&server, &readers);
        benchmark::DoNotOptimize(memory.multiMap());
        if (!memory.multiMap() || !memory.voiceMap()) {
            state.SkipWithError("the shipped definition set did not load");
            return;
        }
    }
}
BENCHMARK(BM_BuildBothMaps)->Unit(benchmark::kMillisecond);

void BM_ParseDefinitionSet(benchmark::State& state)
{
    const QStringList files = definitionFiles();
    for (auto _ : state) {
        for (const QString& file : files) {
            CIniFileData data(file);
            if (!data.isParsed()) {
                state.SkipWithError("a definition file could not be read");
                return;
            }
        }
    }
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ParseDefinitionSet)->Unit(benchmark::kMillisecond);

} // namespace
