// A whole multi dump as the device sends it (header, 23 data messages, footer), against the
// time the same bytes take on a MIDI cable (31250 baud, 10 bits a byte); the counter
// "wire_per_cpu" is how many times faster than the wire the work is (goal: 10000 or more).
// (a) CheckAndStore: the engine's checks and storing, into a map that keeps plain buffers;
// (b) IntoTheShippedMaps: the whole road of the editor, the memory object's MIDI input into the
//     shipped multi map, ending the transfer as the editor does: the multi goes from its stored
//     voice into the edit buffer, and copies, links and surface are refreshed. With argument 1
//     the parts select voices that exist, as a real device's do; with 0 they hold the simulated
//     device's pattern, so every part falls back to the first bank and copies its voice.

#include "BulkMapDouble.h"

#include "devicesim/DefinitionProfile.h"
#include "devicesim/SimulatedDevice.h"
#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/IBulkEngine.h"
#include "utilities/ScriptedPrompt.h"

#include "FakeMemAPIServer.h"
#include "ShippedDevice.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// What the device sends for the multi request, recorded once.
std::vector<std::vector<uint8_t>> multiDump(devicesim::SimulatedDevice& device, size_t* wireBytes)
{
    std::vector<std::vector<uint8_t>> dump;
    device.setSink([&](const QByteArray& m) { dump.emplace_back(m.begin(), m.end()); });
    const uint8_t request[] = {0xF0, 0x7D, 0x20, 0x5A, 0x0E, 0x7F, 0x00, 0xF7};
    device.receive(request, sizeof request);
    device.pump();
    *wireBytes = 0;
    for (const auto& m : dump)
        *wireBytes += m.size();
    return dump;
}

void reportWireTime(benchmark::State& state, size_t wireBytes)
{
    const double wireSeconds = double(wireBytes) * 10.0 / 31250.0;
    state.counters["wire_ms"] = wireSeconds * 1000.0;
    state.counters["wire_per_cpu"] = benchmark::Counter(wireSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CheckAndStore(benchmark::State& state)
{
    const QString multiMap = devicesim::shippedDefinitionFile("MECALYX-VELAZN.tpm");
    devicesim::SimulatedDevice device(devicesim::loadShippedProfile());
    BoundBulk bound(multiMap);
    for (const devicesim::Block& b : device.memory().value(0).blocks)
        bound.map.blocks.append({b.address, QByteArray(b.data.size(), '\0')});
    bound.map.voices = {{bound.map.blocks}};
    bound.map.templates = {0};
    if (bound.bulk.load(multiMap) != 1) {
        state.SkipWithError("the shipped multi map does not load");
        return;
    }
    size_t wireBytes = 0;
    const auto dump = multiDump(device, &wireBytes);
    for (auto _ : state) {
        bound.bulk.requestMultiBulk(-1);
        for (const auto& m : dump)
            bound.bulk.receive(m.data(), static_cast<int>(m.size()));
    }
    if (bound.bulk.engineState() != CBulk::Idle)
        state.SkipWithError("the dump was not taken");
    reportWireTime(state, wireBytes);
}

void BM_IntoTheShippedMaps(benchmark::State& state)
{
    NS_Utilities::ScriptedPrompt prompt;
    FakeMemAPIServer server;
    CMapReaderFactory readers;
    CSynthMemory memory(&server, &readers);
    if (!memory.multiMap() || !memory.multiMap()->bulk()) {
        state.SkipWithError("the shipped maps do not load");
        return;
    }
    IBulkEngine* bulk = memory.multiMap()->bulk();

    devicesim::SimulatedDevice device(devicesim::loadShippedProfile());
    const bool existingVoices = state.range(0) != 0;
    if (existingVoices)
        shipped::selectExistingVoices(device);
    size_t wireBytes = 0;
    const auto dump = multiDump(device, &wireBytes);
    for (auto _ : state) {
        bulk->requestMultiBulk(-1);
        // The host road leaves the F0 off.
        for (const auto& m : dump)
            memory.receiveSysEx(m.data() + 1, static_cast<int>(m.size()) - 1, true);
    }
    // The edit buffer holds what the device sent; parts that fell back hold their new voice.
    for (const devicesim::Block& b : device.memory().value(0).blocks) {
        const bool fellBack = !existingVoices && b.address[0] == 0x37;
        if (!fellBack && shipped::blockBytes(memory.multiMap(), b.address) != b.data) {
            state.SkipWithError("a block was not stored");
            return;
        }
    }
    reportWireTime(state, wireBytes);
}

} // namespace

BENCHMARK(BM_CheckAndStore);
BENCHMARK(BM_IntoTheShippedMaps)->ArgName("existing_voices")->Arg(1)->Arg(0);
