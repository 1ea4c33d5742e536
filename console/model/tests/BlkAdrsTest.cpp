/*
 * Checks how the address lists of the banks are read from a definition and which broken lists are
 * refused. Each test joins its own lists to the shared message sets, writes them to a file and
 * loads the formats before the lists, because the set named in a row decides how many address
 * bytes the row must have.
 */
#include "model/CBlkAdrs.h"
#include "model/CMidiFormat.h"

#include "DefinitionText.h"
#include "VoiceMapText.h"

#include <gtest/gtest.h>

namespace {

int loadLists(const QByteArray& lists, CBlkAdrs* blkAdrs)
{
    const QString path = writeDefinition(kVoiceMessageSets + lists);
    CMidiFormat formats;
    // -1 keeps a failure of the shared sets apart from the 0 and 1 that the list load returns.
    if (!formats.load(path))
        return -1;
    blkAdrs->setMidiFormat(&formats);
    const int result = blkAdrs->load(path);
    // The formats are local and end with this function while blkAdrs lives on, so the pointer is
    // taken back first.
    blkAdrs->setMidiFormat(nullptr);
    return result;
}

TEST(BlkAdrsTest, ReadsEachBankWithTheAddressLengthOfItsSet)
{
    CBlkAdrs blkAdrs;
    ASSERT_EQ(loadLists(R"([bank_block_adrs_list]
size=2
0=normal
1=drum
[normal]
size=2
0=0,100000
1=1,2000
[drum]
size=0
)", &blkAdrs), 1);
    EXPECT_EQ(blkAdrs.getAdrsCount(0), 2);
    EXPECT_EQ(blkAdrs.getAdrsCount(1), 0);
    // Only banks 0 and 1 exist; numbers on either side of them count 0 entries.
    EXPECT_EQ(blkAdrs.getAdrsCount(2), 0);
    EXPECT_EQ(blkAdrs.getAdrsCount(-1), 0);

    LIBTMBDATA_ADRS entry;
    // Row 1 names set 1, which takes two address bytes, while row 0 names set 0 with three.
    ASSERT_TRUE(blkAdrs.getAdrs(&entry, 0, 1));
    EXPECT_EQ(entry.midi, 1);
    EXPECT_EQ(entry.adrs, QByteArray::fromHex("2000"));
    ASSERT_TRUE(blkAdrs.getAdrs(&entry, 0, 0));
    EXPECT_EQ(entry.adrs, QByteArray::fromHex("100000"));
    EXPECT_FALSE(blkAdrs.getAdrs(&entry, 0, 2));
    EXPECT_FALSE(blkAdrs.getAdrs(&entry, 5, 0));
}

TEST(BlkAdrsTest, BrokenListsFailTheLoad)
{
    // The expected 0, rather than -1, shows that the sets loaded and the lists were at fault. The
    // short address, for example, gives set 0 two bytes where it takes three.
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"set-without-address", "[bank_block_adrs_list]\nsize=1\n0=b\n[b]\nsize=1\n0=7,100000\n"},
        {"short-address", "[bank_block_adrs_list]\nsize=1\n0=b\n[b]\nsize=1\n0=0,1000\n"},
        {"missing-row", "[bank_block_adrs_list]\nsize=1\n0=b\n[b]\nsize=2\n0=0,100000\n"},
        {"missing-section", "[bank_block_adrs_list]\nsize=1\n0=b\n"},
        {"no-list", "[b]\nsize=0\n"},
    };
    for (const auto& c : cases) {
        CBlkAdrs blkAdrs;
        EXPECT_EQ(loadLists(c.text, &blkAdrs), 0) << c.name;
    }
}

} // namespace
