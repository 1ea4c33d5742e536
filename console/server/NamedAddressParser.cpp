/*
 * Reads a named address in one forward pass and turns it into a list of address entries. A cursor
 * splits the text into hex bytes and names, the dictionary turns the names into a code and a low
 * byte, and entryFor combines these with the part code. The entries' instance ranges follow one
 * another without gaps, starting at 0.
 */
#include "NamedAddressParser.h"

#include "NamedAddressDictionary.h"

#include <cstdint>

namespace {

// Reads the text once, front to back; every read is bounded by its length.
class Cursor {
public:
    explicit Cursor(const QString& text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }

    // Two hex digits as a byte; false (nothing consumed) when they are not there.
    bool byte(int* out)
    {
        if (m_pos + 2 > m_text.size())
            return false;
        bool ok = false;
        const int value = m_text.mid(m_pos, 2).toInt(&ok, 16);
        // toInt alone would also take a sign or a leading space, as in "+5", so both characters
        // are checked.
        if (!ok || !isHex(m_text[m_pos]) || !isHex(m_text[m_pos + 1]))
            return false;
        m_pos += 2;
        *out = value;
        return true;
    }

    // A name up to ";" or "/" or the end; `stop` receives the character that ended it (0 at the end).
    QByteArray name(QChar* stop)
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != u';' && m_text[m_pos] != u'/')
            ++m_pos;
        *stop = m_pos < m_text.size() ? m_text[m_pos] : QChar();
        const QByteArray result = m_text.mid(start, m_pos - start).toLatin1();
        if (m_pos < m_text.size())
            ++m_pos;
        return result;
    }

    bool take(QChar c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

private:
    static bool isHex(QChar c)
    {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }

    // Held by reference: the text must outlive the cursor.
    const QString& m_text;
    qsizetype m_pos = 0;
};

enum class Marker { None, At, Hash };

struct Parsed {
    std::uint16_t code = 0;
    std::uint8_t lo = 0;
    Marker marker = Marker::None;
};

// Group and optional parameter at the cursor, looked up in the dictionary.
Parsed readGroupAndParameter(Cursor& cursor, const NamedAddressDictionary* dictionary)
{
    Parsed parsed;
    QChar stop;
    const QByteArray group = cursor.name(&stop);
    QByteArray parameter;
    if (stop == u'/') {
        if (cursor.take(u'@'))
            parsed.marker = Marker::At;
        else if (cursor.take(u'#'))
            parsed.marker = Marker::Hash;
        parameter = cursor.name(&stop);
    }
    // Without a dictionary the names are still consumed, so later entries are read from the right
    // place.
    if (dictionary) {
        if (const auto found = dictionary->lookup(std::string_view(group.constData(), group.size()),
                                                  std::string_view(parameter.constData(), parameter.size()))) {
            parsed.code = found->code;
            parsed.lo = found->lo;
        }
    }
    return parsed;
}

// A code above 0xFF carries the middle byte in its low half, which replaces the part code.
MAPI_AddressEntry entryFor(const Parsed& parsed, int partCode)
{
    MAPI_AddressEntry entry{};
    entry.hi = static_cast<std::int16_t>(parsed.code);
    // Through a signed byte, so FE becomes -2.
    entry.mid = static_cast<std::int16_t>(static_cast<std::int8_t>(partCode));
    // For example 0x3601 gives hi 0x36 and mid 0x01.
    if (parsed.code > 0xFF) {
        entry.hi = static_cast<std::int16_t>(parsed.code >> 8);
        entry.mid = static_cast<std::int16_t>(parsed.code & 0xFF);
    }
    entry.lo = parsed.lo;
    return entry;
}

} // namespace

std::vector<MAPI_AddressEntry> parseNamedAddress(const QString& text, const NamedAddressDictionary* dictionary,
                                                 std::int16_t instanceCount)
{
    std::vector<MAPI_AddressEntry> entries;
    Cursor cursor(text);
    int partCode = 0;
    if (!cursor.byte(&partCode))
        return entries;
    const Parsed first = readGroupAndParameter(cursor, dictionary);
    MAPI_AddressEntry entry = entryFor(first, partCode);
    // Both markers make lo negative, in ranges that cannot meet: "@" gives -1 to -256, "#" gives
    // -1001 to -1256. A lo of 0x0D becomes -14 or -1014.
    if (first.marker == Marker::At)
        entry.lo = static_cast<std::int16_t>(~first.lo);
    else if (first.marker == Marker::Hash)
        entry.lo = static_cast<std::int16_t>(-1001 - first.lo);
    entry.first = 0;
    entry.count = instanceCount;
    entries.push_back(entry);

    // Start of the next entry's range: with 16 instances first, a further entry of count 02 gets
    // first 16, and the total becomes 18.
    int total = instanceCount;
    while (!cursor.atEnd()) {
        int count = 0;
        // The sum is tested before it is narrowed to 16 bits; entries read so far are kept.
        if (!cursor.byte(&count) || !cursor.byte(&partCode) || total + count > INT16_MAX)
            break;
        MAPI_AddressEntry further = entryFor(readGroupAndParameter(cursor, dictionary), partCode);
        further.first = static_cast<std::int16_t>(total);
        further.count = static_cast<std::int16_t>(count);
        entries.push_back(further);
        total += count;
    }
    return entries;
}
