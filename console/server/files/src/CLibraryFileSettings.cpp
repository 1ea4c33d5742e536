/*
 * Reads a library file's layout from an INI definition and checks that the described ranges stay
 * inside the file image. The helpers look up their keys in the section that setSection chose last,
 * so the order of the calls decides what they find. A container format ends the reading after the
 * general section. read checks presence and entry counts, while offsets and sizes are judged by
 * fitsImage once the fields are filled.
 */
#include "files/CLibraryFileSettings.h"

#include "model/CIniFileJob.h"

namespace {

constexpr int kMaxEntries = 0x7FFF; // entry counts are signed 16-bit numbers
constexpr const char* kDelimiters = CIniFileJob::RowDelimiters;

// The first token of the value of key.
bool firstToken(CIniFileJob& job, const char* key, QByteArray* out)
{
    char value[CIniFileJob::ValueBufferSize];
    char token[CIniFileJob::ValueBufferSize];
    if (!job.getString(key, value, sizeof value))
        return false;
    job.getFirstToken(value, kDelimiters, token, sizeof token);
    *out = QByteArray(token);
    return true;
}

// "n" and the first tokens of the keys "0" to n-1 (the count key's absence means none).
bool readTokenList(CIniFileJob& job, const char* countKey, QList<QByteArray>* out)
{
    int count = 0;
    if (!job.getInt(countKey, &count))
        return true;
    if (count < 0 || count > kMaxEntries)
        return false;
    for (int i = 0; i < count; ++i) {
        QByteArray token;
        // A missing row fails the whole list, although the rows before it are already in out.
        if (!firstToken(job, QByteArray::number(i).constData(), &token))
            return false;
        out->append(token);
    }
    return true;
}

// "size" and the rows "0" to size-1 read by readRow from the row's text.
template <typename Entry, typename ReadRow>
bool readEntries(CIniFileJob& job, std::vector<Entry>* out, ReadRow readRow)
{
    int count = 0;
    // Unlike in readTokenList, a missing count is an error here.
    if (!job.getInt("size", &count) || count < 0 || count > kMaxEntries)
        return false;
    char value[CIniFileJob::ValueBufferSize];
    for (int i = 0; i < count; ++i) {
        if (!job.getString(QByteArray::number(i).constData(), value, sizeof value))
            return false;
        Entry entry;
        readRow(value, &entry);
        out->push_back(entry);
    }
    return true;
}

// A header section: offset and text; "mem_size" must be there but is not used.
bool readHeader(CIniFileJob& job, const char* section, int* offset, QByteArray* text)
{
    int unused = 0;
    return job.setSection(section) && job.getInt("mem_offset", offset) && job.getInt("mem_size", &unused)
           && firstToken(job, "header", text);
}

// The 64-bit parameters keep the sum of two 32-bit values from overflowing. A range may end
// exactly at size: offset 90 with length 10 fits 100, length 11 does not.
bool fits(qint64 offset, qint64 length, qint64 size)
{
    return offset >= 0 && length >= 0 && offset + length <= size;
}

} // namespace

bool CLibraryFileSettings::read(const QString& definitionPath)
{
    CIniFileJob job(definitionPath);
    if (!job.isOpen() || !job.setSection("libraryfile_Com"))
        return false;
    if (!job.getString("file_extension", &extension) || !job.getString("file_filter_w", &filterWrite)
        || !job.getString("file_filter_r", &filterRead) || !job.getInt("fileSize", &fileSize))
        return false;
    QList<QByteArray> extensions;
    if (!readTokenList(job, "ex_extensions_size", &extensions))
        return false;
    for (const QByteArray& e : extensions)
        extraExtensions.append(QString::fromLatin1(e));
    // A missing fileFormat is no error; reading then goes on with the sections below.
    if (job.getString("fileFormat", &fileFormat) && isContainer())
        return true;

    // The extra headers are looked up in the section the first readHeader selected, so they must
    // be read before the second one moves on.
    if (!readHeader(job, "libraryfile_Header", &headerOffset, &header)
        || !readTokenList(job, "ex_header_size", &extraHeaders)
        || !readHeader(job, "libraryfile_VoiceHeader", &voiceHeaderOffset, &voiceHeader))
        return false;

    int unused = 0;
    if (!job.setSection("libraryfile_Directory") || !job.getInt("mem_offset", &directoryOffset)
        || !job.getInt("mem_size", &unused) || !job.getInt("directorySize", &directorySize))
        return false;
    if (!readEntries(job, &directory, [&job](const char* row, DIRCTORY_INFO* e) {
            // getNextTokenInt continues in the row that getFirstTokenInt began, so these
            // assignments must stay in column order.
            e->bank = qint16(job.getFirstTokenInt(row, kDelimiters));
            e->count = qint16(job.getNextTokenInt());
            e->offset = job.getNextTokenInt();
        }))
        return false;

    if (!job.setSection("library_Voice_Data") || !job.getInt("mem_offset", &voiceDataOffset)
        || !job.getInt("mem_size", &unused))
        return false;
    return readEntries(job, &voiceData, [&job](const char* row, VOICEDATA_DATA* e) {
        e->bank = qint16(job.getFirstTokenInt(row, kDelimiters));
        e->count = qint16(job.getNextTokenInt());
        e->offset = job.getNextTokenInt();
        e->recordSize = job.getNextTokenInt();
        e->addressList = job.getNextTokenInt();
    });
}

bool CLibraryFileSettings::fitsImage() const
{
    const qint64 size = fileSize;
    if (size < 0 || size > kMaxImageSize)
        return false;
    if (!fits(headerOffset, header.size(), size) || !fits(voiceHeaderOffset, voiceHeader.size(), size))
        return false;
    for (const QByteArray& extra : extraHeaders) {
        if (!fits(headerOffset, extra.size(), size))
            return false;
    }
    // Refused here because a negative count times a negative size would give a positive length: -2
    // × -8 is 16.
    if (directorySize < 0)
        return false;
    for (const DIRCTORY_INFO& e : directory) {
        // Row offsets count from directoryOffset: 100 + 20 with 3 records of 14 bytes ends at 162.
        // A negative row offset is refused even where the sum would be positive.
        if (e.offset < 0 || !fits(qint64(directoryOffset) + e.offset, qint64(e.count) * directorySize, size))
            return false;
    }
    for (const VOICEDATA_DATA& e : voiceData) {
        if (e.offset < 0 || e.recordSize < 0
            || !fits(qint64(voiceDataOffset) + e.offset, qint64(e.count) * e.recordSize, size))
            return false;
    }
    return true;
}
