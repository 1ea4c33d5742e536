#pragma once

#include "DefinitionReading.h"
#include "model/ByteUtils.h"
#include "model/CIniFileJob.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <vector>

// Row reading of the block model and its links: values split at TAB and comma, numbers read
// as the token readers read them, byte strings as hex pairs of a known length.

// One row value split into tokens (TAB and comma) by the job's token scan.
class RowTokens
{
public:
    RowTokens(CIniFileJob& job, const char* value)
        : m_job(job)
        , m_value(value)
    {
    }
    const char* token()
    {
        if (m_first) {
            m_first = false;
            m_job.getFirstToken(m_value, CIniFileJob::RowDelimiters, m_token, sizeof m_token);
        } else {
            m_job.getNextToken(m_token, sizeof m_token);
        }
        return m_token;
    }
    int number() { return CIniFileJob::tokenToInt(token(), 10); }
    int hexNumber() { return CIniFileJob::tokenToInt(token(), 16); }
    std::vector<uchar> bytes(int count)
    {
        std::vector<uchar> out(size_t(std::max(count, 0)), 0);
        hexToBytes(token(), out.data(), count);
        return out;
    }
    uchar firstByte()
    {
        uchar byte = 0;
        hexToBytes(token(), &byte, 1);
        return byte;
    }

private:
    CIniFileJob& m_job;
    const char* m_value;
    // Written by every token read before it is read.
    char m_token[CIniFileJob::ValueBufferSize];
    bool m_first = true;
};

// The first token of a key's value read with "%d"; false when the key is missing.
inline bool firstTokenOf(CIniFileJob& job, const char* key, int* out)
{
    char value[CIniFileJob::ValueBufferSize];
    if (!job.getString(key, value, sizeof value))
        return false;
    *out = job.getFirstTokenInt(value, CIniFileJob::RowDelimiters);
    return true;
}

// A row's key ("0", "1", ...), made on the stack: rows are read by the thousand at every start.
class RowKey
{
public:
    explicit RowKey(int row) { *std::to_chars(m_text, m_text + sizeof m_text - 1, row).ptr = '\0'; }
    const char* constData() const { return m_text; }

private:
    char m_text[12]; // "-2147483648" and its NUL
};

inline RowKey rowKey(int row)
{
    return RowKey(row);
}

// Reads the rows "0" to count - 1 of the selected section, each through read(RowTokens&);
// false at the first missing row or the first row read refuses.
template <typename Read>
bool readRows(CIniFileJob& job, int count, Read read)
{
    char value[CIniFileJob::ValueBufferSize];
    for (int i = 0; i < count; ++i) {
        if (!job.getString(rowKey(i).constData(), value, sizeof value))
            return false;
        RowTokens row(job, value);
        if (!read(row))
            return false;
    }
    return true;
}

// Reads the sections that the list section names, each "size" N and the rows "0" to N-1, every
// row through read(RowTokens&, T*), into one list per section. The lists are replaced once the
// names are read; false at the first missing section, key or row or a row read refuses, with
// the sections read before it kept.
template <typename T, typename Read>
bool readSectionLists(CIniFileJob& job, const char* list, std::vector<std::vector<T>>* lists, Read read)
{
    QList<QByteArray> names;
    if (!definition::readSectionNames(job, list, &names))
        return false;
    lists->clear();
    for (const QByteArray& name : names) {
        int count = 0;
        if (!job.setSection(name.constData()) || !job.getInt("size", &count) || count < 0)
            return false;
        std::vector<T> items;
        const bool complete = readRows(job, count, [&](RowTokens& row) {
            T item;
            if (!read(row, &item))
                return false;
            items.push_back(std::move(item));
            return true;
        });
        if (!complete)
            return false;
        lists->push_back(std::move(items));
    }
    return true;
}
