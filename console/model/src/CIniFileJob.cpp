#include "model/CIniFileJob.h"

#include "model/CIniFileData.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

void copyBounded(std::string_view text, char* out, int outSize)
{
    if (outSize < 1)
        return;
    const size_t n = std::min(text.size(), size_t(outSize - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// "%d" and "%x" read an int: digits up to the first other character; out-of-range values wrap
// as the 32-bit conversion does instead of being undefined.
int scanNumber(const char* token, int base)
{
    if (!token || !*token)
        return 0;
    errno = 0;
    const long long value = std::strtoll(token, nullptr, base);
    if (errno == ERANGE)
        return value < 0 ? INT_MIN : -1;
    return int(static_cast<unsigned long long>(value) & 0xFFFFFFFFull);
}

} // namespace

CIniFileJob::CIniFileJob(const QString& fileName)
    : m_fileName(fileName)
{
    m_data = findIniFileData(fileName, &m_problem);
}

CIniFileJob::CIniFileJob(const CIniFileData* data)
    : m_data(data)
{
}

CIniFileJob::~CIniFileJob() = default;

int CIniFileJob::tokenToInt(const char* token, int base)
{
    return scanNumber(token, base);
}

std::string CIniFileJob::currentSection() const
{
    return m_data ? m_data->sectionName(m_section) : std::string();
}

int CIniFileJob::setSection(const char* section, const char* after)
{
    m_section = m_data ? m_data->findSection(section, after) : CIniFileData::kNoSection;
    return m_section != CIniFileData::kNoSection;
}

int CIniFileJob::getValue(const char* key, std::string_view* out, int index)
{
    const CIniEntry* entry = m_data && key ? m_data->valueEntry(m_section, key, index) : nullptr;
    if (!entry)
        return 0;
    *out = entry->value;
    return 1;
}

std::vector<std::pair<std::string_view, std::string_view>> CIniFileJob::sectionKeys() const
{
    std::vector<std::pair<std::string_view, std::string_view>> keys;
    if (m_data)
        m_data->sectionKeys(m_section, &keys);
    return keys;
}

int CIniFileJob::getString(const char* key, char* out, int outSize, int index)
{
    std::string_view value;
    if (!getValue(key, &value, index))
        return 0;
    copyBounded(value, out, outSize);
    return 1;
}

int CIniFileJob::getString(const char* key, QString* out, int index)
{
    std::string_view value;
    if (!getValue(key, &value, index))
        return 0;
    *out = QString::fromLatin1(value.data(), qsizetype(value.size()));
    return 1;
}

int CIniFileJob::getInt(const char* key, int* out, int index)
{
    if (!m_data || !key)
        return 0;
    return m_data->getValueInt(m_section, key, out, index);
}

void CIniFileJob::startScan(const char* text, const char* delimiters)
{
    m_text = text ? text : "";
    m_scanPos = 0;
    m_delimiters = delimiters ? delimiters : "";
}

bool CIniFileJob::nextToken(std::string_view* out)
{
    // The scanned text is a copy of a terminated string, so it holds no NUL before its end and
    // the library's span searches stop at that end: rows are split by the thousand at every start.
    const char* text = m_text.c_str();
    const size_t start = m_scanPos + std::strspn(text + m_scanPos, m_delimiters.c_str());
    m_scanPos = start + std::strcspn(text + start, m_delimiters.c_str());
    *out = std::string_view(text + start, m_scanPos - start);
    return m_scanPos > start;
}

int CIniFileJob::nextNumber(int base)
{
    // The conversion needs a terminated text: the token lies in the job's own copy of the scanned
    // text, whose byte after it is cut to a NUL for the conversion and put back.
    std::string_view token;
    nextToken(&token);
    char& end = m_text[m_scanPos];
    const char kept = end;
    end = '\0';
    const int value = scanNumber(token.data(), base);
    end = kept;
    return value;
}

const char* CIniFileJob::getFirstToken(const char* text, const char* delimiters, char* out, int outSize)
{
    startScan(text, delimiters);
    return getNextToken(out, outSize);
}

const char* CIniFileJob::getNextToken(char* out, int outSize)
{
    std::string_view token;
    const bool found = nextToken(&token);
    copyBounded(token, out, outSize);
    return found ? out : nullptr;
}

void CIniFileJob::getFirstTokenString(const char* text, const char* delimiters, QString& out)
{
    startScan(text, delimiters);
    getNextTokenString(out);
}

void CIniFileJob::getNextTokenString(QString& out)
{
    std::string_view token;
    nextToken(&token);
    out = QString::fromLatin1(token.data(), qsizetype(token.size()));
}

int CIniFileJob::getFirstTokenInt(const char* text, const char* delimiters)
{
    startScan(text, delimiters);
    return getNextTokenInt();
}

int CIniFileJob::getNextTokenInt()
{
    return nextNumber(10);
}

int CIniFileJob::getFirstTokenHex(const char* text, const char* delimiters)
{
    startScan(text, delimiters);
    return getNextTokenHex();
}

int CIniFileJob::getNextTokenHex()
{
    return nextNumber(16);
}
