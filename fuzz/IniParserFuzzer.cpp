// A fuzzed definition file parsed, then read the way the readers read: every section header and
// key the file itself names is looked up, also past its occurrences and into buffers too short
// for it, and its value split into tokens.

#include "FuzzInput.h"

#include "model/CIniFileData.h"
#include "model/CIniFileJob.h"

#include <QList>

namespace {

void readValue(CIniFileJob& job, const QByteArray& key)
{
    char value[CIniFileJob::ValueBufferSize];
    char tiny[3];
    int number = 0;
    QString text;
    job.getString(key.constData(), tiny, sizeof tiny, 1);
    job.getString(key.constData(), &text, -2);
    job.getInt(key.constData(), &number);
    if (!job.getString(key.constData(), value, sizeof value))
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

    const QList<QByteArray> lines =
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\n');
    QByteArray previous;
    for (const QByteArray& line : lines) {
        if (line.startsWith('[')) {
            const qsizetype end = line.indexOf(']');
            const QByteArray name = line.mid(1, end < 0 ? -1 : end - 1);
            job.setSection(name.constData(), previous.constData());
            job.setSection(name.constData());
            previous = name;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals >= 0)
            readValue(job, line.left(equals));
    }
    return 0;
}
