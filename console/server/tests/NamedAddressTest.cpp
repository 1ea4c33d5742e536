/*
 * Checks how the server turns parameter names into addresses. One path parses a text of entries
 * separated by semicolons into an allocated list, which the caller frees; the other fills an array
 * of names in place, ended by a null name. The dictionary behind the names is walked in full, and
 * each of its entries is parsed and looked up in the server's memory, so a name that leads to no
 * real parameter is caught.
 */
#include "ServerFixture.h"

#include "NamedAddressDictionary.h"

#include "memapi/AddressList.h"
#include "model/CSynthMemory.h"

#include <QString>

#include <string>
#include <vector>

// Lets GoogleTest print entries readably when a comparison fails. It is found through the
// namespace of its argument type, so it has to stay outside the unnamed namespace below.
void PrintTo(const MAPI_AddressEntry& e, std::ostream* out)
{
    *out << '{' << e.hi << ", " << e.mid << ", " << e.lo << ", " << e.first << ", " << e.count << '}';
}

namespace {

using Entries = std::vector<MAPI_AddressEntry>;


class NamedAddresses : public SharedServerTest {
protected:
    // Copies the entries into a vector before freeing the list, so the result outlives the
    // server's allocation. An empty result must also come with a null entries pointer.
    static Entries parse(const QString& text)
    {
        MAPI_AddressList list;
        EXPECT_EQ(server()->MAPI_parseNamedAddress(&list, text), 0);
        Entries entries(list.entries, list.entries + list.count);
        if (list.count == 0)
            EXPECT_EQ(list.entries, nullptr);
        MAPI_freeAddressList(&list);
        return entries;
    }
};

struct ParseCase {
    QString text;
    Entries expected;
};

TEST_F(NamedAddresses, ParseGivesTheEntriesOfTheText)
{
    QString manyFurther = QStringLiteral("00kMixPart/kPartVolume");
    // Each further entry starts where the one before it ended. The first covers 73 from 0, and the
    // twenty that follow have a count of 1, so they start at 73, 74 and so on up to 92.
    Entries many = {{0x37, 0, 0x0D, 0, 73}};
    for (int i = 0; i < 20; ++i) {
        manyFurther += QStringLiteral(";0101kMixPart/kPartPan");
        many.push_back({0x37, 1, 0x0E, std::int16_t(73 + i), 1});
    }
    // A first entry opens with two hex digits for the part, read as a signed byte: FE gives -2. A
    // further entry puts two count digits before them, so 0502 means count 5, part 2. Names are
    // case-sensitive, and an unknown one gives zeros for hi and lo but keeps the part. A marker
    // before the parameter changes lo in a first entry only: with 0x0D, which is 13, @ gives -1 -
    // 13 = -14 and # gives -1001 - 13 = -1014.
    const std::vector<ParseCase> cases = {
        {"00kCommon/kCommARPType", {{0x36, 0x00, 0x14, 0, 73}}},
        {"FEkMixPart/kPartVolume", {{0x37, -2, 0x0D, 0, 73}}},
        {"fdkMixPart/kPartVolume", {{0x37, -3, 0x0D, 0, 73}}},
        {"FFkMixPart/kPartVolume", {{0x37, -1, 0x0D, 0, 73}}},
        {"11kEditorSwitches/kPartInsert", {{0x01, 0x11, 2, 0, 73}}},
        {"04kEditorSwitches/kPartRibbonSw", {{0x02, 0x04, 0x16, 0, 73}}},
        {"03kMixPart", {{0x37, 3, 0, 0, 73}}},
        {"00kMixPart/", {{0x37, 0, 0, 0, 73}}},
        {"05kMixPart/kPartpan", {{0, 5, 0, 0, 73}}},
        {"05kNoGroup/kPartPan", {{0, 5, 0, 0, 73}}},
        {"00kCommon/kCommMultiName3", {{0x36, 0, 2, 0, 73}}},
        {"0AkCommon/kCommMultiName3", {{0x36, 0, 2, 0, 73}}},
        {"0AkCommon/kCommMasterVol", {{0, 0x0A, 0, 0, 73}}},
        {"00kCommonReverb/kRevPan", {{0x36, 0x01, 0x23, 0, 73}}},
        // The edit buffers' voice names: the code gives high and middle byte, the part is ignored.
        {"00kNormalCommonExtra/kNrmComVoiceName1", {{0x30, 0x00, 0x00, 0, 73}}},
        {"05kDrumCommonExtra/kDrmComVoiceName10", {{0x40, 0x00, 0x09, 0, 73}}},
        {"00kPluginCommonExtra/kBrdComVoiceName4", {{0x50, 0x00, 0x03, 0, 73}}},
        {"00kPluginCommonExtra/kBrdComVoiceName11", {{0, 0, 0, 0, 73}}},
        {"00kMixPart/@kPartVolume", {{0x37, 0, -14, 0, 73}}},
        {"00kMixPart/#kPartVolume", {{0x37, 0, -1014, 0, 73}}},
        {"00kMixPart/kPartVolume;0502kMixPart/kPartPan", {{0x37, 0, 0x0D, 0, 73}, {0x37, 2, 0x0E, 73, 5}}},
        {"00kMixPart/kPartVolume;0502kMixPart/@kPartPan", {{0x37, 0, 0x0D, 0, 73}, {0x37, 2, 0x0E, 73, 5}}},
        // A further entry splits a code above 0xFF as the first entry does.
        {"00kMixPart/kPartVolume;0503kCommonChorus/kChoPan", {{0x37, 0, 0x0D, 0, 73}, {0x36, 0x02, 0x23, 73, 5}}},
        {manyFurther, many},
        // Malformed tails end the text; malformed part digits give nothing.
        {"00kMixPart/kPartVolume;0", {{0x37, 0, 0x0D, 0, 73}}},
        {"00kMixPart/kPartVolume;05", {{0x37, 0, 0x0D, 0, 73}}},
        {"00kMixPart/kPartVolume;zz03kMixPart", {{0x37, 0, 0x0D, 0, 73}}},
        {"0gkMixPart", {}},
        {"", {}},
        {"0", {}},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(parse(c.text), c.expected) << c.text.toStdString();
}

TEST_F(NamedAddresses, ParsingIntoAFilledListReplacesItsEntries)
{
    MAPI_AddressList list;
    server()->MAPI_parseNamedAddress(&list, "00kMixPart/kPartVolume;0502kMixPart/kPartPan");
    ASSERT_EQ(list.count, 2);
    server()->MAPI_parseNamedAddress(&list, "");
    // An empty text still resets the list, so neither the old count nor the old pointer remains.
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.entries, nullptr);
}

TEST_F(NamedAddresses, EveryDictionaryEntryIsAParameterOfTheShippedMulti)
{
    const NamedAddressDictionary* dictionary = NamedAddressDictionary::bound();
    ASSERT_NE(dictionary, nullptr);
    CSynthMemory* memory = server()->memory();
    int entries = 0;
    for (const auto& [group, table] : dictionary->groups()) {
        // Each table ends with an entry whose name is null. The counter runs across all tables and
        // feeds the total checked at the end.
        for (const NamedAddressParameter* p = table; p->name; ++p, ++entries) {
            // Part groups for part 3; the common groups ignore the part but the master volume.
            const QLatin1String name(group.data(), group.size());
            const bool partGroup = name == QLatin1String("kMixPart") || name == QLatin1String("kEditorSwitches");
            const QString text = QStringLiteral("%1%2/%3").arg(partGroup ? "03" : "00", name, QLatin1String(p->name));
            const Entries parsed = parse(text);
            ASSERT_EQ(parsed.size(), 1u) << text.toStdString();
            const MAPI_AddressEntry& a = parsed[0];
            EXPECT_TRUE(memory->isValidAddress(a.hi, a.mid, a.lo, 0)) << text.toStdString();
            EXPECT_EQ(a.lo, p->lo) << text.toStdString();
        }
    }
    // The totals keep the loop honest: with an empty or shortened dictionary the checks inside it
    // would pass without testing much.
    EXPECT_EQ(dictionary->groups().size(), 10u);
    EXPECT_EQ(entries, 220);
}

TEST_F(NamedAddresses, TheNameListResolverFillsOnlyAFirstEntryThatAsks)
{
    // A hi of -1 asks for the address. The first entry is filled, with hi and mid packed together
    // as 0x3610, yet the call returns E_FAIL and the second entry keeps its -1.
    MAPI_NamedAddressEntry names[] = {{"kCommonEQ/kEQQ4", -1, 0}, {"kMixPart/kPartPan", -1, 0}, {nullptr, 0, 0}};
    EXPECT_EQ(server()->MAPI_resolveNamedAddresses(names), E_FAIL);
    EXPECT_EQ(names[0].hi, 0x3610);
    EXPECT_EQ(names[0].lo, 0x0E);
    EXPECT_EQ(names[1].hi, -1);

    // An unknown name that asks has hi and lo set to 0, so the 5 is overwritten.
    MAPI_NamedAddressEntry unknown[] = {{"kMixPart/kNothing", -1, 5}, {nullptr, 0, 0}};
    EXPECT_EQ(server()->MAPI_resolveNamedAddresses(unknown), E_FAIL);
    EXPECT_EQ(unknown[0].hi, 0);
    EXPECT_EQ(unknown[0].lo, 0);

    // This hi is already given, so the entry stays as it is and the call returns 0, as it does for
    // an empty list and for null.
    MAPI_NamedAddressEntry given[] = {{"kMixPart/kPartPan", 0x37, 9}, {nullptr, 0, 0}};
    EXPECT_EQ(server()->MAPI_resolveNamedAddresses(given), 0);
    EXPECT_EQ(given[0].lo, 9);
    MAPI_NamedAddressEntry empty[] = {{nullptr, -1, 0}};
    EXPECT_EQ(server()->MAPI_resolveNamedAddresses(empty), 0);
    EXPECT_EQ(server()->MAPI_resolveNamedAddresses(nullptr), 0);
}

} // namespace
