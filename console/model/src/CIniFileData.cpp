#include "model/CIniFileData.h"

#include "model/CDataFolder.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>

namespace {

// A line longer than this arrives as several pieces, each handled as a line of its own.
constexpr size_t kPieceLength = 511;

// "[n]" followed by name: the stored name of the (n+1)-th section named name.
std::string numberedSection(int n, std::string_view name)
{
    std::string text(1, '[');
    text.append(std::to_string(n)).append(1, ']').append(name);
    return text;
}

constexpr size_t npos = std::string_view::npos;

// The first positions in a line piece of the characters the syntax looks at, and the piece's
// length: up to and with the first line feed, or the whole text given.
struct Marks
{
    size_t length = 0;
    size_t open = npos;
    size_t close = npos;
    size_t comment = npos;
    size_t equals = npos;
    size_t tab = npos;
    size_t lineEnd = npos; // first CR or LF
};

Marks scanPiece(std::string_view rest)
{
    Marks m;
    const auto first = [](size_t& mark, size_t i) {
        if (mark == npos)
            mark = i;
    };
    size_t i = 0;
    for (; i < rest.size(); ++i) {
        switch (rest[i]) {
        case '[': first(m.open, i); break;
        case ']': first(m.close, i); break;
        case ';': first(m.comment, i); break;
        case '=': first(m.equals, i); break;
        case '\t': first(m.tab, i); break;
        case '\r': first(m.lineEnd, i); break;
        case '\n':
            first(m.lineEnd, i);
            m.length = i + 1;
            return m;
        default: break;
        }
    }
    m.length = i;
    return m;
}

std::string bracketed(const char* name)
{
    std::string text(1, '[');
    text.append(name).append(1, ']');
    return text;
}

} // namespace

CIniFileData::CIniFileData(const QString& fileName)
{
    m_parsed = parse(fileName);
}

void CIniFileData::store(std::string key, int line, std::string value)
{
    m_entries.try_emplace(std::move(key), CIniEntry{line, std::move(value)});
}

bool CIniFileData::fail(const QString& problem)
{
    m_entries.clear();
    m_problem = problem;
    return false;
}

bool CIniFileData::parse(const QString& fileName)
{
    m_entries.clear();
    m_problem.clear();
    const QString path = CDataFolder::resolve(fileName);
    // A named pipe or a device would block the open or the read for good.
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("it does not exist"));
    if (!info.isFile())
        return fail(QStringLiteral("it is not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
    // Read as large as the file says it is, plus one byte that tells a file grown since it was
    // looked at: asking for the limit itself would allocate that much for every small file.
    const qint64 expected = std::min(info.size(), kMaxFileSize);
    QByteArray content = file.read(expected + 1);
    if (content.size() > expected)
        content += file.read(kMaxFileSize + 1 - content.size());
    if (content.size() > kMaxFileSize)
        return fail(QStringLiteral("it is larger than %1 bytes").arg(kMaxFileSize));
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
    const std::string_view text(content.constData(), size_t(content.size()));

    // Repeated section names and keys get the next free number; counting them here keeps a file
    // with many repeats linear instead of probing every number again.
    std::unordered_map<std::string, int> sectionRepeats;
    std::unordered_map<std::string, int> keyRepeats;
    std::string current;
    int line = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const std::string_view rest = text.substr(pos, kPieceLength);
        const Marks m = scanPiece(rest);
        const std::string_view piece = rest.substr(0, m.length);
        pos += piece.size();
        ++line;

        // A '[' after the ']' would make a name of negative length: such a line is no header.
        if (m.open < m.close && m.close != npos && (m.comment == npos || m.comment > m.close)) {
            if (m_entries.size() >= kMaxEntries)
                return fail(QStringLiteral("it holds more than %1 entries").arg(kMaxEntries));
            if (!current.empty())
                store(current, line, std::string());
            std::string name(piece.substr(m.open, m.close - m.open + 1));
            int& repeats = sectionRepeats[name];
            current = repeats == 0 ? name : numberedSection(repeats, name);
            ++repeats;
            continue;
        }
        if (current.empty() || m.equals == npos || m.equals == 0 || (m.comment != npos && m.comment < m.equals))
            continue;
        // The value ends at the first TAB, ';' or line end; when a TAB or ';' already occurs in
        // the key part, only the line end ends it.
        const size_t lineEnd = std::min(m.lineEnd, piece.size());
        const size_t end = std::min(m.tab, m.comment);
        const size_t valueEnd = (end < lineEnd && end > m.equals) ? end : lineEnd;
        const size_t valueStart = std::min(m.equals + 1, lineEnd);
        std::string value(piece.substr(valueStart, valueEnd > valueStart ? valueEnd - valueStart : 0));

        if (m_entries.size() >= kMaxEntries)
            return fail(QStringLiteral("it holds more than %1 entries").arg(kMaxEntries));
        std::string key = current;
        key.append(piece.substr(0, m.equals));
        if (m_entries.try_emplace(std::move(key), CIniEntry{line, value}).second)
            continue;
        // try_emplace leaves the key in place when it is stored already.
        int& repeats = keyRepeats[key];
        std::string numbered;
        do {
            numbered = std::to_string(++repeats);
            numbered.append(key);
        } while (m_entries.find(numbered) != m_entries.end());
        store(std::move(numbered), line, std::move(value));
    }
    if (!current.empty())
        store(current, line, std::string());
    return true;
}

const CIniEntry* CIniFileData::entry(std::string_view storedKey) const
{
    const auto it = m_entries.find(storedKey);
    return it == m_entries.end() ? nullptr : &it->second;
}

int CIniFileData::findSection(const char* section, const char* after, std::string* out) const
{
    if (!section)
        return 0;
    const std::string name = bracketed(section);
    if (!after || !*after) {
        if (!entry(name))
            return 0;
        *out = name;
        return 1;
    }
    const CIniEntry* afterEntry = entry(bracketed(after));
    if (!afterEntry)
        return 0;
    for (int n = 0;; ++n) {
        const std::string candidate = n == 0 ? name : numberedSection(n, name);
        const CIniEntry* e = entry(candidate);
        if (!e)
            return 0;
        if (e->line >= afterEntry->line) {
            *out = candidate;
            return 1;
        }
    }
}

const CIniEntry* CIniFileData::valueEntry(std::string_view section, std::string_view key, int index) const
{
    if (index == -1)
        index = 0;
    if (index < 0)
        return nullptr;
    std::string base;
    base.reserve(section.size() + key.size() + 12);
    base.append(section).append(key);
    if (index == 0)
        return entry(base);
    std::string candidate;
    for (int n = index; n > 0; --n) {
        candidate = std::to_string(n);
        candidate.append(base);
        if (const CIniEntry* e = entry(candidate))
            return e;
    }
    return entry(base);
}

int CIniFileData::getValue(std::string_view section, std::string_view key, std::string* out, int index) const
{
    const CIniEntry* e = valueEntry(section, key, index);
    if (!e)
        return 0;
    *out = e->value;
    return 1;
}

int CIniFileData::toInt(std::string_view value)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!value.empty() && isSpace(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && isSpace(value.back()))
        value.remove_suffix(1);
    if (value.size() > 1 && value.front() == '+' && value[1] != '-')
        value.remove_prefix(1);
    int result = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), result);
    return (ec == std::errc() && end == value.data() + value.size()) ? result : 0;
}

int CIniFileData::getValueInt(std::string_view section, std::string_view key, int* out, int index) const
{
    const CIniEntry* e = valueEntry(section, key, index);
    if (!e)
        return 0;
    *out = toInt(e->value);
    return 1;
}

namespace {

struct IniFileCache
{
    std::mutex lock;
    std::map<QString, std::unique_ptr<CIniFileData>> files;
};

IniFileCache& iniFileCache()
{
    static IniFileCache cache;
    return cache;
}

} // namespace

const CIniFileData* findIniFileData(const QString& fileName, QString* problem)
{
    // Entries are removed only on request, so the parsed files stay valid until then; a file
    // that was not read keeps its problem and no entries.
    IniFileCache& c = iniFileCache();
    auto& cache = c.files;
    const std::lock_guard<std::mutex> guard(c.lock);
    auto it = cache.find(fileName);
    if (it == cache.end())
        it = cache.emplace(fileName, std::make_unique<CIniFileData>(fileName)).first;
    const CIniFileData* data = it->second.get();
    if (data->isParsed())
        return data;
    if (problem)
        *problem = data->problem();
    return nullptr;
}

void forgetIniFilesBelow(const QString& folder)
{
    IniFileCache& c = iniFileCache();
    const std::lock_guard<std::mutex> guard(c.lock);
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (auto it = c.files.lower_bound(prefix); it != c.files.end() && it->first.startsWith(prefix);)
        it = c.files.erase(it);
}
