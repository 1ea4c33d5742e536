// Checking and storing a whole multi dump as the device sends it (header, 23 data messages,
// footer), against the time the same bytes take on a MIDI cable (31250 baud, 10 bits a byte).
// The counter "wire_per_cpu" is how many times faster than the wire the engine is; the goal is
// 10000 or more.

#include "BulkMapDouble.h"

#include "devicesim/DefinitionProfile.h"
#include "model/CDataFolder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

QString shipped(const QString& relative)
{
    return CDataFolder::resolve(CDataFolder::moduleFolder() + "/TZEDITOR/CALYX-VELAZN/" + relative);
}

void BM_ReceiveMultiDump(benchmark::State& state)
{
    const QString multiMap = shipped("MECALYX-VELAZN.tpm");
    devicesim::SimulatedDevice device(
        devicesim::loadDefinitionProfile(multiMap, shipped("CALYX-VELAZN(Voice)/VECALYX-VELAZN.tpm")));
    BoundBulk bound(multiMap);
    BulkMapDouble& map = bound.map;
    for (const devicesim::Block& b : device.memory().value(0).blocks)
        map.blocks.append({b.address, QByteArray(b.data.size(), '\0')});
    map.voices = {{map.blocks}};
    map.templates = {0};
    if (bound.bulk.load(multiMap) != 1) {
        state.SkipWithError("the shipped multi map does not load");
        return;
    }

    // What the device sends for the multi request, recorded once.
    std::vector<std::vector<uint8_t>> dump;
    device.setSink([&](const QByteArray& m) { dump.emplace_back(m.begin(), m.end()); });
    const uint8_t request[] = {0xF0, 0x7D, 0x20, 0x5A, 0x0E, 0x7F, 0x00, 0xF7};
    device.receive(request, sizeof request);
    device.pump();
    size_t wireBytes = 0;
    for (const auto& m : dump)
        wireBytes += m.size();

    for (auto _ : state) {
        bound.bulk.requestMultiBulk(-1);
        for (const auto& m : dump)
            bound.bulk.receive(m.data(), static_cast<int>(m.size()));
        if (bound.bulk.engineState() != CBulk::Idle) {
            state.SkipWithError("the dump was not taken");
            return;
        }
    }
    const double wireSeconds = double(wireBytes) * 10.0 / 31250.0;
    state.counters["wire_ms"] = wireSeconds * 1000.0;
    state.counters["wire_per_cpu"] = benchmark::Counter(wireSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_ReceiveMultiDump);
