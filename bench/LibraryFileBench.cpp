// Documents and converters against plain byte moves:
// (a) saving and opening a ".prx" of the shipped maps through the memory object, beside writing and
//     reading the same bytes with QFile; the goal is at most 3 times each;
// (b) each converter of older files, beside a memcpy of its output size.

#include "FileServer.h"
#include "files/CCalyxFileConverter.h"
#include "files/CPRWToPRXConverter.h"
#include "files/CVCUToVCWConverter.h"
#include "files/CVCVToVCWConverter.h"
#include "files/CVCWToVCXConverter.h"
#include "model/CDataFolder.h"
#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "utilities/ScriptedPrompt.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// The document benchmarks share one lazily built editor, made before a timing loop starts, and all
// use the same path in its temporary folder. Those that need an existing document save it first,
// so each can run alone under a filter. The converter benchmarks fill a patterned source once,
// convert it repeatedly into one buffer and count output bytes, which makes their rates comparable
// with the plain copy. In the editor, declaration order matters: memory takes the addresses of the
// server and readers above it, and path is built from folder.
struct Editor {
    NS_Utilities::ScriptedPrompt prompt;
    FileServer server;
    CMapReaderFactory readers;
    CSynthMemory memory{&server, &readers, CDataFolder::moduleFolder()};
    QTemporaryDir folder;
    QString path = folder.path() + "/song.prx";
};

Editor& editor()
{
    static Editor e;
    return e;
}

void BM_DocumentSave(benchmark::State& state)
{
    Editor& e = editor();
    for (auto _ : state)
        benchmark::DoNotOptimize(e.memory.fileSave(e.path));
    // The size is read after the loop, when the rounds have written the file; each round counts as
    // one whole document.
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(e.path).size());
}
BENCHMARK(BM_DocumentSave)->Unit(benchmark::kMillisecond);

void BM_DocumentOpen(benchmark::State& state)
{
    Editor& e = editor();
    e.memory.fileSave(e.path);
    for (auto _ : state)
        benchmark::DoNotOptimize(e.memory.fileOpen(e.path));
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(e.path).size());
}
BENCHMARK(BM_DocumentOpen)->Unit(benchmark::kMillisecond);

// The document's read alone, without the memory's refresh after a load (edit buffer, linked
// parameters, control surface), through a library file as the server makes it.
void BM_DocumentFileOpen(benchmark::State& state)
{
    Editor& e = editor();
    e.memory.fileSave(e.path);
    for (auto _ : state)
        benchmark::DoNotOptimize(CLibraryFile(e.memory.multiMap(), e.path, e.server.layouts).open());
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(e.path).size());
}
BENCHMARK(BM_DocumentFileOpen)->Unit(benchmark::kMillisecond);

void BM_QFileWriteDocumentBytes(benchmark::State& state)
{
    Editor& e = editor();
    e.memory.fileSave(e.path);
    QFile saved(e.path);
    saved.open(QIODevice::ReadOnly);
    const QByteArray bytes = saved.readAll();
    // A separate name keeps the raw writes off the document that the other benchmarks open.
    const QString copy = e.path + ".copy";
    for (auto _ : state) {
        // Scoped to the round: the destructor closes the file, so flushing QFile's buffer is part
        // of the measured time.
        QFile file(copy);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        benchmark::DoNotOptimize(file.write(bytes));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_QFileWriteDocumentBytes)->Unit(benchmark::kMillisecond);

void BM_QFileReadDocumentBytes(benchmark::State& state)
{
    Editor& e = editor();
    e.memory.fileSave(e.path);
    for (auto _ : state) {
        QFile file(e.path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(e.path).size());
}
BENCHMARK(BM_QFileReadDocumentBytes)->Unit(benchmark::kMillisecond);

struct Conversion {
    // Not owned; points to one of the function-local statics in conversion().
    CCalyxFileConverter* converter;
    std::vector<uchar> source;
    // Output size in bytes, used both for the buffer and for the reported rate.
    int target;
};

// Fills the buffer with a repeating 3 to 11 (index 8 gives 11, index 9 gives 3 again), then lays
// the header over its start. The header must have headerSize readable bytes and fit within size; a
// headerSize of 0 leaves the pattern whole.
std::vector<uchar> source(int size, const char* header, int headerSize)
{
    std::vector<uchar> bytes(size_t(size), 0);
    for (int i = 0; i < size; ++i)
        bytes[size_t(i)] = uchar(3 + i % 9);
    std::memcpy(bytes.data(), header, size_t(headerSize));
    return bytes;
}

Conversion conversion(int which)
{
    static CPRWToPRXConverter prw;
    static CVCWToVCXConverter vcw;
    static CVCUToVCWConverter vcu;
    static CVCVToVCWConverter vcv;
    char vcuHeader[128];
    // The order counts, as each step overwrites part of the one before: bytes 0 to 24 end up as
    // text, 25 to 31 as blanks, 48 to 51 as the second tag, and the rest stay 0xFF. The 25 leaves
    // out the literal's terminating zero.
    std::memset(vcuHeader, 0xFF, sizeof vcuHeader);
    std::memset(vcuHeader, ' ', 32);
    std::memcpy(vcuHeader, "Z4417 TMB EDITORVer 01.00", 25);
    std::memcpy(vcuHeader + 48, "ZBKF", 4);
    // Each case pairs an input size with its output size. Cases 0 and 1 both grow by 28800 bytes,
    // for example 524676 to 553476.
    switch (which) {
    case 0:
        return {&prw, source(524676, "", 0), 553476};
    case 1:
        return {&vcw, source(522624, "", 0), 551424};
    case 2:
        return {&vcu, source(284544, vcuHeader, 128), 522624};
    default:
        // The text has 15 characters, so 16 copies its terminating zero too.
        return {&vcv, source(409088, "Z5539 TMB V1.00", 16), 522624};
    }
}

// The document converter chains through the voice-library converter of the registry.
void BM_Convert(benchmark::State& state)
{
    CCalyxFileConverter::registerAll();
    Conversion c = conversion(int(state.range(0)));
    // Allocated once outside the loop, so the rounds time conversion and not allocation.
    std::vector<uchar> target(size_t(c.target));
    for (auto _ : state) {
        if (!c.converter->convert(c.source.data(), int(c.source.size()), target.data(), c.target))
            state.SkipWithError("refused");
        benchmark::DoNotOptimize(target.data());
    }
    // The output size tells the two groups apart: 522624 belongs to cases 2 and 3, the other sizes
    // to cases 0 and 1.
    state.SetLabel(c.target == 522624 ? "older to previous" : "previous to current");
    state.SetBytesProcessed(int64_t(state.iterations()) * c.target);
}
// Both ends are included, giving one run for each case of conversion().
BENCHMARK(BM_Convert)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOfOutputSize(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    std::vector<uchar> from(size, 7), to(size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
        // Makes the compiler treat the copied bytes as observed, so it can't drop the repeated,
        // identical copies.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
// Three sizes cover four conversions, since the last two share the output size 522624.
BENCHMARK(BM_MemcpyOfOutputSize)->Arg(553476)->Arg(551424)->Arg(522624)->Unit(benchmark::kMicrosecond);

} // namespace
