/*
 * Loads small template definitions through CHdr and checks both the items that come out and the
 * defects that make a load fail. The tests write their text to a file first, because CHdr loads
 * from a path.
 */
#include "model/CHdr.h"

#include "DefinitionText.h"

#include <gtest/gtest.h>

namespace {

// Columns of an item row, as the first test reads them back: kind, adrsLen, midi, adrs, adrs2,
// count, dispStyle, text.
const QByteArray kTemplates = R"([LibHdrTplList]
size=2
0=tpl_normal
1=tpl_drum
[tpl_normal]
size=3
0=1,3,0,000000,000000,10,0,name
1=0,0,0,,,1,0,number
2=0,3,1,0A0B0C,0A0B0D,1,107,category
[tpl_drum]
size=1
0=1,3,0,000010,000010,8,0,name
)";

TEST(HdrTest, ReadsEveryItemOfEveryTemplate)
{
    CHdr hdr;
    ASSERT_EQ(hdr.load(writeDefinition(kTemplates)), 1);
    EXPECT_EQ(hdr.itemCount(0), 3);
    EXPECT_EQ(hdr.itemCount(1), 1);
    // Only templates 0 and 1 are listed; an index on either side of them counts zero items.
    EXPECT_EQ(hdr.itemCount(2), 0);
    EXPECT_EQ(hdr.itemCount(-1), 0);

    LIBHDRDATA item;
    ASSERT_TRUE(hdr.getItem(&item, 0, 2));
    EXPECT_EQ(item.kind, 0);
    EXPECT_EQ(item.adrsLen, 3);
    EXPECT_EQ(item.midi, 1);
    EXPECT_EQ(item.adrs, QByteArray::fromHex("0A0B0C"));
    EXPECT_EQ(item.adrs2, QByteArray::fromHex("0A0B0D"));
    EXPECT_EQ(item.count, 1);
    EXPECT_EQ(item.dispStyle, 107);
    EXPECT_EQ(item.text, "category");
    // Rows 1 and 2 both have kind 0, yet only row 1 is a number, so kind alone does not decide it.
    EXPECT_FALSE(item.isText());
    EXPECT_FALSE(item.isNumber());

    ASSERT_TRUE(hdr.getItem(&item, 0, 1));
    EXPECT_TRUE(item.isNumber());
    EXPECT_TRUE(item.adrs.isEmpty());
    ASSERT_TRUE(hdr.getItem(&item, 1, 0));
    EXPECT_TRUE(item.isText());
    EXPECT_EQ(item.count, 8);

    EXPECT_FALSE(hdr.getItem(&item, 0, 3));
    EXPECT_FALSE(hdr.getItem(&item, 2, 0));
}

TEST(HdrTest, BrokenFilesFailTheLoad)
{
    // In "short-address" adrsLen 3 needs six hex digits, but 0000 holds two bytes.
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"no-list", "[other]\nsize=0\n"},
        {"missing-row", "[LibHdrTplList]\nsize=2\n0=t\n[t]\nsize=0\n"},
        {"missing-section", "[LibHdrTplList]\nsize=1\n0=t\n"},
        {"missing-item", "[LibHdrTplList]\nsize=1\n0=t\n[t]\nsize=2\n0=1,0,0,,,4,0,x\n"},
        {"short-address", "[LibHdrTplList]\nsize=1\n0=t\n[t]\nsize=1\n0=1,3,0,0000,000000,4,0,x\n"},
        {"long-name", "[LibHdrTplList]\nsize=1\n0=" + QByteArray(64, 'n') + "\n"},
    };
    for (const auto& c : cases) {
        CHdr hdr;
        EXPECT_EQ(hdr.load(writeDefinition(c.text)), 0) << c.name;
    }
    CHdr missing;
    EXPECT_EQ(missing.load(testsupport::freshFolder("hdr-none") + "/absent.tpm"), 0);
}

} // namespace
