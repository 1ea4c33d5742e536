// The bulk pacer against a real clock: messages are sent every interval from 1 to 50 ms, each
// send taking some work of its own (about 0.2 ms, as a dump message's building and output do).
// Counters: mean_ratio is the mean achieved gap over the configured interval (goal 0.98 to
// 1.05), max_ratio the longest single gap over it.

#include "comm/CBulkPacer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void spin(std::chrono::microseconds work)
{
    const auto until = Clock::now() + work;
    while (Clock::now() < until) {
    }
}

void BM_PacedSends(benchmark::State& state)
{
    const int intervalMs = static_cast<int>(state.range(0));
    const int messages = std::max(10, 1000 / intervalMs);
    double meanRatio = 0;
    double maxRatio = 0;
    for (auto _ : state) {
        std::vector<Clock::time_point> sent;
        sent.reserve(size_t(messages));
        auto tick = [&] {
            sent.push_back(Clock::now());
            spin(std::chrono::microseconds(200));
            return int(sent.size()) < messages;
        };
        CBulkPacer pacer(tick);
        pacer.run(intervalMs);
        const double interval = intervalMs * 1000.0;
        double longest = 0;
        for (size_t i = 1; i < sent.size(); ++i)
            longest = std::max(longest, double(std::chrono::duration_cast<std::chrono::microseconds>(sent[i] - sent[i - 1]).count()));
        const double total = double(std::chrono::duration_cast<std::chrono::microseconds>(sent.back() - sent.front()).count());
        meanRatio = total / double(sent.size() - 1) / interval;
        maxRatio = longest / interval;
    }
    state.counters["mean_ratio"] = meanRatio;
    state.counters["max_ratio"] = maxRatio;
}
BENCHMARK(BM_PacedSends)->ArgName("interval_ms")->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Arg(20)->Arg(50)
    ->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
