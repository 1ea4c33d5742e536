#include "model/CIniFileData.h"

#include "model/CDataFolder.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// A line longer than this arrives as several pieces, each handled as a line of its own.
constexpr size_t kPieceLength = 511;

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

// The marks of the pieces of one text, piece after piece from its start. For each character
// looked for it keeps the next position of it in the whole text and searches again only once
// the scan has passed it: a character that occurs on few lines (a bracket, a TAB, a CR) costs a
// library search per occurrence instead of one per line, and a line without any of them costs
// one comparison for all of them.
class MarkScanner
{
public:
    explicit MarkScanner(std::string_view text) : m_text(text)
    {
        for (size_t i = 0; i < kCount; ++i)
            m_next[i] = find(kLooked[i], 0);
        m_nextRare = nextRare();
    }

    // The marks of the piece at pos, which lies past the pieces scanned before.
    Marks scan(size_t pos)
    {
        Marks m;
        const size_t room = std::min(kPieceLength, m_text.size() - pos);
        const size_t lineFeed = at(kLineFeed, pos, room);
        m.length = lineFeed == npos ? room : lineFeed + 1;
        m.equals = at(kEquals, pos, m.length);
        m.lineEnd = lineFeed;
        // The next rare character was found at or after a position at or before pos: none lies
        // before it.
        if (m_nextRare >= pos + m.length)
            return m;
        m.open = at(kOpen, pos, m.length);
        m.close = at(kClose, pos, m.length);
        m.comment = at(kComment, pos, m.length);
        m.tab = at(kTab, pos, m.length);
        m.lineEnd = std::min(at(kReturn, pos, m.length), lineFeed);
        m_nextRare = nextRare();
        return m;
    }

private:
    enum Looked : size_t { kLineFeed, kEquals, kOpen, kClose, kComment, kTab, kReturn, kCount };
    static constexpr char kLooked[kCount] = {'\n', '=', '[', ']', ';', '\t', '\r'};

    // The next position of the text's size stands for none: the scan never passes it.
    size_t find(char c, size_t from) const
    {
        const void* found = std::memchr(m_text.data() + from, c, m_text.size() - from);
        return found ? size_t(static_cast<const char*>(found) - m_text.data()) : m_text.size();
    }

    // The place of character `which` in the piece of `length` bytes at pos, or npos.
    size_t at(size_t which, size_t pos, size_t length)
    {
        size_t& next = m_next[which];
        if (next < pos)
            next = find(kLooked[which], pos);
        return next < pos + length ? next - pos : npos;
    }

    size_t nextRare() const
    {
        return std::min({m_next[kOpen], m_next[kClose], m_next[kComment], m_next[kTab], m_next[kReturn]});
    }

    std::string_view m_text;
    size_t m_next[kCount];
    size_t m_nextRare = 0;
};

// The part of a text from `at`, `length` bytes long, that the caller knows to lie inside it.
std::string_view part(std::string_view text, size_t at, size_t length)
{
    return std::string_view(text.data() + at, length);
}

size_t hashOf(std::string_view text, size_t salt)
{
    size_t h = std::hash<std::string_view>{}(text) ^ (salt * 0x9E3779B97F4A7C15ull);
    h ^= h >> 29;
    return h * 0xBF58476D1CE4E5B9ull;
}

// A table of twice the entries it will hold, rounded up to a power of two.
std::vector<int> emptyTable(size_t entries)
{
    size_t size = 16;
    while (size < 2 * entries)
        size *= 2;
    return std::vector<int>(size, 0);
}

// Probes the table from the hash's slot: the first slot that is free or whose entry matches.
template <typename Matches>
size_t probe(const std::vector<int>& table, size_t hash, Matches matches)
{
    const size_t mask = table.size() - 1;
    size_t i = hash & mask;
    while (table[i] != 0 && !matches(table[i] - 1))
        i = (i + 1) & mask;
    return i;
}

// A positive decimal number without leading zeros, as the stored names and keys number repeats.
bool readRepeatNumber(std::string_view digits, int* out)
{
    if (digits.empty() || digits.front() == '0')
        return false;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), *out);
    return ec == std::errc() && end == digits.data() + digits.size();
}

// Keys of different sections and occurrences spread over the table.
size_t keySalt(int section, int occurrence)
{
    return (size_t(section) << 20) + size_t(occurrence);
}

size_t leadingDigits(std::string_view text)
{
    size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9')
        ++n;
    return n;
}

} // namespace

CIniFileData::CIniFileData(const QString& fileName)
{
    m_parsed = parse(fileName);
}

void CIniFileData::clear()
{
    m_text.clear();
    m_sections.clear();
    m_groups.clear();
    m_byName.clear();
    m_keys.clear();
    m_groupTable.clear();
    m_keyTable.clear();
}

bool CIniFileData::fail(const QString& problem)
{
    clear();
    m_problem = problem;
    return false;
}

bool CIniFileData::parse(const QString& fileName)
{
    clear();
    m_problem.clear();
    const QString path = CDataFolder::resolve(fileName);
    // A named pipe or a device would block the open or the read for good.
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("it does not exist"));
    if (!info.isFile())
        return fail(QStringLiteral("it is not a regular file"));
    QFile file(path);
    // Unbuffered: the file is read in one piece, straight into the parse's copy, without a read
    // buffer made for every file.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
    // Read as large as the file says it is, plus one byte that tells a file grown since it was
    // looked at: asking for the limit itself would allocate that much for every small file.
    const qint64 expected = std::min(info.size(), kMaxFileSize);
    m_text = file.read(expected + 1);
    if (m_text.size() > expected)
        m_text += file.read(kMaxFileSize + 1 - m_text.size());
    if (m_text.size() > kMaxFileSize)
        return fail(QStringLiteral("it is larger than %1 bytes").arg(kMaxFileSize));
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
    const std::string_view text(m_text.constData(), size_t(m_text.size()));

    // Sections and keys in file order; index() then numbers repeated names and keys. Every key
    // line holds a '=' and every header a '[': their counts bound the tables.
    const auto occurrences = [&](char c) {
        size_t n = 0;
        for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, c, size_t(text.data() + text.size() - p)))); ++p)
            ++n;
        return std::min(n, kMaxEntries + 1);
    };
    m_keys.reserve(occurrences('='));
    m_sections.reserve(occurrences('['));
    const auto stored = [this] { return m_keys.size() + (m_sections.empty() ? 0 : m_sections.size() - 1); };
    int line = 0;
    size_t pos = 0;
    MarkScanner scanner(text);
    while (pos < text.size()) {
        const Marks m = scanner.scan(pos);
        const std::string_view piece = part(text, pos, m.length);
        pos += piece.size();
        ++line;

        // A '[' after the ']' would make a name of negative length: such a line is no header.
        if (m.open < m.close && m.close != npos && (m.comment == npos || m.comment > m.close)) {
            if (stored() >= kMaxEntries)
                return fail(QStringLiteral("it holds more than %1 entries").arg(kMaxEntries));
            if (!m_sections.empty())
                m_sections.back().end.line = line;
            Section section;
            section.name = part(piece, m.open + 1, m.close - m.open - 1);
            m_sections.push_back(section);
            continue;
        }
        if (m_sections.empty() || m.equals == npos || m.equals == 0 || (m.comment != npos && m.comment < m.equals))
            continue;
        // The value ends at the first TAB, ';' or line end; when a TAB or ';' already occurs in
        // the key part, only the line end ends it.
        const size_t lineEnd = std::min(m.lineEnd, piece.size());
        const size_t end = std::min(m.tab, m.comment);
        const size_t valueEnd = (end < lineEnd && end > m.equals) ? end : lineEnd;
        const size_t valueStart = std::min(m.equals + 1, lineEnd);
        if (stored() >= kMaxEntries)
            return fail(QStringLiteral("it holds more than %1 entries").arg(kMaxEntries));
        Key key;
        key.section = int(m_sections.size()) - 1;
        key.key = part(piece, 0, m.equals);
        key.entry = CIniEntry{line, part(piece, valueStart, valueEnd > valueStart ? valueEnd - valueStart : 0)};
        m_keys.push_back(key);
    }
    if (!m_sections.empty())
        m_sections.back().end.line = line;
    index();
    return true;
}

void CIniFileData::index()
{
    // Sections by name: each name's group lists its sections in file order.
    m_groupTable = emptyTable(m_sections.size());
    m_groups.reserve(m_sections.size());
    m_byName.reserve(m_sections.size());
    for (Section& s : m_sections) {
        int& slot = m_groupTable[probe(m_groupTable, hashOf(s.name, 0), [&](int g) { return groupName(g) == s.name; })];
        if (slot == 0) {
            // Until every section has its group, a group's first holds its first section.
            m_groups.push_back({int(m_byName.size()), 0});
            m_byName.push_back(int(&s - m_sections.data()));
            slot = int(m_groups.size());
        }
        s.group = slot - 1;
        s.number = m_groups[size_t(s.group)].count++;
    }
    int first = 0;
    for (Group& g : m_groups) {
        g.first = first;
        first += g.count;
    }
    m_byName.assign(m_sections.size(), 0);
    for (size_t i = 0; i < m_sections.size(); ++i)
        m_byName[size_t(m_groups[size_t(m_sections[i].group)].first + m_sections[i].number)] = int(i);

    // Keys by section, text and occurrence; the first occurrence counts them.
    m_keyTable = emptyTable(m_keys.size());
    for (size_t i = 0; i < m_keys.size(); ++i) {
        Key& k = m_keys[i];
        const auto matches = [&](int occurrence) {
            return [&, occurrence](int other) {
                const Key& o = m_keys[size_t(other)];
                return o.section == k.section && o.occurrence == occurrence && o.key == k.key;
            };
        };
        int& firstSlot = m_keyTable[probe(m_keyTable, hashOf(k.key, keySalt(k.section, 0)), matches(0))];
        if (firstSlot == 0) {
            k.count = 1;
            firstSlot = int(i) + 1;
            continue;
        }
        k.occurrence = m_keys[size_t(firstSlot - 1)].count++;
        m_keyTable[probe(m_keyTable, hashOf(k.key, keySalt(k.section, k.occurrence)), matches(k.occurrence))] = int(i) + 1;
    }
}

std::string_view CIniFileData::groupName(int group) const
{
    return m_sections[size_t(m_byName[size_t(m_groups[size_t(group)].first)])].name;
}

int CIniFileData::group(std::string_view name) const
{
    if (m_groupTable.empty())
        return -1;
    return m_groupTable[probe(m_groupTable, hashOf(name, 0), [&](int g) { return groupName(g) == name; })] - 1;
}

int CIniFileData::section(std::string_view name, int number) const
{
    const int g = group(name);
    if (g < 0 || number < 0 || number >= m_groups[size_t(g)].count)
        return kNoSection;
    return m_byName[size_t(m_groups[size_t(g)].first + number)];
}

const CIniFileData::Key* CIniFileData::key(int section, std::string_view key, int occurrence) const
{
    if (m_keyTable.empty() || section < 0)
        return nullptr;
    const int slot = m_keyTable[probe(m_keyTable, hashOf(key, keySalt(section, occurrence)), [&](int other) {
        const Key& o = m_keys[size_t(other)];
        return o.section == section && o.occurrence == occurrence && o.key == key;
    })];
    return slot == 0 ? nullptr : &m_keys[size_t(slot - 1)];
}

int CIniFileData::findSection(const char* section, const char* after) const
{
    if (!section)
        return kNoSection;
    const int g = group(section);
    if (g < 0)
        return kNoSection;
    const Group& named = m_groups[size_t(g)];
    if (!after || !*after)
        return m_byName[size_t(named.first)];
    const int afterSection = this->section(after, 0);
    if (afterSection == kNoSection)
        return kNoSection;
    // Sections of one name end in file order.
    const int afterEnd = m_sections[size_t(afterSection)].end.line;
    const auto begin = m_byName.begin() + named.first;
    const auto found = std::partition_point(begin, begin + named.count,
                                            [&](int s) { return m_sections[size_t(s)].end.line < afterEnd; });
    return found == begin + named.count ? kNoSection : *found;
}

std::string CIniFileData::sectionName(int section) const
{
    if (section < 0 || size_t(section) >= m_sections.size())
        return std::string();
    const Section& s = m_sections[size_t(section)];
    std::string text;
    if (s.number > 0)
        text.append(1, '[').append(std::to_string(s.number)).append(1, ']');
    text.append(1, '[').append(s.name).append(1, ']');
    return text;
}

const CIniEntry* CIniFileData::valueEntry(int section, std::string_view key, int index) const
{
    if (index == -1)
        index = 0;
    if (index < 0)
        return nullptr;
    const Key* first = this->key(section, key, 0);
    if (!first)
        return nullptr;
    if (index == 0 || first->count == 1)
        return &first->entry;
    const Key* k = this->key(section, key, std::min(index, first->count - 1));
    return k ? &k->entry : nullptr;
}

void CIniFileData::sectionKeys(int section, std::vector<std::pair<std::string_view, std::string_view>>* out) const
{
    out->clear();
    for (const Key& k : m_keys) {
        if (k.section == section && k.occurrence == 0)
            out->emplace_back(k.key, k.entry.value);
    }
}

const CIniEntry* CIniFileData::entry(std::string_view storedKey) const
{
    // A repeated key's occurrence leads; then "[n]" when the section is the (n+1)-th of its name,
    // the name in brackets and the key. No key holds a '[' before a ']' (that line is a header), so
    // the first bracketed text after a "[n]" is the name.
    const size_t digits = leadingDigits(storedKey);
    int occurrence = 0;
    if (digits > 0 && !readRepeatNumber(storedKey.substr(0, digits), &occurrence))
        return nullptr;
    std::string_view rest = storedKey.substr(digits);
    const size_t close = rest.find(']');
    if (rest.empty() || rest.front() != '[' || close == npos)
        return nullptr;
    int number = 0;
    std::string_view name = rest.substr(1, close - 1);
    size_t nameEnd = close + 1;
    if (readRepeatNumber(name, &number) && nameEnd < rest.size() && rest[nameEnd] == '[') {
        const size_t second = rest.find(']', nameEnd);
        if (second != npos) {
            name = rest.substr(nameEnd + 1, second - nameEnd - 1);
            nameEnd = second + 1;
        } else {
            number = 0;
        }
    } else {
        number = 0;
    }
    const int s = section(name, number);
    if (s == kNoSection)
        return nullptr;
    const std::string_view key = rest.substr(nameEnd);
    if (key.empty())
        return digits > 0 ? nullptr : &m_sections[size_t(s)].end;
    const Key* k = this->key(s, key, occurrence);
    return k ? &k->entry : nullptr;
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

int CIniFileData::getValueInt(int section, std::string_view key, int* out, int index) const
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
