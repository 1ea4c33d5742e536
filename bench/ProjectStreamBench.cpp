// The project stream the host keeps in its project, saved and loaded by the memory-API server
// on the shipped maps, beside writing and reading the same number of bytes through
// QDataStream::writeBytes and readBytes alone. The counter "bytes" is the stream's size; the
// goal is a save and a load of at most 3 times their baseline.

#include "CalyxIMemAPI.h"
#include "CalyxMemAPIFactory.h"
#include "HostDoubles.h"

#include "com/Stream.h"
#include "utilities/ScriptedPrompt.h"

#include <QDataStream>
#include <QIODevice>

#include <benchmark/benchmark.h>

namespace {

// One shared project holds a server set up with filled-in preferences, and its first save fixes
// the byte count used by the baselines. Save and Load then drive that same server through memory
// streams, while the two plain benchmarks move a block of the same length through QDataStream.
// Setup happens on first use, ahead of the timing loops.
class Project {
public:
    Project()
    {
        IUnknown* factory = MemAPI_Factory();
        void* out = nullptr;
        factory->QueryInterface(IID_IMemAPI, &out);
        factory->Release();
        // The void pointer must first go back to IMemAPI, the interface that was asked for; only
        // then can it be cast down to the concrete class.
        server = static_cast<CalyxIMemAPI*>(static_cast<IMemAPI*>(out));
        for (int id : {kPrefInGuid, kPrefOutGuid, kPrefInRGuid, kPrefOutRGuid})
            prefs.values[id] = QUuid::createUuid().toString();
        prefs.values[kPrefConsoleID] = 1;
        prefs.values[kPrefDumpTransmitInterval] = 10;
        prefs.layout = QStringLiteral("layout");
        server->MAPI_setMIDIPort(nullptr, &prefs, 0, nullptr);
        IStream* stream = save();
        // Saving leaves the stream at its end, so the position there is the number of bytes
        // written.
        saved = size_t(position(stream));
        stream->Release();
    }
    ~Project()
    {
        // Runs while prefs is still alive, since members are destroyed only after this body.
        server->MAPI_setMIDIPort(nullptr, nullptr, 0, nullptr);
        server->Release();
    }
    // A copy would release the same server a second time.
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // The caller owns the returned stream and must release it. Any result but S_OK ends the
    // program, so no figure rests on a failed save.
    IStream* save()
    {
        IStream* stream = createMemoryStream();
        if (server->MAPI_saveToStream(stream) != S_OK)
            std::abort();
        return stream;
    }
    static std::uint64_t position(IStream* stream)
    {
        ULARGE_INTEGER at{0};
        // Moving by zero from the current place changes nothing and reports the position.
        stream->Seek({0}, STREAM_SEEK_CUR, &at);
        return at.QuadPart;
    }

    NS_Utilities::ScriptedPrompt prompt;
    PrefsDouble prefs;
    CalyxIMemAPI* server = nullptr;
    size_t saved = 0;
};

Project& project()
{
    static Project p;
    return p;
}

void Save(benchmark::State& state)
{
    Project& p = project();
    for (auto _ : state) {
        // A new stream each round puts its creation and growth in the measured time, just as the
        // write baseline starts from an empty array.
        IStream* stream = p.save();
        benchmark::DoNotOptimize(stream);
        stream->Release();
    }
    state.counters["bytes"] = double(p.saved);
}

void Load(benchmark::State& state)
{
    Project& p = project();
    IStream* stream = p.save();
    for (auto _ : state) {
        // The stream stands at its end after the save and after a load has read it, so each round
        // must rewind.
        stream->Seek({0}, STREAM_SEEK_SET, nullptr);
        if (p.server->MAPI_loadFromStream(stream) != S_OK)
            state.SkipWithError("the saved project does not load");
    }
    stream->Release();
    state.counters["bytes"] = double(p.saved);
}

void WriteBytesAlone(benchmark::State& state)
{
    const QByteArray bytes(qsizetype(project().saved), '\x11');
    for (auto _ : state) {
        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        stream.writeBytes(bytes.constData(), uint(bytes.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(bytes.size());
}

void ReadBytesAlone(benchmark::State& state)
{
    QByteArray written;
    {
        QDataStream stream(&written, QIODevice::WriteOnly);
        const QByteArray bytes(qsizetype(project().saved), '\x11');
        // writeBytes puts a 4-byte length before the data, so this benchmark's counter is 4 above
        // the saved size: 1000 bytes would show as 1004.
        stream.writeBytes(bytes.constData(), uint(bytes.size()));
    }
    for (auto _ : state) {
        QDataStream stream(written);
        char* data = nullptr;
        uint size = 0;
        // Allocates the block with new[] and leaves it to the caller, so the round also times that
        // allocation and the delete[] below.
        stream.readBytes(data, size);
        benchmark::DoNotOptimize(data);
        delete[] data;
    }
    state.counters["bytes"] = double(written.size());
}

BENCHMARK(Save)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteBytesAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(Load)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadBytesAlone)->Unit(benchmark::kMicrosecond);

} // namespace
