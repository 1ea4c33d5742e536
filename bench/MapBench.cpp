// The parameter maps against the shipped definition set:
// (a) one parameter write through CSynthMemory::setValue until its messages reach the port
//     object, beside the time those messages take on a MIDI cable (31250 baud, 10 bits a byte);
//     the goal is at most 1/1000 of the wire time for every kind of parameter: a plain one, one
//     whose value redefines linked parameters, and one the control surface shows;
// (b) building both maps from the shipped files (their parse cached after the first round),
//     beside parsing every file of the set alone;
// (c) storing a voice into a user bank of 128 voices under a name another voice has, as a paste
//     of a copied voice does: the bank's names are checked and a unique one is chosen.
// The maps use the shipped readers, so (a) includes the control-surface manager's notice.

#include "model/CDataFolder.h"
#include "model/CIniFileData.h"
#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/IVoiceMemory.h"

#include "utilities/ScriptedPrompt.h"

#include "FakeMemAPIServer.h"
#include "OwnerMapDouble.h"

#include <QDirIterator>

#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr double kWireMicrosecondsPerByte = 10.0 * 1e6 / 31250.0;

class CountingPort : public RecordingPort {
public:
    bool outputData(int length, const void*) override
    {
        ++messages;
        bytes += length;
        return true;
    }
    long messages = 0;
    long bytes = 0;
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

// The kinds of parameter written, each written with two values in turn.
struct WrittenParameter {
    const char* kind;
    int hi, mid, lo;
    int values[2];
};
const WrittenParameter kWritten[] = {
    {"plain (a part's level)", 0x37, 0x02, 0x0D, {0x40, 0x41}},
    {"linked (the reverb type, which redefines the reverb's parameters)", 0x36, 0x01, 0x00, {3, 4}},
    {"on the surface (a part's pan, shown in the mixer window)", 0x37, 0x01, 0x0E, {0x30, 0x50}},
};

void BM_SetValueToPort(benchmark::State& state)
{
    const WrittenParameter& written = kWritten[state.range(0)];
    state.SetLabel(written.kind);
    NS_Utilities::ScriptedPrompt prompt;
    FakeMemAPIServer server;
    CMapReaderFactory readers;
    CSynthMemory memory(&server, &readers);
    if (!memory.multiMap() || !memory.voiceMap()) {
        state.SkipWithError("the shipped definition set did not load");
        return;
    }
    CountingPort device;
    CountingPort surface;
    memory.multiMap()->setOutPort(&device, 0);
    memory.multiMap()->setOutPort(&surface, 1);
    int turn = 0;
    for (auto _ : state) {
        memory.setValue(written.hi, written.mid, written.lo, written.values[turn], 0);
        turn ^= 1;
    }
    const double writes = static_cast<double>(state.iterations());
    if (device.messages < state.iterations()) {
        state.SkipWithError("not every write reached the port");
        return;
    }
    if (memory.getValue(written.hi, written.mid, written.lo) != written.values[turn ^ 1]) {
        state.SkipWithError("the last value was not stored");
        return;
    }
    state.counters["messages"] = double(device.messages) / writes;
    state.counters["surface_messages"] = double(surface.messages) / writes;
    state.counters["wire_us"] = double(device.bytes) / writes * kWireMicrosecondsPerByte;
    state.counters["wire_per_cpu"] =
        benchmark::Counter(double(device.bytes) / writes * kWireMicrosecondsPerByte * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SetValueToPort)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2);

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

void BM_StoreVoiceWithTakenName(benchmark::State& state)
{
    NS_Utilities::ScriptedPrompt prompt;
    FakeMemAPIServer server;
    CMapReaderFactory readers;
    CSynthMemory memory(&server, &readers);
    IVoiceMemory* voices = memory.voiceMap() ? memory.voiceMap()->voiceMemory() : nullptr;
    int size = 0;
    const unsigned char* first = voices ? voices->getVoiceData(0, 0, &size) : nullptr;
    if (!first) {
        state.SkipWithError("the shipped voice map did not load");
        return;
    }
    const std::vector<unsigned char> copied(first, first + size);
    for (auto _ : state)
        voices->setVoiceData(0, copied.data(), size, 0, 1);
    if (voices->voiceName(0, 1) == voices->voiceName(0, 0)) {
        state.SkipWithError("the stored voice kept a name the bank has");
        return;
    }
}
BENCHMARK(BM_StoreVoiceWithTakenName)->Unit(benchmark::kMicrosecond);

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
