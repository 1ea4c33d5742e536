// Parsing a generated definition file of about 1 MiB and reading every key, through the
// definition-file parser (CIniFileData with a CIniFileJob) and through QSettings in IniFormat,
// side by side on the same content. The parsed-file cache is bypassed on our side, and QSettings
// is made to read the file again in every round by moving its modification time, so that both
// sides parse each round.

#include "model/CIniFileData.h"
#include "model/CIniFileJob.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// With seven settings and 24 rows in each section, one full read looks up 1000 * 31 = 31000 keys.
constexpr int kSections = 1000;
constexpr int kRowsPerSection = 24;

// Holds the generated file together with the names needed to read it back. The temporary folder
// goes when this object is destroyed, so the object has to live as long as anything reads the
// path.
struct Definition
{
    QTemporaryDir folder;
    QString path;
    std::vector<std::string> sections;
    std::vector<std::string> keys; // the same keys in every section
    qint64 bytes = 0;
};

// Block sections as the map files have them: a few settings and parameter rows.
const Definition& definition()
{
    // Generated on the first call and then shared by the benchmarks. They call this before their
    // loops, so the generation is not timed.
    static Definition d = [] {
        Definition def;
        def.path = def.folder.path() + "/generated.tpm";
        // These names must match the settings written into each section below, or the lookups
        // would miss them.
        def.keys = {"MemSize", "midi", "adrsInfoSize", "info0", "Name", "BlkPrmSize", "size"};
        for (int r = 0; r < kRowsPerSection; ++r)
            def.keys.push_back(std::to_string(r));
        std::string text;
        for (int s = 0; s < kSections; ++s) {
            const std::string name = "block" + std::to_string(s);
            def.sections.push_back(name);
            text += "[" + name + "]\n";
            text += "MemSize=512\nmidi=0\nadrsInfoSize=1\ninfo0=370000,370F7F,000000,000F00,32\n";
            text += "Name=" + name + "\nBlkPrmSize=24\nsize=24\n";
            // Row 5 becomes "5=370015,0,5,1,00,7F,40,0,0,-1,Parameter5". Starting at 10 keeps the
            // last two digits of the first field at two places, from 10 to 33.
            for (int r = 0; r < kRowsPerSection; ++r)
                text += std::to_string(r) + "=3700" + std::to_string(10 + r) + ",0," + std::to_string(r)
                    + ",1,00,7F,40,0,0,-1,Parameter" + std::to_string(r) + "\n";
        }
        // Closed when the lambda ends, so the text is written out before a benchmark opens the
        // file.
        QFile file(def.path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.data(), qint64(text.size()));
        def.bytes = qint64(text.size());
        return def;
    }();
    return d;
}

// Adds up what getString returns, one call for each section and key, reusing a single buffer. The
// sum gives the caller a result that depends on every lookup.
std::size_t readAll(CIniFileJob& job, const Definition& def)
{
    char value[CIniFileJob::ValueBufferSize];
    std::size_t found = 0;
    for (const std::string& section : def.sections) {
        job.setSection(section.c_str());
        for (const std::string& key : def.keys)
            found += std::size_t(job.getString(key.c_str(), value, sizeof value));
    }
    return found;
}

// Counts the keys that have a value; a missing key gives an invalid QVariant and adds nothing.
std::size_t readAll(QSettings& settings, const std::vector<QString>& sections,
                    const std::vector<QString>& keys)
{
    std::size_t found = 0;
    for (const QString& section : sections) {
        settings.beginGroup(section);
        for (const QString& key : keys)
            found += settings.value(key).isValid() ? 1 : 0;
        // Must pair with beginGroup, because groups nest: without it the second section would be
        // looked up as "block0/block1".
        settings.endGroup();
    }
    return found;
}

// Lets the QSettings benchmarks convert the names before their loops, so that the conversion is
// not measured.
std::vector<QString> toQStrings(const std::vector<std::string>& texts)
{
    std::vector<QString> out;
    for (const std::string& t : texts)
        out.push_back(QString::fromStdString(t));
    return out;
}

void setCounters(benchmark::State& state, const Definition& def, std::size_t found)
{
    // The rate is based on the full file size for each round, also in the benchmarks that parse
    // only once; there it is a measure for comparison, not bytes really read.
    state.SetBytesProcessed(int64_t(state.iterations()) * def.bytes);
    state.counters["keys"] = double(found);
}

void BM_IniFileJob_ParseAndReadAll(benchmark::State& state)
{
    const Definition& def = definition();
    std::size_t found = 0;
    for (auto _ : state) {
        // Constructed inside the loop so that every round parses the file again.
        const CIniFileData data(def.path);
        CIniFileJob job(&data);
        found = readAll(job, def);
        // Keeps the compiler from dropping the reads, whose result is otherwise used only after
        // the last round.
        benchmark::DoNotOptimize(found);
    }
    setCounters(state, def, found);
}
BENCHMARK(BM_IniFileJob_ParseAndReadAll)->Unit(benchmark::kMillisecond);

void BM_QSettings_ParseAndReadAll(benchmark::State& state)
{
    const Definition& def = definition();
    const std::vector<QString> sections = toQStrings(def.sections);
    const std::vector<QString> keys = toQStrings(def.keys);
    QDateTime stamp = QDateTime::currentDateTime();
    std::size_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A whole second more each round gives a new time even where the file system stores times
        // coarsely.
        stamp = stamp.addSecs(1);
        QFile file(def.path);
        // ReadWrite does not truncate, so the content stays as it is; the file has to be open for
        // setFileTime to work.
        file.open(QIODevice::ReadWrite);
        file.setFileTime(stamp, QFileDevice::FileModificationTime);
        file.close();
        state.ResumeTiming();
        // Created after the clock runs again, so opening and parsing count towards the round.
        QSettings settings(def.path, QSettings::IniFormat);
        found = readAll(settings, sections, keys);
        benchmark::DoNotOptimize(found);
    }
    setCounters(state, def, found);
}
BENCHMARK(BM_QSettings_ParseAndReadAll)->Unit(benchmark::kMillisecond);

void BM_IniFileJob_ReadAll(benchmark::State& state)
{
    const Definition& def = definition();
    // Parsed once, ahead of the loop; each round makes a new job on the same data, so the time is
    // that of the lookups.
    const CIniFileData data(def.path);
    std::size_t found = 0;
    for (auto _ : state) {
        CIniFileJob job(&data);
        found = readAll(job, def);
        benchmark::DoNotOptimize(found);
    }
    setCounters(state, def, found);
}
BENCHMARK(BM_IniFileJob_ReadAll)->Unit(benchmark::kMillisecond);

void BM_QSettings_ReadAll(benchmark::State& state)
{
    const Definition& def = definition();
    const std::vector<QString> sections = toQStrings(def.sections);
    const std::vector<QString> keys = toQStrings(def.keys);
    // One object serves all rounds, the counterpart of the shared data in the benchmark above, and
    // the file's time is left alone.
    QSettings settings(def.path, QSettings::IniFormat);
    std::size_t found = 0;
    for (auto _ : state) {
        found = readAll(settings, sections, keys);
        benchmark::DoNotOptimize(found);
    }
    setCounters(state, def, found);
}
BENCHMARK(BM_QSettings_ReadAll)->Unit(benchmark::kMillisecond);

} // namespace
