/*
 * Checks that copy rules, block copy records and address arithmetic give the expected results from
 * small definition texts. The rule and record tests write a text to a new file, load the address
 * formats from it, link them into the object under test and then load the same file into that
 * object. The formats must come first, since rows name a message set whose address length the
 * formats supply. The address tests need no file and compare computed bytes with worked results.
 */
#include "model/CCopyBlkInfo.h"
#include "model/CCopyPrmInfo.h"
#include "model/CMidiFormat.h"

#include "DefinitionText.h"

#include <gtest/gtest.h>

namespace {

// Message set 0 carries three-byte addresses, set 1 two-byte ones.
const QByteArray kTemplates =
    "[midi_format]\nsize=2\n0=0,0,0,0\n1=1,1,1,1\n"
    "[midi_format_list]\nsize=2\n0=three\n1=two\n"
    "[three]\nmidi_type=0\nmidi_format=4,F07D105C\ndevice_num_pos=2\nbyte_count_pos=-1\n"
    "adrs_pos=4\nchecksum=-1,0\nheader=0\nadrsLen=3\nmodify_flag=0\n"
    "[two]\nmidi_type=0\nmidi_format=4,F07D105C\ndevice_num_pos=2\nbyte_count_pos=-1\n"
    "adrs_pos=4\nchecksum=-1,0\nheader=0\nadrsLen=2\nmodify_flag=0\n";

// Bank rows 0 and 1 share the bank select 3F,00, and rows 1 and 2 share the section Drum. Two
// rules therefore come out of three rows: Normal is 0 and Drum is 1. In an Info section the first
// repeat_address value steps the sources and the second the destinations.
const QByteArray kCopyRules =
    "[PrmCopyInfo]\n"
    "repeat_cnt=16\n"
    "repeat_address=0,000100\n"
    "BankMSB=0,080000\n"
    "BankLSB=0,080001\n"
    "Trigger=0,080007\n"
    "bank_size=3\n"
    "0=3F,00,2,Normal\n"
    "1=3F,00,5,Drum\n"
    "2=3F,01,3,Drum\n"
    "[InfoNormal]\n"
    "repeat_address=000000,000100\n"
    "copy_param_size=2\n"
    "0=1,00FF,0,080010\n"
    "1=1,0010,0,080011\n"
    "[InfoDrum]\n"
    "repeat_address=000000,000100\n"
    "copy_param_size=0\n";

QByteArray adrs(std::initializer_list<int> values) { return bytes(values); }

// The pointer is valid while the byte array lives. A temporary passed in a call lasts until that
// full expression ends, which covers the lookups below.
const uchar* raw(const QByteArray& b) { return reinterpret_cast<const uchar*>(b.constData()); }

struct Loaded {
    CMidiFormat formats;
    CCopyPrmInfo rules;
    // Loads formats and rules from one file, in that order. Formats is declared before rules, so
    // it is also destroyed after it.
    explicit Loaded(const QByteArray& text)
    {
        const QString path = writeDefinition(kTemplates + text);
        formats.load(path);
        rules.setLinks(&formats, nullptr);
        loaded = rules.load(path);
    }
    int loaded = 0;
};

TEST(CCopyPrmInfo, TriggersBankSelectsAndRulesRepeatPerPart)
{
    Loaded map(kCopyRules);
    ASSERT_EQ(map.loaded, 1);
    EXPECT_EQ(map.rules.repeatCount(), 16);
    // The trigger 080007 plus three steps of 000100 is 080307, which makes this part 3.
    EXPECT_EQ(map.rules.findTrigger(0, raw(adrs({0x08, 0x03, 0x07})), 3), 3);
    EXPECT_EQ(map.rules.findTrigger(1, raw(adrs({0x08, 0x03, 0x07})), 3), -1) << "another message set";
    EXPECT_EQ(map.rules.findTrigger(0, raw(adrs({0x08, 0x03, 0x08})), 3), -1);
    // Part 15 is the last of the 16 repeats: 080000 plus 15 times 000100 is 080F00. Part 16 gives
    // an empty address.
    EXPECT_EQ(map.rules.getBankMsbAddress(15).toHex(), "080f00");
    EXPECT_EQ(map.rules.getBankLsbAddress(2).toHex(), "080201");
    EXPECT_TRUE(map.rules.getBankMsbAddress(16).isEmpty());

    // Of two rows with the same bank select the first gives the bank and the rule.
    EXPECT_EQ(map.rules.getBankValue(0x3F, 0x00), 2);
    EXPECT_EQ(map.rules.findRule(0x3F, 0x00), 0);
    EXPECT_EQ(map.rules.findRule(0x3F, 0x01), 1);
    EXPECT_EQ(map.rules.getBankValue(0x00, 0x00), -1);

    QList<PRM_ADDRESS> sources, destinations;
    // The result 1 means success, not the number of pairs, which is 2 here. For part 2 the second
    // destination is 080011 plus 2 times 000100, so 080211.
    ASSERT_EQ(map.rules.expandRule(0, 2, &sources, &destinations), 1);
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[0].midi, 1);
    EXPECT_EQ(sources[0].adrs.toHex(), "00ff00") << "source step 0 keeps the address";
    EXPECT_EQ(destinations[1].adrs.toHex(), "080211");
    sources.clear();
    destinations.clear();
    EXPECT_EQ(map.rules.expandRule(1, 0, &sources, &destinations), 1) << "a rule of no pairs";
    EXPECT_TRUE(sources.isEmpty());
    EXPECT_EQ(map.rules.expandRule(2, 0, &sources, &destinations), 0);
}

TEST(CCopyPrmInfo, ABrokenSectionLeavesNoRules)
{
    // Each variant breaks one thing: a rule section that a bank row names, a required address, or
    // a row inside the count given by bank_size.
    QByteArray noRuleSection = kCopyRules;
    noRuleSection.replace("[InfoDrum]", "[InfoOther]");
    QByteArray noLsb = kCopyRules;
    noLsb.replace("BankLSB=0,080001\n", "");
    QByteArray missingBankRow = kCopyRules;
    missingBankRow.replace("1=3F,00,5,Drum\n", "");
    for (const QByteArray& text : {noRuleSection, noLsb, missingBankRow}) {
        Loaded map(text);
        // The load still answers 1 because the file was read. The failure shows in the lookups,
        // which find neither a trigger nor a rule, even for the intact parts of the text.
        EXPECT_EQ(map.loaded, 1);
        EXPECT_EQ(map.rules.findTrigger(0, raw(adrs({0x08, 0x00, 0x07})), 3), -1);
        EXPECT_EQ(map.rules.findRule(0x3F, 0x00), -1);
    }
    Loaded withoutSection(QByteArray("[other]\nx=1\n"));
    EXPECT_EQ(withoutSection.loaded, 1);
    CCopyPrmInfo unopened;
    EXPECT_EQ(unopened.load(QStringLiteral("/nonexistent/map.tpm")), 0);
}

TEST(CCopyBlkInfo, RecordsEndAtTheFirstMissingOrBrokenSection)
{
    // Section 1 is absent, so reading stops after record 0 and the section numbered 2 is not
    // reached. Asking for record 1 then gives an offset size of 0.
    const QByteArray text = kTemplates
        + "[PrmCopyInfo0]\ntrigger_size=1\nblk_size=1\ntrigger0=5\n0=0,100000\n"
          "MemoryMaxSize=128\nMemoryOffsetSize=7\n"
          "[PrmCopyInfo2]\ntrigger_size=0\nblk_size=0\nMemoryMaxSize=1\nMemoryOffsetSize=9\n";
    const QString path = writeDefinition(text);
    CMidiFormat formats;
    ASSERT_EQ(formats.load(path), 1);
    CCopyBlkInfo records;
    records.setLinks(&formats, nullptr);
    EXPECT_EQ(records.load(path), 1);
    EXPECT_EQ(records.recordCount(), 1);
    EXPECT_EQ(records.getMemoryOffsetSize(0), 7);
    EXPECT_EQ(records.getMemoryOffsetSize(1), 0);

    // A block row of a message set without addresses drops its record.
    const QString broken = writeDefinition(kTemplates + "[PrmCopyInfo0]\ntrigger_size=0\nblk_size=1\n0=9,100000\n");
    CMidiFormat brokenFormats;
    brokenFormats.load(broken);
    CCopyBlkInfo none;
    none.setLinks(&brokenFormats, nullptr);
    EXPECT_EQ(none.load(broken), 1);
    EXPECT_EQ(none.recordCount(), 0);
}

TEST(PrmAddress, StepsAddBigEndianWithCarryAt256)
{
    // FF plus 01 is 100 hex, so the low byte becomes 00 and 1 carries into the byte on its left.
    EXPECT_EQ(addAddress(adrs({0x00, 0xFF}), adrs({0x00, 0x01})).toHex(), "0100");
    EXPECT_EQ(addAddress(adrs({0xFF, 0xFF}), adrs({0x00, 0x01})).toHex(), "0000") << "the top carry drops";
    EXPECT_EQ(addAddress(adrs({0x08, 0x00, 0x40}), adrs({0x01, 0x00})).toHex(), "080140")
        << "a shorter step counts from the right";
    EXPECT_EQ(stepAddress(adrs({0x08, 0x00, 0x40}), adrs({0x00, 0x01, 0x00}), 15).toHex(), "080f40");
}

TEST(PrmAddress, ASteppedAddressIsTheStepAddedThatManyTimes)
{
    // With the longer step, 1020 gains just the last two bytes 0203 and becomes 1223. An empty
    // step leaves the address as it is.
    const struct {
        QByteArray base;
        QByteArray step;
    } cases[] = {
        {adrs({0x08, 0x00, 0x40}), adrs({0x00, 0x01, 0x00})},
        {adrs({0x00, 0xF0, 0xFE}), adrs({0x01, 0x03})},       // carries through every byte
        {adrs({0xFF, 0xFF}), adrs({0x7F, 0xFF})},             // the top carry drops each time
        {adrs({0x10, 0x20}), adrs({0x01, 0x02, 0x03})},       // a longer step's first bytes are unused
        {adrs({0x12}), QByteArray()},
    };
    for (const auto& c : cases) {
        QByteArray added = c.base;
        // Going past 256 makes a stepped byte carry by count alone: 256 steps of 000100 turn
        // 080040 into 090040.
        for (int times = 0; times <= 300; ++times) {
            ASSERT_EQ(stepAddress(c.base, c.step, times).toHex(), added.toHex()) << c.base.toHex().constData() << " " << times;
            added = addAddress(added, c.step);
        }
    }
    // A negative count leaves the base unchanged rather than stepping back.
    EXPECT_EQ(stepAddress(adrs({0x01, 0x02}), adrs({0x00, 0x01}), -3).toHex(), "0102");
}

} // namespace
