/*
 * Checks how CMidiFormat reads the table of message sets and templates, and which tables it
 * refuses. A set names templates by number, and a template fixes where device number, count,
 * address, data and checksum go in a message. The tests load the good fixture first, then variants
 * with one piece of text changed, so a refusal can be put down to that change.
 */
#include "model/CMidiFormat.h"

#include "FixtureVariant.h"

#include <gtest/gtest.h>

namespace {

const QString kTemplates = QStringLiteral(VELA_MODEL_FIXTURES "/templates.tpm");

// The result goes to load() as a path, just like kTemplates.
QString variant(const char* from, const char* to)
{
    return fixtureVariant("templates.tpm", from, to);
}

} // namespace

TEST(CMidiFormat, ReadsSetsAndTemplates)
{
    CMidiFormat format;
    ASSERT_EQ(format.load(kTemplates), 1);
    EXPECT_EQ(format.typeCount(), 13);
    EXPECT_EQ(format.formatCount(), 13);

    MIDI_TYPE set;
    ASSERT_TRUE(format.getType(&set, 3));
    EXPECT_EQ(set.paramChange, 3);
    EXPECT_EQ(set.bulkRequest, 2);
    EXPECT_EQ(set.bulkDump, 3);
    EXPECT_FALSE(format.getType(&set, 13));

    MIDI_FRMT t;
    ASSERT_TRUE(format.getFormat(&t, 3));
    EXPECT_EQ(t.bytes, (std::vector<uchar>{0xF0, 0x7D, 0x00, 0x5C}));
    // The template fills positions 0 to 3, the two count bytes take 4 and 5, and the address
    // starts at 6. The checksum starts at 4, so it includes the count.
    EXPECT_EQ(t.byte_count_pos, 4); // filled in after the template bytes
    EXPECT_EQ(t.adrs_pos, 6);
    EXPECT_EQ(t.checksum_start, 4);
    EXPECT_EQ(t.data_pos, 0); // optional keys absent
    ASSERT_TRUE(format.getFormat(&t, 4));
    EXPECT_EQ(t.data_pos, 3);
    EXPECT_EQ(t.data_len_status, 1);
    EXPECT_EQ(t.data_offset, 3);

    EXPECT_EQ(format.getAddressLength(0), 3);
    EXPECT_EQ(format.getAddressLength(8), 2);
    EXPECT_EQ(format.getAddressLength(10), 0);
    // Set numbers outside the table give length 0, the same answer as a set whose template has no
    // address.
    EXPECT_EQ(format.getAddressLength(13), 0);
    EXPECT_EQ(format.getAddressLength(-1), 0);
}

TEST(CMidiFormat, AddressLengthsFollowEveryChangeOfTheTable)
{
    CMidiFormat format;
    ASSERT_EQ(format.load(kTemplates), 1);
    EXPECT_EQ(format.getAddressLength(0), 3);
    ASSERT_EQ(format.load(variant("0=0,0,2,3", "0=8,0,2,3")), 1);
    EXPECT_EQ(format.getAddressLength(0), 2) << "set 0 now changes parameters with a two-byte template";
    // A load that fails keeps what it read: the sets, and the templates before the missing one.
    ASSERT_EQ(format.load(variant("[unknown_kind]", "[renamed]")), 0);
    // Back from 2 to 3, which shows that the failed load did replace the sets. Set 12 uses a
    // template listed after the missing one, so its length is 0.
    EXPECT_EQ(format.getAddressLength(0), 3);
    EXPECT_EQ(format.getAddressLength(12), 0);
    format.clear();
    EXPECT_EQ(format.getAddressLength(0), 0);
}

TEST(CMidiFormat, EmptySetListLoads)
{
    CMidiFormat format;
    ASSERT_EQ(format.load(variant("[midi_format]\nsize=13", "[midi_format]\nsize=0")), 1);
    EXPECT_EQ(format.typeCount(), 0);
}

TEST(CMidiFormat, RefusesTablesThatDoNotFit)
{
    // Positions count from 0. With four template bytes and a three-byte address, data starts at 7,
    // so a device number there is too late. In the dump template the address fills 6 to 8, and a
    // count at 8 would also cover 9, the first data byte. A request is 4 + 3 + 1 = 8 bytes long,
    // too short for a nine-byte template.
    const struct { const char* what; const char* from; const char* to; } cases[] = {
        {"required key missing", "header=0\nadrsLen=3\nmodify_flag=0\n[sysex_sum]", "header=0\nmodify_flag=0\n[sysex_sum]"},
        {"set row missing", "12=12,12,2,3\n", ""},
        {"template list row missing", "12=sum_past_end\n", ""},
        {"template section missing", "[unknown_kind]", "[renamed]"},
        {"section midi_format_list missing", "[midi_format_list]", "[list]"},
        {"set names no template", "4=4,4,2,3", "4=4,4,2,13"},
        {"device number past the address", "4,F07D105C\ndevice_num_pos=2", "4,F07D105C\ndevice_num_pos=7"},
        {"byte count runs into the data", "byte_count_pos=4", "byte_count_pos=8"},
        {"template longer than its message", "midi_format=4,F07D205C", "midi_format=9,F07D205C0000000000"},
        {"data status byte in the data", "data_pos=3\ndata_len_status=2", "data_pos=7\ndata_len_status=2"},
        {"negative address length", "adrsLen=2", "adrsLen=-2"},
        {"template name longer than its slot", "12=sum_past_end\n", "12=sum_past_end_and_a_name_much_longer_than_sixty_three_characters_x\n"},
    };
    for (const auto& c : cases) {
        CMidiFormat format;
        EXPECT_EQ(format.load(variant(c.from, c.to)), 0) << c.what;
    }
    CMidiFormat format;
    EXPECT_EQ(format.load(QStringLiteral("/nonexistent/templates.tpm")), 0);
}
