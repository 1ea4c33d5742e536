#include "model/CIniFileData.h"
#include "model/CIniFileJob.h"

#include "testsupport/TestFolders.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const QString kFixtures = QStringLiteral(VELA_MODEL_FIXTURES);

QString writeFile(const QString& name, const QByteArray& content)
{
    const QString path = testsupport::freshFolder(QStringLiteral("ini")) + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

std::string valueOf(CIniFileJob& job, const char* key, int index = -1)
{
    char out[CIniFileJob::ValueBufferSize] = "untouched";
    return job.getString(key, out, sizeof out, index) ? std::string(out) : std::string("<missing>");
}

struct LineCase
{
    const char* key;
    int index;
    const char* expected;
};

} // namespace

TEST(IniFileJob, ReadsKeysExactlyAsWritten)
{
    const LineCase cases[] = {
        {"key ", -1, " value"},   // nothing is trimmed
        {"key", -1, "<missing>"},
        {"a", -1, "1 "},          // the value ends at ';', the blank before it stays
        {"b", -1, "x"},           // and at a TAB
        {"c", -1, ""},
        {"h", -1, "1"},           // "h=1;[x]" is a key, not a header
        {"g", -1, "<missing>"},   // ";g=1" is a comment
        {";g", -1, "<missing>"},
        {"v", -1, "first"},
        {"v", 0, "first"},
        {"v", 1, "second"},
        {"v", 2, "third"},
        {"v", 5, "third"},        // past the last occurrence reads the last one
        {"v", -2, "<missing>"},
        {"x", -1, "<missing>"},   // "x=[7]" is the header of section [7]
        {"after", -1, "<missing>"},
    };
    CIniFileJob job(kFixtures + "/lines.tpm");
    ASSERT_TRUE(job.isOpen());
    ASSERT_EQ(job.setSection("lines"), 1);
    for (const LineCase& c : cases)
        EXPECT_EQ(valueOf(job, c.key, c.index), c.expected) << c.key << " " << c.index;

    ASSERT_EQ(job.setSection("7"), 1);
    EXPECT_EQ(valueOf(job, "after"), "seven");
    EXPECT_EQ(job.setSection("old"), 0);
    EXPECT_EQ(findIniFileData(kFixtures + "/lines.tpm")->entry("a"), nullptr); // key before any section
}

TEST(IniFileJob, GetIntConvertsDecimalOrStoresZero)
{
    CIniFileJob job(kFixtures + "/lines.tpm");
    ASSERT_EQ(job.setSection("lines"), 1);
    const struct { const char* key; int expected; } cases[] = {{"e", 7}, {"c", 0}, {"f", 0}, {"a", 1}};
    for (const auto& c : cases) {
        int value = -99;
        EXPECT_EQ(job.getInt(c.key, &value), 1) << c.key;
        EXPECT_EQ(value, c.expected) << c.key;
    }
    int untouched = -99;
    EXPECT_EQ(job.getInt("missing", &untouched), 0);
    EXPECT_EQ(untouched, -99);
}

TEST(IniFileJob, SelectsRepeatedSectionsByNumberAndByPredecessor)
{
    CIniFileJob job(kFixtures + "/sections.tpm");
    ASSERT_EQ(job.setSection("part"), 1);
    EXPECT_EQ(job.currentSection(), "[part]");
    EXPECT_EQ(valueOf(job, "n"), "0");

    ASSERT_EQ(job.setSection("part", "list"), 1);
    EXPECT_EQ(job.currentSection(), "[1][part]");
    EXPECT_EQ(valueOf(job, "n"), "1");

    ASSERT_EQ(job.setSection("part", "part"), 1); // a section counts as following itself
    EXPECT_EQ(job.currentSection(), "[part]");

    // A section's entry carries the line that ends it: the next header, or the last line.
    const CIniFileData* data = findIniFileData(kFixtures + "/sections.tpm");
    EXPECT_EQ(data->entry("[part]")->line, 3);
    EXPECT_EQ(data->entry("[2][part]")->line, 8);

    EXPECT_EQ(job.setSection("part", "nothing"), 0);
    EXPECT_TRUE(job.currentSection().empty());
    EXPECT_EQ(valueOf(job, "n"), "<missing>"); // no key is found after a failed selection
}

TEST(IniFileData, StoredKeyTextsNameEveryEntry)
{
    // Repeated sections and keys, a section named like a repeat number, and keys that hold
    // brackets without making a header.
    const QString path = writeFile("stored.tpm",
                                   "[a]\nk=1\nk=2\n[b]\nx=0\n[a]\nk=3\n[1]\n[x=5\n]y[=6\n[a]\nk=4\n");
    const CIniFileData data(path);
    ASSERT_TRUE(data.isParsed());
    const struct { const char* stored; int line; const char* value; } cases[] = {
        {"[a]", 4, ""},        // a section's entry ends at the next header
        {"[1][a]", 8, ""},
        {"[2][a]", 12, ""},    // the last one at the last line
        {"[3][a]", -1, ""},
        {"[a]k", 2, "1"},
        {"1[a]k", 3, "2"},
        {"2[a]k", -1, ""},
        {"01[a]k", -1, ""},
        {"0[a]k", -1, ""},
        {"[1][a]k", 7, "3"},
        {"[2][a]k", 12, "4"},
        {"[1]", 11, ""},
        {"[1][x", 9, "5"},     // section [1], key "[x"
        {"[1]]y[", 10, "6"},
        {"[b]", 6, ""},
        {"[b]k", -1, ""},
        {"b]x", -1, ""},
        {"", -1, ""},
    };
    for (const auto& c : cases) {
        const CIniEntry* e = data.entry(c.stored);
        if (c.line < 0) {
            EXPECT_EQ(e, nullptr) << c.stored;
            continue;
        }
        ASSERT_NE(e, nullptr) << c.stored;
        EXPECT_EQ(e->line, c.line) << c.stored;
        EXPECT_EQ(e->value, c.value) << c.stored;
    }

    // A reader finds the same entries by name, predecessor and index.
    CIniFileJob job(&data);
    const struct { const char* section; const char* after; const char* stored; const char* key; int index; const char* value; } reads[] = {
        {"a", nullptr, "[a]", "k", -1, "1"},
        {"a", nullptr, "[a]", "k", 7, "2"},
        {"a", "b", "[1][a]", "k", 1, "3"},
        {"a", "1", "[2][a]", "k", -1, "4"},
        {"a", "a", "[a]", "k", 1, "2"},
        {"1", "a", "[1]", "[x", -1, "5"},
        {"b", "1", "", "x", -1, "<missing>"}, // no [b] ends after [1]
    };
    for (const auto& r : reads) {
        EXPECT_EQ(job.setSection(r.section, r.after), *r.stored ? 1 : 0) << r.section << " after " << r.after;
        EXPECT_EQ(job.currentSection(), r.stored);
        EXPECT_EQ(valueOf(job, r.key, r.index), r.value) << r.section << " " << r.key;
    }
}

TEST(IniFileJob, LineEndsNeverBecomePartOfAValue)
{
    const struct { const char* name; QByteArray content; const char* key; const char* expected; } cases[] = {
        {"crlf.tpm", "[s]\r\nk=v\r\n", "k", "v"},
        {"lf.tpm", "[s]\nk=v\n", "k", "v"},
        {"noend.tpm", "[s]\nk=v", "k", "v"},
        {"tabkey.tpm", "[s]\na\tb=x\ty\n", "a\tb", "x\ty"}, // a TAB in the key: only the line end ends it
        {"headerorder.tpm", "[s]\na]b[c=1\n", "a]b[c", "1"}, // ']' before '[' is no header
        // Marks of other lines (a CR, a commented header, a TAB) cut no value of this one.
        {"marks.tpm", "[s]\nk=v\nm=w\r\n;[c]\nn=x\n\tt=y\n", "k", "v"},
        {"marks.tpm", "[s]\nk=v\nm=w\r\n;[c]\nn=x\n\tt=y\n", "n", "x"},
    };
    for (const auto& c : cases) {
        CIniFileJob job(writeFile(c.name, c.content));
        ASSERT_EQ(job.setSection("s"), 1) << c.name;
        EXPECT_EQ(valueOf(job, c.key), c.expected) << c.name;
    }
}

TEST(IniFileJob, LongLineContinuesAsALineOfItsOwn)
{
    // 511 bytes make one line piece; the rest of the line is parsed as the next line.
    const QByteArray line = "k=" + QByteArray(509, 'a') + "m=5\n";
    const QString path = writeFile("long.tpm", "[s]\n" + line);
    CIniFileJob job(path);
    ASSERT_EQ(job.setSection("s"), 1);
    EXPECT_EQ(valueOf(job, "k"), std::string(509, 'a'));
    EXPECT_EQ(valueOf(job, "m"), "5");
    EXPECT_EQ(findIniFileData(path)->entry("[s]m")->line, 3);
}

TEST(IniFileJob, CopiesAreBoundedByTheBuffer)
{
    CIniFileJob job(writeFile("bounded.tpm", "[s]\nk=0123456789abcdef\n"));
    ASSERT_EQ(job.setSection("s"), 1);
    char out[8];
    ASSERT_EQ(job.getString("k", out, sizeof out), 1);
    EXPECT_STREQ(out, "0123456");
    ASSERT_TRUE(job.getFirstToken("abcdefghijkl", ",", out, sizeof out));
    EXPECT_STREQ(out, "abcdefg");
}

TEST(IniFileJob, TokenScansSkipEmptyFields)
{
    CIniFileJob job(static_cast<const CIniFileData*>(nullptr));
    char out[CIniFileJob::ValueBufferSize];
    ASSERT_TRUE(job.getFirstToken("a,,b\tc", CIniFileJob::RowDelimiters, out, sizeof out));
    EXPECT_STREQ(out, "a");
    EXPECT_STREQ(job.getNextToken(out, sizeof out), "b");
    EXPECT_STREQ(job.getNextToken(out, sizeof out), "c");
    EXPECT_EQ(job.getNextToken(out, sizeof out), nullptr);
    EXPECT_STREQ(out, "");

    EXPECT_EQ(job.getFirstTokenInt(" -12x, 7", ","), -12);
    EXPECT_EQ(job.getNextTokenInt(), 7);
    EXPECT_EQ(job.getNextTokenInt(), 0);
    EXPECT_EQ(job.getFirstTokenHex("7F,ff,zz", ","), 0x7F);
    EXPECT_EQ(job.getNextTokenHex(), 0xFF);
    EXPECT_EQ(job.getNextTokenHex(), 0);
    // A number ends with its token, also where the next character is a digit.
    EXPECT_EQ(job.getFirstTokenInt("1207", "0"), 12);
    EXPECT_EQ(job.getNextTokenInt(), 7);

    // Texts longer than any fixed scan buffer are split whole.
    const std::string longText = std::string(400, 'n') + ",tail";
    QString token;
    job.getFirstTokenString(longText.c_str(), ",", token);
    EXPECT_EQ(token.size(), 400);
    job.getNextTokenString(token);
    EXPECT_EQ(token, "tail");
}

TEST(IniFileCache, ReadsAFileOnceAndRemembersMissingFiles)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("cache"));
    const QString missing = folder + "/later.tpm";
    CIniFileJob before(missing);
    EXPECT_FALSE(before.isOpen());
    char out[4] = "abc";
    EXPECT_EQ(before.setSection("s"), 0);
    EXPECT_EQ(before.getString("k", out, sizeof out), 0);
    EXPECT_STREQ(out, "abc");

    QFile file(missing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[s]\nk=1\n");
    file.close();
    EXPECT_FALSE(CIniFileJob(missing).isOpen()); // a failed file is not retried

    const QString present = writeFile("present.tpm", "[s]\nk=1\n");
    CIniFileJob first(present);
    ASSERT_EQ(first.setSection("s"), 1);
    QFile rewrite(present);
    ASSERT_TRUE(rewrite.open(QIODevice::WriteOnly | QIODevice::Truncate));
    rewrite.write("[s]\nk=2\n");
    rewrite.close();
    CIniFileJob second(present);
    ASSERT_EQ(second.setSection("s"), 1);
    EXPECT_EQ(valueOf(second, "k"), "1");
    EXPECT_EQ(findIniFileData(present), findIniFileData(present));

    // Forgetting a folder reads its files afresh, the missing one too, and keeps the others.
    const QString elsewhere = writeFile("elsewhere.tpm", "[s]\nk=3\n");
    const CIniFileData* kept = findIniFileData(elsewhere);
    forgetIniFilesBelow(folder);
    forgetIniFilesBelow(QFileInfo(present).path());
    CIniFileJob reread(present);
    ASSERT_EQ(reread.setSection("s"), 1);
    EXPECT_EQ(valueOf(reread, "k"), "2");
    EXPECT_TRUE(CIniFileJob(missing).isOpen());
    EXPECT_EQ(findIniFileData(elsewhere), kept);
}

TEST(IniFileData, RefusesWhatIsNoPlainDefinitionFileAndSaysWhy)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("refused"));
    // A named pipe would block the open for good.
    const QString pipe = folder + "/pipe.tpm";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QByteArray manyEntries;
    for (size_t i = 0; i <= CIniFileData::kMaxEntries; ++i)
        manyEntries += "k=\n";
    struct Case {
        QString path;
        const char* problem;
    };
    const Case cases[] = {
        {folder + "/none.tpm", "it does not exist"},
        {pipe, "it is not a regular file"},
        {folder, "it is not a regular file"},
        {writeFile("big.tpm", QByteArray(CIniFileData::kMaxFileSize + 1, '\n')), "it is larger than 4194304 bytes"},
        {writeFile("many.tpm", "[s]\n" + manyEntries), "it holds more than 131072 entries"},
    };
    for (const Case& c : cases) {
        const CIniFileData data(c.path);
        EXPECT_FALSE(data.isParsed()) << c.problem;
        EXPECT_EQ(data.problem(), QString::fromLatin1(c.problem));
    }
    // A reader's job hands the problem on.
    CIniFileJob job(pipe);
    EXPECT_FALSE(job.isOpen());
    EXPECT_EQ(job.problem(), "it is not a regular file");
}
