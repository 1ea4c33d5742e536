#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CIniFileData;

// One reader's access to one definition file: selects a section, reads its keys and splits row
// values into tokens. Made on the stack for one reader call.
class CIniFileJob
{
public:
    // The buffer size readers pass for a value: a line piece holds at most 511 bytes.
    static constexpr int ValueBufferSize = 512;
    // The delimiters that split the rows of the memory model's and the bulk engine's sections.
    static constexpr const char* RowDelimiters = "\t,";

    // Opens the file through the process-wide cache.
    explicit CIniFileJob(const QString& fileName);
    // Reads a file parsed outside the cache (null: not open); data must outlive the job.
    explicit CIniFileJob(const CIniFileData* data);
    virtual ~CIniFileJob();

    CIniFileJob(const CIniFileJob&) = delete;
    CIniFileJob& operator=(const CIniFileJob&) = delete;

    bool isOpen() const { return m_data != nullptr; }
    const QString& fileName() const { return m_fileName; }
    // Why the file is not open ("it does not exist", ...); empty when it is.
    const QString& problem() const { return m_problem; }
    // The stored name of the selected section (for example "[1][voice_mode]"); empty when none.
    std::string currentSection() const;

    // Plain names without brackets; after may be null or empty (see CIniFileData::findSection).
    // Clears the selection first; 1 when a section was selected, else 0.
    int setSection(const char* section, const char* after = nullptr);

    // Copies the value of key, cut to outSize - 1 bytes, with a terminating NUL into out; 1, or 0
    // when the file is not open or the key is missing (out untouched). index as CIniFileData::getValue.
    int getString(const char* key, char* out, int outSize, int index = -1);
    int getString(const char* key, QString* out, int index = -1);
    // The value in place, inside the file's parse (valid while the job is), without a copy.
    int getValue(const char* key, std::string_view* out, int index = -1);
    // The value as a base-10 integer; a value that is not a number stores 0 and still answers 1.
    int getInt(const char* key, int* out, int index = -1);
    // The first occurrence of every key of the selected section with its value (in place), in
    // file order; empty when no section is selected.
    std::vector<std::pair<std::string_view, std::string_view>> sectionKeys() const;

    // Token scans: tokens are maximal runs of characters not in the delimiter set, so runs of
    // delimiters count as one separator. A next-token read continues the scan that the latest
    // first-token read began. Token copies are cut to outSize - 1 bytes and terminated.
    // Without a further token out becomes empty and the result is null.
    const char* getFirstToken(const char* text, const char* delimiters, char* out, int outSize);
    const char* getNextToken(char* out, int outSize);
    void getFirstTokenString(const char* text, const char* delimiters, QString& out);
    void getNextTokenString(QString& out);
    // The token as a decimal ("%d") or hex ("%x") number: optional white space and sign, then
    // digits up to the first other character; 0 without a token or digits.
    int getFirstTokenInt(const char* text, const char* delimiters);
    int getNextTokenInt();
    int getFirstTokenHex(const char* text, const char* delimiters);
    int getNextTokenHex();

    // A token read as getNextTokenInt (base 10) or getNextTokenHex (base 16) reads it.
    static int tokenToInt(const char* token, int base);

    // The failure result of every reader.
    int error() const { return 0; }

private:
    void startScan(const char* text, const char* delimiters);
    bool nextToken(std::string_view* out);
    // The next token read as a number of that base.
    int nextNumber(int base);

    const CIniFileData* m_data = nullptr;
    QString m_fileName;
    QString m_problem;
    int m_section = -1; // CIniFileData::kNoSection
    std::string m_text;
    size_t m_scanPos = 0;
    std::string m_delimiters;
};
