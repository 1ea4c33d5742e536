#pragma once

#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

// One stored entry of a parsed definition file.
struct CIniEntry
{
    int line = 0;       // line counter of the line that produced the entry (first line is 1)
    std::string value;  // value text, 8-bit; empty for a section entry
};

// A parsed definition file: ini-style sections and key=value lines, read as 8-bit text.
//
// Stored key texts (S a section name with its brackets, K a key, n and m counting from 1):
//   S          the end of the first section named S; its line is one past the section's last line
//   "[n]" S    the end of the (n+1)-th section named S
//   S K        the first occurrence of K in section S (S is the stored, possibly numbered name)
//   m S K      the (m+1)-th occurrence of K in that section
// Keys and names are case-sensitive and nothing is trimmed. A value ends at the first TAB, ';',
// CR or LF after the '='; the line end is never part of a value, so CRLF and plain LF files read
// alike. Lines arrive in pieces of at most 511 bytes (the rest of a longer line is parsed as a line
// of its own); a line with an empty key is no entry, and one with a '[' after its first ']' no header.
class CIniFileData
{
public:
    // A definition file is outside input: a larger file, or one with more entries, is refused
    // rather than read. The largest shipped file has 200 KB and 10,000 entries.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;
    static constexpr size_t kMaxEntries = 128 * 1024;

    explicit CIniFileData(const QString& fileName);

    // Whether the file could be opened and was read.
    bool isParsed() const { return m_parsed; }
    // Why the file was not read ("it does not exist", ...); empty when it was.
    const QString& problem() const { return m_problem; }

    // Reads the file; false when it is no regular file, cannot be opened or passes a limit (then
    // nothing of it is kept). The name is resolved without regard to case when it does not exist
    // as given.
    bool parse(const QString& fileName);

    // section and after are plain names without brackets; after may be null or empty. Selects the
    // first section named section, or with after the first one that ends at or after the end of
    // the first section named after. 1 with its stored name in *out, else 0.
    int findSection(const char* section, const char* after, std::string* out) const;

    // The value of key in the stored section; index -1 or 0 reads the first occurrence, index n
    // the (n+1)-th, or the last one when the key occurs fewer times. 1, or 0 when missing (also
    // for an index below -1).
    int getValue(std::string_view section, std::string_view key, std::string* out, int index) const;

    // getValue, then the value as a base-10 integer (white space around it allowed); a value that
    // is not a number gives 0 and still 1.
    int getValueInt(std::string_view section, std::string_view key, int* out, int index) const;

    // The entry getValue reads, or null.
    const CIniEntry* valueEntry(std::string_view section, std::string_view key, int index) const;

    // The entry stored under the exact key text, or null.
    const CIniEntry* entry(std::string_view storedKey) const;

    // A value string as getInt reads it.
    static int toInt(std::string_view value);

private:
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void store(std::string key, int line, std::string value);

    bool fail(const QString& problem);

    std::unordered_map<std::string, CIniEntry, Hash, std::equal_to<>> m_entries;
    bool m_parsed = false;
    QString m_problem;
};

// The process-wide cache of parsed files, keyed by the exact path text given. A file is read at
// most once per process unless forgotten: a file that could not be read stays missing (null, its
// problem in *problem when given) and a parsed file is never read again. Safe to call from
// several threads.
const CIniFileData* findIniFileData(const QString& fileName, QString* problem = nullptr);

// Drops the cached parse (or missing mark) of every path below folder, so that files rewritten
// there are read afresh: for programs that write definition files while they run, such as the
// fuzz targets. No reader may hold a parse from below folder when this is called.
void forgetIniFilesBelow(const QString& folder);
