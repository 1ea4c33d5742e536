// A fuzzed definition file parsed, then read the way the readers read: every section header and
// key the file itself names is looked up, also past its occurrences and into buffers too short
// for it, and its value split into tokens.

#include "FuzzInput.h"

#include "model/CIniFileData.h"
#include "model/CIniFileJob.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

void readValue(CIniFileJob& job, const char* key)
{
    char value[CIniFileJob::ValueBufferSize];
    char tiny[3];
    int number = 0;
    QString text;
    job.getString(key, tiny, sizeof tiny, 1);
    job.getString(key, &text, -2);
    job.getInt(key, &number);
    if (!job.getString(key, value, sizeof value))
        return;
    char token[CIniFileJob::ValueBufferSize];
    job.getFirstToken(value, CIniFileJob::RowDelimiters, token, sizeof token);
    job.getNextToken(tiny, sizeof tiny);
    job.getNextTokenInt();
    job.getFirstTokenHex(value, CIniFileJob::RowDelimiters);
    job.getNextTokenHex();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Parsed outside the process-wide cache, so no input stays in memory after its run.
    const CIniFileData file(fuzzinput::overwriteFile(data, size));
    if (!file.isParsed())
        fuzzinput::fail("a written file was not parsed");
    CIniFileJob job(&file);

    // Line by line over the input itself: the texts looked up are kept in buffers of the run.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string name, previous, key;
    for (size_t pos = 0; pos <= text.size();) {
        const size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.front() == '[') {
            const size_t close = line.find(']');
            name.assign(line.substr(1, close == std::string_view::npos ? close : close - 1));
            job.setSection(name.c_str(), previous.c_str());
            job.setSection(name.c_str());
            std::swap(previous, name);
            continue;
        }
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            key.assign(line.substr(0, equals));
            readValue(job, key.c_str());
        }
    }
    return 0;
}
