/*
 * Checks how bank rows of a parts file become a list of banks that is searched by position or by
 * MSB and LSB. Rows are taken by number up to CategoryNum, and those that are missing or too short
 * are skipped, so a bank's position in the list can differ from its row number. A failed load must
 * leave the earlier list in place.
 */
#include "model/CVoiceBanks.h"

#include "DefinitionText.h"

#include <gtest/gtest.h>

namespace {

// The columns are type, name, short name, index, MSB and LSB. A row needs all six to count.
const QByteArray kParts = R"([VoiceSelectType0]
CategoryNum=6
1=1,Normal User,USR1,1,63,0
3=0,Preset A,PRE1,7,63,1
4=0,Five,FIVE,2,63
5=0,Eight,EGHT,3,0,64,extra,more
6=0,Gap,,GAP,4,0,65,9
)";

struct Bank {
    int type, msb, lsb, index;
    const char *shortName, *name;
};

TEST(VoiceBanksTest, ReadsTheBankRowsInFileOrder)
{
    CVoiceBanks banks;
    ASSERT_TRUE(banks.load(nullptr, writeDefinition(kParts)));

    // Row 2 is missing and row 4 has five fields; row 5 ignores its extra fields; the empty field
    // of row 6 is dropped, so its columns move up by one.
    const Bank expected[] = {
        {1, 63, 0, 1, "USR1", "Normal User"},
        {0, 63, 1, 7, "PRE1", "Preset A"},
        {0, 0, 64, 3, "EGHT", "Eight"},
        {0, 0, 65, 4, "GAP", "Gap"},
    };
    ASSERT_EQ(banks.bankCount(), 4);
    for (int n = 0; n < 4; ++n) {
        int type = -1, msb = -1, lsb = -1, index = -1;
        QString shortName, name;
        ASSERT_TRUE(banks.getBankInfo(n, &type, &msb, &lsb, &shortName, &name, &index));
        EXPECT_EQ(type, expected[n].type) << n;
        EXPECT_EQ(msb, expected[n].msb) << n;
        EXPECT_EQ(lsb, expected[n].lsb) << n;
        EXPECT_EQ(index, expected[n].index) << n;
        EXPECT_EQ(shortName, expected[n].shortName) << n;
        EXPECT_EQ(name, expected[n].name) << n;
    }
    int type = 0, msb = 0, lsb = 0;
    QString shortName = "x", name;
    EXPECT_FALSE(banks.getBankInfo(4, &type, &msb, &lsb, &shortName, &name, nullptr));
    // A failed lookup clears the name it was given, hence the "x" set before the call.
    EXPECT_TRUE(shortName.isEmpty());
    EXPECT_FALSE(banks.getBankInfo(-1, &type, &msb, &lsb, &shortName, &name, nullptr));

    int position = -1;
    ASSERT_TRUE(banks.bankName(0, 64, &shortName, &position));
    EXPECT_EQ(shortName, "EGHT");
    // The position counts the banks that were kept: row 5 is the third of them, so it is 2.
    EXPECT_EQ(position, 2);
    EXPECT_FALSE(banks.bankName(9, 9, &shortName, &position));
    EXPECT_TRUE(shortName.isEmpty());
    // On a miss, position is the number of banks, one past the last.
    EXPECT_EQ(position, 4);

    int table = -1;
    ASSERT_TRUE(banks.bankTableID(63, 1, &table));
    EXPECT_EQ(table, 7);
    table = -1;
    // MSB and LSB are swapped here: no bank matches, and table keeps its value.
    EXPECT_FALSE(banks.bankTableID(1, 63, &table));
    EXPECT_EQ(table, -1);
}

TEST(VoiceBanksTest, RowsAreReadByTheirNumbersUpToTheCount)
{
    // Rows in any order of the file are taken by number; the first of a repeated row holds; keys
    // that only look like numbers, numbers past the count and other sections' rows are no rows.
    CVoiceBanks banks;
    ASSERT_TRUE(banks.load(nullptr, writeDefinition(R"([VoiceSelectType0]
CategoryNum=32767
32767=0,Last,LAST,1,0,4
10=0,Ten,TEN,1,0,3
02=0,Padded,PAD,1,0,9
+3=0,Signed,SGN,1,0,9
 4=0,Blank,BLK,1,0,9
0=0,Zero,ZERO,1,0,9
32768=0,Past,PAST,1,0,9
2=0,Two,TWO,1,0,2
1=0,One,ONE,1,0,1
1=0,Again,AGN,1,0,9
[VoiceSelectType0]
5=0,Later,LATE,1,0,9
)")));
    const char* expected[] = {"ONE", "TWO", "TEN", "LAST"};
    ASSERT_EQ(banks.bankCount(), 4);
    for (int n = 0; n < 4; ++n) {
        int type = -1, msb = -1, lsb = -1;
        QString shortName, name;
        ASSERT_TRUE(banks.getBankInfo(n, &type, &msb, &lsb, &shortName, &name, nullptr));
        EXPECT_EQ(shortName, expected[n]) << n;
        // The accepted rows carry LSB 1 to 4 in the expected order, while the rejected ones have
        // 9, so a wrongly accepted row would show up here too.
        EXPECT_EQ(lsb, n + 1) << n;
    }
}

TEST(VoiceBanksTest, AFailedLoadKeepsTheBanksItHad)
{
    // Each text holds a complete six-field row, so only the section or the count can make the load
    // fail.
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"no-section", "[VoiceSelectType1]\nCategoryNum=1\n1=1,a,b,0,1,2\n"},
        {"no-count", "[VoiceSelectType0]\n1=1,a,b,0,1,2\n"},
        {"huge-count", "[VoiceSelectType0]\nCategoryNum=2147483647\n1=1,a,b,0,1,2\n"},
    };
    CVoiceBanks banks;
    ASSERT_TRUE(banks.load(nullptr, writeDefinition(kParts)));
    for (const auto& c : cases)
        EXPECT_FALSE(banks.load(nullptr, writeDefinition(c.text)))
            << c.name;
    EXPECT_FALSE(banks.load(nullptr, testsupport::freshFolder("banks-none") + "/parts.ini"));
    // Still the four banks of kParts, after three bad texts and a path with no file.
    EXPECT_EQ(banks.bankCount(), 4);
}

} // namespace
