// Joining and delivering a 64 KiB bulk stream that arrives in chunks of a few bytes, as a slow
// driver hands it over. The "wire" counter is the throughput as a multiple of the MIDI 1.0 wire
// rate (31250 baud, 10 bits a byte: 3125 bytes/s).

#include "ChunkTransport.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

constexpr double kWireBytesPerSecond = 3125.0;
constexpr std::size_t kStreamSize = 64 * 1024;

// Counts what the joiner delivers, so that nothing is optimised away.
class CountingObserver : public TMIDIReaderRefConInterface {
public:
    int read(int length, const void*, bool, bool) override
    {
        ++messages;
        bytes += std::size_t(length);
        return length;
    }
    std::size_t messages = 0;
    std::size_t bytes = 0;
};

// A bulk dump as a device sends it: system-exclusive messages of `messageSize` bytes back to back.
std::vector<unsigned char> bulkStream(std::size_t messageSize)
{
    std::vector<unsigned char> stream;
    stream.reserve(kStreamSize);
    while (stream.size() + messageSize <= kStreamSize) {
        stream.push_back(0xF0);
        for (std::size_t i = 2; i < messageSize; ++i)
            stream.push_back(static_cast<unsigned char>(i & 0x7F));
        stream.push_back(0xF7);
    }
    return stream;
}

void JoinBulkStream(benchmark::State& state)
{
    const auto chunkSize = static_cast<std::size_t>(state.range(0));
    const auto messageSize = static_cast<std::size_t>(state.range(1));
    const std::vector<unsigned char> stream = bulkStream(messageSize);
    CountingObserver observer;
    auto* transport = new ChunkTransport;
    transport->registerMIDIobserver(&observer);
    for (auto _ : state) {
        for (std::size_t at = 0; at < stream.size(); at += chunkSize)
            transport->feed(stream.data() + at, int(std::min(chunkSize, stream.size() - at)));
    }
    benchmark::DoNotOptimize(observer.bytes);
    transport->Release();
    const auto iterations = static_cast<std::size_t>(state.iterations());
    if (observer.bytes != stream.size() * iterations)
        state.SkipWithError("the joiner lost bytes");
    else if (observer.messages != stream.size() / messageSize * iterations)
        state.SkipWithError("the joiner split or glued messages");
    const double bytes = double(stream.size()) * double(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["messages"] = benchmark::Counter(double(observer.messages), benchmark::Counter::kIsRate);
    state.counters["wire"] = benchmark::Counter(bytes / kWireBytesPerSecond, benchmark::Counter::kIsRate);
}

// Chunks of 1, 3 and 8 bytes; messages of 256 bytes (a typical dump block) and one message of
// the whole 64 KiB; chunks of 1000 bytes hold the end of one 256-byte message and the start of
// the next.
BENCHMARK(JoinBulkStream)->ArgsProduct({{1, 3, 8, 1000}, {256, 64 * 1024}});

} // namespace
