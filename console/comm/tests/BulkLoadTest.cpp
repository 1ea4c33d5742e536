/*
 * Checks how the bulk engine loads its definition files: the values it keeps from a full one, the
 * zeros it reports where optional sections are absent, and the 0 that load() returns for a broken
 * one. The broken files are made at run time from the text of the full one, each with a single
 * edit. The map double takes its message templates from an intact file, so a refusal there comes
 * from the file given to load().
 */
#include "BulkMapDouble.h"

#include "testsupport/TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kDefinitions = QStringLiteral(VELA_COMM_FIXTURES "/definitions.tpm");

// Latin-1 turns each byte into one character and back, so a file written with toLatin1() differs
// from the fixture only by its edit.
QString fixtureText()
{
    QFile f(kDefinitions);
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll());
}

} // namespace

TEST(BulkLoad, ReadsEverySection)
{
    BoundBulk bound(kDefinitions);
    CBulk& bulk = bound.bulk;
    ASSERT_EQ(bulk.load(kDefinitions), 1);

    EXPECT_EQ(bulk.requestTimeOut(), 8000);
    EXPECT_EQ(bulk.requestWaitTime(), 100);
    EXPECT_EQ(bulk.bulkRequestCount(), 1);

    ASSERT_EQ(bulk.bulkOutCount(), 2);
    QString name;
    bulk.bulkOutName(&name, 0);
    EXPECT_EQ(name, "Normal User 1");
    bulk.bulkOutName(&name, 1);
    EXPECT_EQ(name, "Drum User");

    BULKOUTITEM current;
    ASSERT_TRUE(bulk.getBulkOutItem(&current, 0));
    // Names and items are counted apart: two names are listed above, yet item index 1 is already
    // refused.
    EXPECT_FALSE(bulk.getBulkOutItem(&current, 1));
    EXPECT_EQ(current.BulkControlSend, 1); // absent
    EXPECT_EQ(current.header.adrs, bytes({0x0E, 0x7F, 0x00}));
    EXPECT_EQ(current.hooter.adrs, bytes({0x0F, 0x7F, 0x00}));
    // The numbered keys come twice: the dumped rows, then the parameter-change rows.
    ASSERT_EQ(current.params.size(), 2);
    EXPECT_EQ(current.params[1].adrsTo, bytes({0x37, 0x0F, 0x00}));
    ASSERT_EQ(current.prmChanges.size(), 2);
    EXPECT_EQ(current.prmChanges[0].adrs, bytes({0x36, 0x00, 0x01}));
    EXPECT_EQ(current.prmChanges[1].adrs, bytes({0x36, 0x00, 0x02}));
    EXPECT_EQ(current.paramCount, 2);
    EXPECT_EQ(current.prmChangeCount, 2);

    EXPECT_EQ(bulk.multipleTransferWaitTime(), 30);
    EXPECT_EQ(bulk.presetModeValue(), 1);
    EXPECT_EQ(bulk.presetFileName(), "CALYX-VELAPRESETS");
    EXPECT_EQ(bulk.presetExplanationNo(), 4);
    EXPECT_EQ(bulk.presetRequestTimeOut(), 9000);
    EXPECT_EQ(bulk.presetRequestWaitTime(), 120);
    EXPECT_EQ(bulk.presetRequestCount(), 1);
}

TEST(BulkLoad, OptionalSectionsMayBeMissing)
{
    const QString file = QStringLiteral(VELA_COMM_FIXTURES "/multi.tpm");
    BoundBulk bound(file);
    CBulk& bulk = bound.bulk;
    ASSERT_EQ(bulk.load(file), 1);
    EXPECT_EQ(bulk.presetModeValue(), 0);
    EXPECT_EQ(bulk.presetRequestCount(), 0);
    EXPECT_EQ(bulk.multipleTransferWaitTime(), 0);
}

TEST(BulkLoad, RefusesBrokenDefinitions)
{
    struct Case {
        const char* what;
        const char* from;
        const char* to;
    };
    // Two rows worth their numbers: a three-byte address has positions 0 to 2, so numPos 3 is the
    // first one outside it, and the overlong section name has 67 characters.
    const Case cases[] = {
        {"a required section is missing", "[hooter]", "[hooter_gone]"},
        {"a numbered row is missing", "0=0,0F7F00,0F7F00,0F7F00,1,0", "9=0"},
        {"an address token is shorter than the address", "1=0,0E0000,0E0000,0E007F,2,3", "1=0,0E0000,0E00,0E007F,2,3"},
        {"a message set that does not exist", "0=0,0F7F00,0F7F00,0F7F00,1,0", "0=7,0F7F00,0F7F00,0F7F00,1,0"},
        {"numPos outside the address", "0=0,0F7F00,0F7F00,0F7F00,1,0", "0=0,0F7F00,0F7F00,0F7F00,3,0"},
        {"an item index past the item list", "1=Drum User,1,0", "1=Drum User,1,5"},
        {"fewer items than the row counts", "1=Drum User,1,0", "1=Drum User,2,0"},
        {"a section name longer than its slot", "0=multi_req\n", "0=multi_req_with_a_name_that_runs_far_past_the_sixty_three_characters\n"},
        {"edit-buffer data shorter than its count", "1=0,360000,2,0102,7", "1=0,360000,2,01,7"},
        {"an edit-buffer row without an address", "0=1,00,1,05,", "0=2,00,1,05,"},
        {"a required key is missing", "time_out=8000", "timeout=8000"},
    };
    const QString folder = testsupport::freshFolder("bulk-load-broken");
    const QString text = fixtureText();
    int n = 0;
    for (const Case& c : cases) {
        QString changed = text;
        // Text that is not in the fixture would make indexOf() return -1 and leave no proper edit,
        // so the test stops here. Only the first occurrence is replaced.
        ASSERT_TRUE(changed.contains(c.from)) << c.what;
        changed.replace(changed.indexOf(c.from), static_cast<int>(strlen(c.from)), c.to);
        // The parsed-file cache is process-wide: every variant needs its own path.
        const QString file = folder + QStringLiteral("/broken%1.tpm").arg(n++);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(changed.toLatin1());
        // Closing flushes the text to disk, which load() needs because it opens the file by its
        // path.
        out.close();
        EXPECT_EQ(BoundBulk(kDefinitions).bulk.load(file), 0) << c.what;
    }
    EXPECT_EQ(BoundBulk(kDefinitions).bulk.load(folder + "/missing.tpm"), 0);
}
