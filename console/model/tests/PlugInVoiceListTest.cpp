/*
 * Checks how a voice list file becomes tables of 128 program names, grouped by MSB and then LSB,
 * and which lists are refused. Sections of type 2 name programs, while sections of type 0 pass a
 * range of programs on to another section.
 */
#include "model/PlugInVoiceList.h"

#include "DefinitionText.h"

#include <gtest/gtest.h>

namespace {

TEST(PlugInVoiceListTest, NamesProgramsByBankAndRange)
{
    // Rows of type 2 hold program, LSB and name. Program 128 is past the last one and is skipped
    // without failing the load.
    const QByteArray text = R"([tmb_list]
size=2
0=80,bank80
1=81,ranged
[bank80]
type=2
size=4
0=5,0,First
1=5,0,Second
2=127,3,Last
3=128,0,Beyond
[ranged]
type=0
size=1
0=0,63,lower
[lower]
type=2
size=2
0=63,0,Inside
1=64,0,Outside
)";
    QList<PLUG_VOICE_MSB> voices;
    ASSERT_EQ(readPlugInVoiceList(writeDefinition(text), &voices), 1);
    ASSERT_EQ(voices.size(), 2);

    EXPECT_EQ(voices[0].msb, 80);
    ASSERT_EQ(voices[0].lsbs.size(), 2);
    const PLUG_VOICE_LSB& lsb0 = voices[0].lsbs[0];
    EXPECT_EQ(lsb0.lsb, 0);
    ASSERT_EQ(lsb0.names.size(), 128);
    EXPECT_EQ(lsb0.names[5], "Second");
    // The later row for program 5 replaced the earlier one, and the 127 programs without a row
    // read "Silence".
    EXPECT_EQ(lsb0.names.count("Silence"), 127);
    EXPECT_EQ(voices[0].lsbs[1].lsb, 3);
    EXPECT_EQ(voices[0].lsbs[1].names[127], "Last");

    ASSERT_EQ(voices[1].lsbs.size(), 1);
    EXPECT_EQ(voices[1].lsbs[0].names[63], "Inside");
    // Program 64 lies outside the range 0 to 63, so its name is dropped.
    EXPECT_EQ(voices[1].lsbs[0].names.count("Silence"), 127);
}

TEST(PlugInVoiceListTest, BrokenListsFail)
{
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"type-1", "[tmb_list]\nsize=1\n0=80,a\n[a]\ntype=1\nsize=0\n"},
        {"self-reference", "[tmb_list]\nsize=1\n0=80,a\n[a]\ntype=0\nsize=1\n0=0,127,a\n"},
        {"cycle", "[tmb_list]\nsize=1\n0=80,a\n[a]\ntype=0\nsize=1\n0=0,127,b\n[b]\ntype=0\nsize=1\n0=0,127,a\n"},
        {"missing-section", "[tmb_list]\nsize=1\n0=80,a\n"},
        {"missing-row", "[tmb_list]\nsize=1\n0=80,a\n[a]\ntype=2\nsize=2\n0=1,0,x\n"},
        {"no-list", "[a]\ntype=2\nsize=0\n"},
    };
    for (const auto& c : cases) {
        QList<PLUG_VOICE_MSB> voices;
        EXPECT_EQ(readPlugInVoiceList(writeDefinition(c.text), &voices), 0)
            << c.name;
        EXPECT_TRUE(voices.isEmpty()) << c.name;
    }
}

} // namespace
