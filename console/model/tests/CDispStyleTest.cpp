/*
 * Checks how parameter bytes become display text. Low style numbers are built-in conversions,
 * styles from 100 pick a table loaded from the definition file, and styles from 500 pick a table
 * of the currently selected board. The tests write small definitions, load them and compare the
 * resulting text, including the cases where a style yields none.
 */
#include "model/CDispStyle.h"

#include "DefinitionText.h"
#include "FakePlugInBoards.h"

#include <gtest/gtest.h>

namespace {

QString textOf(const CDispStyle& styles, short style, const QByteArray& value,
               const IPlugInBoards* boards = nullptr)
{
    // The marker survives when getText leaves its output alone, which separates "no text" from an
    // empty text.
    QString out = QStringLiteral("<none>");
    styles.getText(style, reinterpret_cast<const uchar*>(value.constData()),
                   static_cast<int>(value.size()), &out, boards);
    return out;
}

struct TextCase {
    short style;
    QByteArray value;
    const char* text;
};

class BuiltinDisplayStyle : public ::testing::TestWithParam<TextCase> {};

TEST_P(BuiltinDisplayStyle, RendersTheValue)
{
    CDispStyle styles;
    EXPECT_EQ(textOf(styles, GetParam().style, GetParam().value), QString::fromLatin1(GetParam().text));
}

// The rows pin each style's arithmetic. Style 1 joins four nibbles and shows the distance from
// 0x400 without a sign, so 0x3FF and 0x401 both read "1"; style 2 does the same with two nibbles
// around 0x80. Style 6 counts tenths (0x7B = 123 gives 12.3) and style 7 hundredths. The first
// style 8 row carries a fifth byte that is ignored: 0x40 - 64 = 0.
INSTANTIATE_TEST_SUITE_P(
    AllStyles, BuiltinDisplayStyle,
    ::testing::Values(
        TextCase{1, bytes({0x00, 0x03, 0x0F, 0x0F}), "1"}, TextCase{1, bytes({0x00, 0x04, 0x00, 0x01}), "1"},
        TextCase{1, bytes({0x00, 0x04, 0x00, 0x00}), "0"}, TextCase{2, bytes({0x07, 0x0F}), "1"},
        TextCase{2, bytes({0x08, 0x01}), "1"}, TextCase{3, bytes({0x00}), "  1"},
        TextCase{4, bytes({0x7F}), "127"}, TextCase{6, bytes({0x05}), "0.5"},
        TextCase{6, bytes({0x7B}), "12.3"}, TextCase{7, bytes({0x05}), "0.05"},
        TextCase{7, bytes({0x04, 0xD2}), "12.34"}, TextCase{23, bytes({0x00}), "0"},
        TextCase{23, bytes({0x05}), "-5"}, TextCase{11, bytes({0x00}), "-192"},
        TextCase{8, bytes({0x00, 0x00, 0x00, 0x40, 0x99}), "0"},
        // Four value bytes are a 32-bit signed number, and the results wrap as 32-bit numbers do.
        TextCase{8, bytes({0xFF, 0xFF, 0xFF, 0xFF}), "-65"},
        TextCase{15, bytes({0x7F, 0xFF, 0xFF, 0xFF}), "2147483645"},
        TextCase{23, bytes({0x80, 0x00, 0x00, 0x00}), "-2147483648"},
        TextCase{37, bytes({0xFF, 0xFF, 0xFF, 0xFF}), "-100"},
        TextCase{6, bytes({0xFF, 0xFF, 0xFF, 0xFF}), "429496729.5"},
        // No text: unknown styles, and fixed-width styles given fewer bytes than they read.
        TextCase{32, bytes({0x01}), "<none>"}, TextCase{0, bytes({0x01}), "<none>"},
        TextCase{38, bytes({0x01}), "<none>"}, TextCase{-3, bytes({0x01}), "<none>"},
        TextCase{1, bytes({0x00, 0x04, 0x00}), "<none>"}, TextCase{2, bytes({0x08}), "<none>"},
        TextCase{3, QByteArray(), "<none>"}));

// The position in DispStyleList fixes the style number: Short is 100, Whole 101, PlugInBoardName
// 102 and Empty 103.
const QByteArray kTables =
    "[DispStyleList]\n"
    "size=4\n"
    "0=Short\n"
    "1=Whole\n"
    "2=PlugInBoardName\n"
    "3=Empty\n"
    "[Short]\n"
    "szPrm=1\n"
    "size=3\n"
    "0=0A,Ten\n"
    "1=0B,Eleven\n"
    "2=0A,Dix\n"
    "[Whole]\n"
    "szPrm=0\n"
    "size=1\n"
    "0=010A,Two-ten\n"
    "[PlugInBoardName]\n"
    "szPrm=1\n"
    "size=1\n"
    "0=00,No board\n"
    "[Empty]\n"
    "szPrm=2\n"
    "size=0\n";

TEST(CDispStyle, TablesLookUpTheValueAsHexText)
{
    CDispStyle styles;
    ASSERT_EQ(styles.load(writeDefinition(kTables), nullptr), 1);
    // With szPrm=1 only the last byte, 0A, is the lookup key; Whole has szPrm=0 and matches on all
    // the bytes, 010A.
    EXPECT_EQ(textOf(styles, 100, bytes({0x01, 0x0A})), "Dix") << "the later row replaced the first";
    EXPECT_EQ(textOf(styles, 101, bytes({0x01, 0x0A})), "Two-ten");
    EXPECT_EQ(textOf(styles, 101, bytes({0x0A})), "<none>");
    EXPECT_EQ(textOf(styles, 104, bytes({0x0A})), "<none>") << "past the last table";
    EXPECT_EQ(textOf(styles, 499, bytes({0x0A})), "<none>");
    EXPECT_EQ(styles.valueSize(0), 1);
    EXPECT_EQ(styles.valueSize(1), 2);
    EXPECT_EQ(styles.valueSize(9), 0);
}

TEST(CDispStyle, BoardTablesAreFoundByTheBoardTypeValue)
{
    FakePlugInBoards boards;
    boards.boards = {PLUGIN_BOARD_DATA{"Piano", 0x51, 0x02, 0x07, {}, {}},
                     PLUGIN_BOARD_DATA{"Drums", 0x52, 0x00, 0x11, {}, {}}};
    CDispStyle styles;
    ASSERT_EQ(styles.load(writeDefinition(kTables), &boards), 1);
    EXPECT_EQ(textOf(styles, 102, bytes({0x00})), "No board");
    // Boards get the keys after row 00 by their position in the list: 01 is the first and 02 the
    // second, although 0x02 also appears among the first board's own numbers.
    EXPECT_EQ(textOf(styles, 102, bytes({0x01})), "Piano");
    EXPECT_EQ(textOf(styles, 102, bytes({0x00, 0x02})), "Drums");
}

TEST(CDispStyle, StylesFrom500UseTheCurrentBoardsTables)
{
    FakePlugInBoards boards;
    boards.boards = {PLUGIN_BOARD_DATA{"Piano", 1, 2, 3, {}, {}}};
    DSOBJ table;
    table.name = QStringLiteral("Tone");
    table.rows.insert(QStringLiteral("05"), QStringLiteral("Bright"));
    boards.tables = {{table}};
    CDispStyle styles;
    ASSERT_EQ(styles.load(writeDefinition(kTables), &boards), 1);
    EXPECT_EQ(textOf(styles, 500, bytes({0x05}), &boards), "<none>") << "no board selected";
    boards.current = 0;
    // Style 500 is table 0 of the selected board, so 501 has no table here.
    EXPECT_EQ(textOf(styles, 500, bytes({0x05}), &boards), "Bright");
    EXPECT_EQ(textOf(styles, 501, bytes({0x05}), &boards), "<none>");
    EXPECT_EQ(textOf(styles, 500, bytes({0x05})), "<none>") << "no board reader given";
}

TEST(CDispStyle, MissingTableOrRowFailsTheLoad)
{
    CDispStyle styles;
    EXPECT_EQ(styles.load(writeDefinition("[DispStyleList]\nsize=1\n0=Gone\n"), nullptr), 0);
    // The table announces two rows but holds only row 0, and a count that cannot be met fails the
    // whole load.
    EXPECT_EQ(styles.load(writeDefinition("[DispStyleList]\nsize=1\n0=T\n[T]\nszPrm=0\nsize=2\n0=00,a\n"),
                          nullptr),
              0);
}

} // namespace
