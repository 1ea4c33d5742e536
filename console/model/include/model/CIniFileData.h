#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One stored entry of a parsed definition file.
struct CIniEntry
{
    int line = 0;            // line counter of the line that produced the entry (first line is 1)
    std::string_view value;  // value text, 8-bit, inside the parse's copy of the file; empty for a section entry
};

// A parsed definition file: ini-style sections and key=value lines, read as 8-bit text.
//
// Stored key texts (S a section name with its brackets, K a key, n and m counting from 1), as
// entry() reads them:
//   S          the end of the first section named S; its line is one past the section's last line
//   "[n]" S    the end of the (n+1)-th section named S
//   S K        the first occurrence of K in section S (S is the stored, possibly numbered name)
//   m S K      the (m+1)-th occurrence of K in that section
// Keys and names are case-sensitive and nothing is trimmed. A value ends at the first TAB, ';',
// CR or LF after the '='; the line end is never part of a value, so CRLF and plain LF files read
// alike. Lines arrive in pieces of at most 511 bytes (the rest of a longer line is parsed as a line
// of its own); a line with an empty key is no entry, and one with a '[' after its first ']' no header.
//
// The parse keeps one copy of the file and tables of positions into it: no entry is a string of
// its own, and a lookup by section and key builds no text.
class CIniFileData
{
public:
    // A definition file is outside input: a larger file, or one with more entries, is refused
    // rather than read. The largest shipped file has 200 KB and 10,000 entries.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;
    static constexpr size_t kMaxEntries = 128 * 1024;
    // No section selected.
    static constexpr int kNoSection = -1;

    explicit CIniFileData(const QString& fileName);
    // Entries point into the parse's copy of the file.
    CIniFileData(const CIniFileData&) = delete;
    CIniFileData& operator=(const CIniFileData&) = delete;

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
    // the first section named after. The selected section, or kNoSection.
    int findSection(const char* section, const char* after) const;

    // The stored name of a section findSection answered ("[part]", "[1][part]"); empty for kNoSection.
    std::string sectionName(int section) const;

    // The entry of key in the section; index -1 or 0 reads the first occurrence, index n the
    // (n+1)-th, or the last one when the key occurs fewer times. Null when missing (also for an
    // index below -1 or no section).
    const CIniEntry* valueEntry(int section, std::string_view key, int index) const;

    // valueEntry, then the value as a base-10 integer (white space around it allowed); a value
    // that is not a number gives 0 and still 1. 0 when missing.
    int getValueInt(int section, std::string_view key, int* out, int index) const;

    // The first occurrence of every key of the section with its value, in file order; nothing
    // for kNoSection.
    void sectionKeys(int section, std::vector<std::pair<std::string_view, std::string_view>>* out) const;

    // The entry stored under the exact key text, or null.
    const CIniEntry* entry(std::string_view storedKey) const;

    // A value string as getInt reads it.
    static int toInt(std::string_view value);

private:
    struct Section
    {
        std::string_view name; // without its brackets
        CIniEntry end;
        int group = 0;         // the sections of this name
        int number = 0;        // its place among them, counting from 0
    };
    struct Group
    {
        int first = 0;         // into m_byName, which lists each group's sections in file order
        int count = 0;
    };
    struct Key
    {
        int section = 0;
        int occurrence = 0;    // counting from 0
        int count = 0;         // on the first occurrence: how many there are
        std::string_view key;
        CIniEntry entry;
    };

    bool fail(const QString& problem);
    void clear();
    void index();
    int section(std::string_view name, int number) const;
    int group(std::string_view name) const;
    std::string_view groupName(int group) const;
    const Key* key(int section, std::string_view key, int occurrence) const;

    QByteArray m_text;
    std::vector<Section> m_sections;
    std::vector<Group> m_groups;
    std::vector<int> m_byName;
    std::vector<Key> m_keys;
    // Open-addressed tables of 1 + an index into m_groups or m_keys, 0 where free; their sizes
    // are powers of two.
    std::vector<int> m_groupTable;
    std::vector<int> m_keyTable;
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
