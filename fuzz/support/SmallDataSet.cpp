#include "SmallDataSet.h"

#include "FuzzInput.h"

#include "DataSetCopy.h"
#include "model/CDataFolder.h"

#include <QList>

#include <algorithm>

namespace fuzzinput {

namespace {

struct Row {
    QByteArray key;
    QList<QByteArray> fields;
};

// "<number>=a,b,c": the key and the fields, or an empty key for any other line.
Row numberedRow(const QByteArray& line)
{
    const qsizetype equals = line.indexOf('=');
    bool numbered = false;
    const QByteArray key = line.left(equals).trimmed();
    key.toInt(&numbered);
    if (equals < 0 || !numbered)
        return {};
    return {key, line.mid(equals + 1).trimmed().split(',')};
}

QByteArray keyOf(const QByteArray& line)
{
    return line.left(line.indexOf('=')).trimmed();
}

int valueOf(const QByteArray& line)
{
    return line.mid(line.indexOf('=') + 1).trimmed().toInt();
}

QByteArray joined(const Row& row)
{
    return row.key + '=' + row.fields.join(',');
}

// The voice map's text with at most `voices` voices in every bank, and the voice library's
// directory, voice data and file size laid out for those voices; the text unchanged when it has
// no flat voice library to lay out.
QByteArray withFewerVoices(const QByteArray& voiceMap, int voices, const QByteArray& afterFileSize)
{
    QList<QByteArray> lines = voiceMap.split('\n');
    // Where the directory, the voice data and the file size are, and the directory's record size.
    QByteArray section;
    qsizetype directoryOffsetLine = -1;
    qsizetype directorySizeLine = -1;
    qsizetype dataOffsetLine = -1;
    qsizetype dataSizeLine = -1;
    qsizetype fileSizeLine = -1;
    int recordSize = -1;
    QList<qsizetype> directoryRows;
    QList<qsizetype> dataRows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.startsWith('[')) {
            section = line;
            continue;
        }
        const QByteArray key = keyOf(line);
        if (key == "voice_num" && valueOf(line) > voices)
            lines[i] = "voice_num=" + QByteArray::number(voices);
        else if (key == "fileSize" && section == "[libraryfile_Com]")
            fileSizeLine = i;
        else if (section == "[libraryfile_Directory]") {
            if (key == "mem_offset")
                directoryOffsetLine = i;
            else if (key == "mem_size")
                directorySizeLine = i;
            else if (key == "directorySize")
                recordSize = valueOf(line);
            else if (!numberedRow(line).key.isEmpty())
                directoryRows.append(i);
        } else if (section == "[library_Voice_Data]") {
            if (key == "mem_offset")
                dataOffsetLine = i;
            else if (key == "mem_size")
                dataSizeLine = i;
            else if (!numberedRow(line).key.isEmpty())
                dataRows.append(i);
        }
    }
    if (fileSizeLine < 0 || directoryOffsetLine < 0 || directorySizeLine < 0 || dataOffsetLine < 0
        || dataSizeLine < 0 || recordSize < 0)
        return voiceMap;

    // Each bank's records follow the one before (rows "bank,count,offset[,record size,...]"),
    // and the voice data follows the directory; -1 when a row lacks its fields.
    const auto layOut = [&lines, voices](const QList<qsizetype>& rows, qsizetype fields, int fixedSize) {
        int bytes = 0;
        for (qsizetype i : rows) {
            Row row = numberedRow(lines[i]);
            if (row.fields.size() < fields)
                return -1;
            const int count = std::min(row.fields[1].toInt(), voices);
            row.fields[1] = QByteArray::number(count);
            row.fields[2] = QByteArray::number(bytes);
            bytes += count * (fixedSize >= 0 ? fixedSize : row.fields[3].toInt());
            lines[i] = joined(row);
        }
        return bytes;
    };
    const int directoryBytes = layOut(directoryRows, 3, recordSize);
    const int dataBytes = layOut(dataRows, 4, -1);
    if (directoryBytes < 0 || dataBytes < 0)
        return voiceMap;
    const int dataOffset = valueOf(lines[directoryOffsetLine]) + directoryBytes;
    lines[directorySizeLine] = "mem_size=" + QByteArray::number(directoryBytes);
    lines[dataOffsetLine] = "mem_offset=" + QByteArray::number(dataOffset);
    lines[dataSizeLine] = "mem_size=" + QByteArray::number(dataBytes);
    lines[fileSizeLine] = "fileSize=" + QByteArray::number(dataOffset + dataBytes) + '\n' + afterFileSize;
    return lines.join('\n');
}

} // namespace

QString smallDataSet(const QString& name, const QByteArray& afterFileSize)
{
    const QString folder = ownFolder(name);
    copyDataSet(folder);
    const QString path = CDataFolder::resolve(voiceDefinition(folder));
    const QByteArray text = readFile(path);
    const QByteArray small = withFewerVoices(text, kSmallBankVoices, afterFileSize);
    if (small == text)
        fail("the shipped voice map has no voice library to cut");
    ::writeFile(path, small);
    if (readFile(path) != small)
        fail("the small voice map cannot be written");
    return folder;
}

} // namespace fuzzinput
