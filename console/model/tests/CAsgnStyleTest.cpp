/*
 * Checks that CAsgnStyle converts parameter values between device and editor form, with built-in
 * styles and with styles read from tables. The built-in styles work on a fresh object, while the
 * table tests first load a small definition whose rows are numbered from style 100. Buffers start
 * as 0xEE so that bytes a conversion leaves alone can be told from bytes it writes. Failures
 * matter as much as results: a refused conversion returns 0 and must not disturb the output.
 */
#include "model/CAsgnStyle.h"

#include "DefinitionText.h"
#include "FakePlugInBoards.h"

#include <gtest/gtest.h>

namespace {

uchar* data(QByteArray& b) { return reinterpret_cast<uchar*>(b.data()); }
// The const overload also takes temporaries, so a test can pass bytes({...}) directly; they live
// until the end of the full expression, which covers the call.
const uchar* data(const QByteArray& b) { return reinterpret_cast<const uchar*>(b.constData()); }

// backToDevice is kept apart from device because some styles lose bits on the way: style 3 turns
// 0F 7F into 07 7F, and the way back cannot restore the 0F.
struct BuiltinCase {
    short style;
    QByteArray device;
    QByteArray editor;      // what toEditor makes of device (untouched bytes stay 0xEE)
    QByteArray backToDevice; // what toDevice makes of editor
};

class BuiltinAssignStyle : public ::testing::TestWithParam<BuiltinCase> {};

TEST_P(BuiltinAssignStyle, ConvertsBothWays)
{
    const BuiltinCase& c = GetParam();
    CAsgnStyle styles;
    const int len = static_cast<int>(c.device.size());
    QByteArray editor(len, '\xEE');
    ASSERT_EQ(styles.toEditor(c.style, data(c.device), data(editor), len), 1);
    EXPECT_EQ(editor.toHex(), c.editor.toHex());
    QByteArray device(len, '\xEE');
    // Starts from the expected editor bytes, not from the result above, so an error in one
    // direction does not hide or cause one in the other.
    ASSERT_EQ(styles.toDevice(c.style, data(c.editor), data(device), len), 1);
    EXPECT_EQ(device.toHex(), c.backToDevice.toHex());
}

// Style 1 joins low nibbles, so 0A 0B becomes AB and 01 02 becomes 12, with the last two bytes
// unwritten. Styles 4, 7 and 8 join two, three and four 7-bit bytes: 7F 7F gives (7F << 7) | 7F =
// 3FFF. Style 5 clears the top bit of each byte. Style 6 packs nibbles towards the editor but
// copies the bytes unchanged on the way back.
INSTANTIATE_TEST_SUITE_P(
    AllStyles, BuiltinAssignStyle,
    ::testing::Values(
        BuiltinCase{0, bytes({0x12, 0x34}), bytes({0x12, 0x34}), bytes({0x12, 0x34})},
        BuiltinCase{9, bytes({0x81}), bytes({0x81}), bytes({0x81})},
        BuiltinCase{1, bytes({0x0A, 0x0B, 0x01, 0x02}), bytes({0xAB, 0x12, 0xEE, 0xEE}),
                    bytes({0x0A, 0x0B, 0x01, 0x02})},
        BuiltinCase{2, bytes({0x07, 0x0F}), bytes({0x7F, 0xEE}), bytes({0x07, 0x0F})},
        BuiltinCase{3, bytes({0x0F, 0x7F}), bytes({0x07, 0x7F}), bytes({0x07, 0x7F})},
        BuiltinCase{4, bytes({0x7F, 0x7F}), bytes({0x3F, 0xFF}), bytes({0x7F, 0x7F})},
        BuiltinCase{5, bytes({0x81, 0xFF, 0x05}), bytes({0x01, 0x7F, 0x05}), bytes({0x01, 0x7F, 0x05})},
        BuiltinCase{6, bytes({0x01, 0x02, 0x03, 0x04}), bytes({0x12, 0x34, 0xEE, 0xEE}),
                    bytes({0x12, 0x34, 0xEE, 0xEE})},
        BuiltinCase{7, bytes({0x7F, 0x7F, 0x7F}), bytes({0x1F, 0xFF, 0xFF}), bytes({0x7F, 0x7F, 0x7F})},
        BuiltinCase{8, bytes({0x7F, 0x7F, 0x7F, 0x7F}), bytes({0x0F, 0xFF, 0xFF, 0xFF}),
                    bytes({0x7F, 0x7F, 0x7F, 0x7F})}));

// 0x4000 is bit 14, and two 7-bit bytes hold only bits 0 to 13, so nothing of the value remains.
TEST(CAsgnStyle, DropsEditorBitsTheDeviceCannotHold)
{
    CAsgnStyle styles;
    QByteArray device(2, '\xEE');
    ASSERT_EQ(styles.toDevice(4, data(bytes({0x40, 0x00})), data(device), 2), 1);
    EXPECT_EQ(device.toHex(), "0000");
}

TEST(CAsgnStyle, BuiltinStylesNeverReadPastAShortValue)
{
    CAsgnStyle styles;
    // Each length is one byte less than the style works on. Both directions must refuse it before
    // writing, as the untouched 0xEE bytes show.
    const struct { short style; int len; } cases[] = {{1, 3}, {2, 1}, {3, 1}, {4, 1}, {7, 2}, {8, 3}};
    for (const auto& c : cases) {
        QByteArray in(c.len, '\x11');
        QByteArray out(c.len, '\xEE');
        EXPECT_EQ(styles.toEditor(c.style, data(in), data(out), c.len), 0) << c.style;
        EXPECT_EQ(styles.toDevice(c.style, data(in), data(out), c.len), 0) << c.style;
        EXPECT_EQ(out, QByteArray(c.len, '\xEE')) << c.style;
    }
}

TEST(CAsgnStyle, ConvertsInPlace)
{
    CAsgnStyle styles;
    QByteArray value = bytes({0xAB, 0x12, 0x00, 0x00});
    // Input and output are the same buffer. Written naively, 0A 0B would replace AB 12 before the
    // 12 is split, so the source has to be read before it is overwritten.
    ASSERT_EQ(styles.toDevice(1, data(value), data(value), 4), 1);
    EXPECT_EQ(value.toHex(), "0a0b0102");
    ASSERT_EQ(styles.toEditor(0, data(value), data(value), 4), 1);
    EXPECT_EQ(value.toHex(), "0a0b0102");
}

// Each AssignStyleList row holds a minimum, a maximum and the number of a data list, and row 0
// becomes style 100. Row 2 names list 7, which does not exist, to show that the load accepts this
// and only the conversion fails. prmSize is the width of a data row in bytes.
const QByteArray kTables =
    "[AssignStyleList]\n"
    "size=4\n"
    "0=0,2,0\n"
    "1=-64,63,1\n"
    "2=0,2,7\n"
    "3=0,3,2\n"
    "[AssignStyleDataList]\n"
    "size=3\n"
    "0=OneByte\n"
    "1=TwoBytes\n"
    "2=PlugInBoardType\n"
    "[OneByte]\n"
    "prmSize=1\n"
    "size=3\n"
    "0=10\n"
    "1=20\n"
    "2=30\n"
    "[TwoBytes]\n"
    "prmSize=2\n"
    "size=2\n"
    "0=0102\n"
    "1=0304\n"
    "[PlugInBoardType]\n"
    "prmSize=3\n"
    "size=1\n"
    "0=000000\n";

TEST(CAsgnStyle, TableStylesLookUpRowsBothWays)
{
    CAsgnStyle styles;
    ASSERT_EQ(styles.load(writeDefinition(kTables), nullptr), 1);

    QByteArray editor(1, '\xEE');
    // The editor value is the number of the matching row: 30 is the third row, so the result is 2.
    EXPECT_EQ(styles.toEditor(100, data(bytes({0x30})), data(editor), 1), 1);
    EXPECT_EQ(editor.toHex(), "02");
    EXPECT_EQ(styles.toEditor(100, data(bytes({0x31})), data(editor), 1), 0) << "no row matches";
    // The failed look-up keeps the 02 of the call before.
    EXPECT_EQ(editor.toHex(), "02");

    QByteArray device(1, '\xEE');
    // Three rows allow the values 0 to 2, so 3 is the first one outside.
    EXPECT_EQ(styles.toDevice(100, data(bytes({0x03})), data(device), 1), 0) << "value = row count";
    EXPECT_EQ(styles.toDevice(100, data(bytes({0x02})), data(device), 1), 1);
    EXPECT_EQ(device.toHex(), "30");

    // A two-byte parameter on one-byte rows, and a one-byte parameter on two-byte rows.
    QByteArray wide(2, '\xEE');
    // Row 1 holds 20, which is set at the right of the wider parameter with a zero in front.
    EXPECT_EQ(styles.toDevice(100, data(bytes({0x00, 0x01})), data(wide), 2), 1);
    EXPECT_EQ(wide.toHex(), "0020");
    EXPECT_EQ(styles.toEditor(100, data(wide), data(wide), 2), 1);
    EXPECT_EQ(wide.toHex(), "0001");
    QByteArray narrow(1, '\xEE');
    // Row 1 holds 0304, of which a one-byte parameter gets only the last byte. The way back below
    // has to match on that byte alone.
    EXPECT_EQ(styles.toDevice(101, data(bytes({0x01})), data(narrow), 1), 1);
    EXPECT_EQ(narrow.toHex(), "04");
    EXPECT_EQ(styles.toEditor(101, data(narrow), data(narrow), 1), 1);
    EXPECT_EQ(narrow.toHex(), "01");

    EXPECT_EQ(styles.toEditor(102, data(bytes({0x10})), data(editor), 1), 0) << "no data list 7";
    EXPECT_EQ(styles.toDevice(104, data(bytes({0x00})), data(device), 1), 0) << "no style 104";
}

TEST(CAsgnStyle, LimitsOfTableAndBuiltinStyles)
{
    CAsgnStyle styles;
    ASSERT_EQ(styles.load(writeDefinition(kTables), nullptr), 1);
    QByteArray out(2, '\xEE');
    // Table limits come from the style row as big-endian signed numbers: -64 in two bytes is FFC0.
    // No parameter bytes are needed, hence the null pointer.
    EXPECT_EQ(styles.getMin(101, nullptr, data(out), 2), 1);
    EXPECT_EQ(out.toHex(), "ffc0");
    EXPECT_EQ(styles.getMax(101, nullptr, data(out), 2), 1);
    EXPECT_EQ(out.toHex(), "003f");
    // A built-in style has no row to read, so its maximum is the given device maximum in editor
    // form: 7F 7F becomes 3FFF.
    EXPECT_EQ(styles.getMax(4, data(bytes({0x7F, 0x7F})), data(out), 2), 1);
    EXPECT_EQ(out.toHex(), "3fff");
}

TEST(CAsgnStyle, BoardTypeListTakesOneRowPerBoard)
{
    FakePlugInBoards boards;
    boards.boards = {PLUGIN_BOARD_DATA{"Piano", 0x51, 0x02, 0x07, {}, {}},
                     PLUGIN_BOARD_DATA{"Drums", 0x52, 0x00, 0x11, {}, {}}};
    CAsgnStyle styles;
    ASSERT_EQ(styles.load(writeDefinition(kTables), &boards), 1);
    QByteArray device(3, '\xEE');
    // Value 0 is the zero row from the file, and the boards follow in order: value 1 gives 51 02
    // 07 of the first board and value 2 gives 52 00 11 of the second.
    for (const auto& [value, expected] : {std::pair{0, "000000"}, {1, "510207"}, {2, "520011"}}) {
        ASSERT_EQ(styles.toDevice(103, data(bytes({0, 0, value})), data(device), 3), 1);
        EXPECT_EQ(device.toHex(), expected);
    }
    QByteArray editor3(3, '\xEE');
    // The way back must match all three bytes, and the row number 2 fills the whole width as 00 00
    // 02.
    EXPECT_EQ(styles.toEditor(103, data(bytes({0x52, 0x00, 0x11})), data(editor3), 3), 1);
    EXPECT_EQ(editor3.toHex(), "000002");
}

TEST(CAsgnStyle, MissingRowFailsTheLoad)
{
    CAsgnStyle styles;
    // Size 5 promises rows 0 to 4 but row 3 is absent. The row after the gap must not make up for
    // it.
    EXPECT_EQ(styles.load(writeDefinition("[AssignStyleList]\nsize=5\n0=0,1,0\n1=0,1,0\n2=0,1,0\n"
                                          "4=0,1,0\n[AssignStyleDataList]\nsize=0\n"),
                          nullptr),
              0);
    // A file that cannot be opened fails with the same 0 as a broken one.
    EXPECT_EQ(styles.load(QStringLiteral("/nonexistent/map.tpm"), nullptr), 0);
}

} // namespace
