/*
 * Checks that plug-in board files are found, sorted, filtered and laid over the blocks of a
 * parameter map. SetUp writes a definition folder, loads the message templates, then the map's
 * blocks, then the boards, and finally hands the boards to the block object. From then on,
 * choosing a current board changes which memory a parameter address leads to, which the tests
 * observe through volume(). The last test moves the memory of all boards out and back as one byte
 * array.
 */
#include "model/CEditorBlk.h"
#include "model/CPlugInBoardBlk.h"

#include "DefinitionText.h"
#include "OwnerMapDouble.h"
#include "VoiceMapText.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The block is 12 bytes long and starts at address 100000, with Volume at offset 9. Giving each
// board its own volume lets a test tell which board's memory it is reading.
QByteArray boardFile(const QByteArray& name, const QByteArray& voiceFile, int volume)
{
    return "[PlugInBorad]\nName=" + name + "\nMSB=1\nLSB=2\nProductNo=3\nVoiceFile=" + voiceFile
           + "\n[block_list]\nsize=1\n0=BoardCommon\n"
           + blockSection("BoardCommon", "VCommon", 12, "100000,10007F,000000,000000,1", {{"Volume", 0, volume}}, 9)
           + R"([DispStyleList]
size=1
0=BoardWaves
[BoardWaves]
szPrm=1
size=2
0=00,Wave A
1=00,Wave B
[AssignStyleList]
size=1
0=0,127,0
[AssignStyleDataList]
size=1
0=BoardData
[BoardData]
prmSize=2
size=1
0=0102
)";
}

void write(const QString& path, const QByteArray& text)
{
    // The file is closed when this object goes out of scope, so the text is complete before a
    // loader opens it. A failed assertion leaves only this function, not the caller.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A definition folder with the voice fixtures' blocks and a "PlugIn" folder of five board
// files: a large one, two of equal size, one whose voice list has a section of type 1 and one
// whose voice file lies outside the folder.
class PlugInBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash matters because file names are simply appended to the folder.
        folder = testsupport::freshFolder("boards") + "/";
        const QString plugIn = folder + "PlugIn";
        ASSERT_TRUE(QDir().mkpath(plugIn));
        write(folder + "map.tpm", kVoiceMessageSets + kVoiceBlocks);
        write(plugIn + "/A.tpm", boardFile("Board A", "a.txt", 0x7F) + "; padding that makes A the largest\n");
        // C is written before B, so the expected order B, C cannot come from the order of
        // creation.
        write(plugIn + "/C.tpm", boardFile("Board C", "a.txt", 0x02));
        write(plugIn + "/B.tpm", boardFile("Board B", "a.txt", 0x01));
        write(plugIn + "/D.tpm", boardFile("Board D", "bad.txt", 0x03));
        write(plugIn + "/E.tpm", boardFile("Board E", "../a.txt", 0x04));
        write(plugIn + "/a.txt", "[tmb_list]\nsize=1\n0=80,voices\n[voices]\ntype=2\nsize=1\n0=0,0,Piano\n");
        // This file exists, so board E is left out for where its voice file lies and not because
        // the file is missing.
        write(folder + "a.txt", "[tmb_list]\nsize=0\n");
        write(plugIn + "/bad.txt", "[tmb_list]\nsize=1\n0=80,voices\n[voices]\ntype=1\nsize=0\n");

        ASSERT_EQ(map.format.load(folder + "map.tpm"), 1);
        blk.setOwners(&map, &map.format);
        ASSERT_EQ(blk.load(folder + "map.tpm"), 1);
        boards.setMidiFormat(&map.format);
        // Takes the block object as well, so that must be loaded by now.
        ASSERT_EQ(boards.load(folder, &blk), 1);
        blk.setPluginBoards(&boards);
    }

    uchar volume()
    {
        const QByteArray address = QByteArray::fromHex("100009");
        uchar* ptr = nullptr;
        uchar size = 0;
        return blk.getParamDataPtr(0, reinterpret_cast<const uchar*>(address.constData()), &ptr, &size)
                   ? *ptr
                   : 0xFF;
    }

    QString folder;
    OwnerMapDouble map;
    CEditorBlk blk;
    CPlugInBoardBlk boards;
};

TEST_F(PlugInBoardTest, BoardsLoadLargestFirstThenByNameAndBrokenOnesAreLeftOut)
{
    ASSERT_EQ(boards.boardCount(), 3);
    const char* names[] = {"Board A", "Board B", "Board C"};
    for (int b = 0; b < 3; ++b) {
        PLUGIN_BOARD_DATA info;
        ASSERT_EQ(boards.getBoardInfo(b, &info), 1);
        EXPECT_EQ(info.Name, names[b]);
        EXPECT_EQ(info.MSB, 1);
        EXPECT_EQ(info.ProductNo, 3);
        EXPECT_EQ(info.VoiceFile, "a.txt");
    }
    PLUGIN_BOARD_DATA info;
    EXPECT_EQ(boards.getBoardInfo(3, &info), 0);
    EXPECT_EQ(boards.getBoardInfo(-1, &info), 0);
    EXPECT_TRUE(boards.getBoardBlocks(3).isEmpty());
    EXPECT_TRUE(boards.getBoardBlocks(-1).isEmpty());

    const CPlugInBoardBlk::Board* board = boards.board(0);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->voices.size(), 1);
    EXPECT_EQ(board->voices[0].lsbs[0].names[0], "Piano");
    ASSERT_EQ(board->asgnData.size(), 1);
    EXPECT_EQ(board->asgnData[0].rows, QByteArray::fromHex("0102"));
    ASSERT_EQ(board->dispStyles.size(), 1);
    // Both rows of the fixture carry the value 00, and the first one wins.
    EXPECT_EQ(board->dispStyles[0].rows.value("00"), "Wave A");

    CPlugInBoardBlk none;
    none.setMidiFormat(&map.format);
    // A folder without boards is not an error: the load succeeds with a count of 0.
    EXPECT_EQ(none.load(folder + "missing/", &blk), 1);
    EXPECT_EQ(none.boardCount(), 0);
}

TEST_F(PlugInBoardTest, TheCurrentBoardsBlockStandsInForTheMapsOwn)
{
    EXPECT_EQ(volume(), 0x64);
    // Index 1 is Board B in the sorted order, whose volume is 1.
    boards.setCurrentBoard(1);
    EXPECT_EQ(volume(), 0x01);
    DSOBJ table;
    ASSERT_EQ(boards.getDispStyle(0, &table), 1);
    EXPECT_EQ(table.name, "BoardWaves");
    EXPECT_EQ(boards.getDispStyle(1, &table), 0);

    boards.setCurrentBoard(-1);
    EXPECT_EQ(volume(), 0x64);
    EXPECT_EQ(boards.getDispStyle(0, &table), 0);
    boards.setCurrentBoard(3); // no such board: none is current
    EXPECT_EQ(boards.currentBoard(), -1);
    EXPECT_EQ(volume(), 0x64);
}

TEST_F(PlugInBoardTest, BoardMemoryTravelsAsOneBlockOfExactSize)
{
    // Three boards of 12 bytes each, in board order, so the volume of board b is at 12 * b + 9: 9
    // for Board A and 21 for Board B.
    ASSERT_EQ(boards.boardMemorySize(), 36);
    QByteArray memory;
    ASSERT_TRUE(boards.getBoardMemory(&memory));
    ASSERT_EQ(memory.size(), 36);
    EXPECT_EQ(memory.at(9), 0x7F);
    EXPECT_EQ(memory.at(12 + 9), 0x01);

    memory[12 + 9] = 0x55;
    // One byte short of the exact size is enough to be refused.
    QByteArray shorter = memory.left(35);
    EXPECT_FALSE(boards.setBoardMemory(&shorter));
    ASSERT_TRUE(boards.setBoardMemory(&memory));
    boards.setCurrentBoard(1);
    EXPECT_EQ(volume(), 0x55);

    CPlugInBoardBlk none;
    EXPECT_EQ(none.boardMemorySize(), 0);
    EXPECT_FALSE(none.getBoardMemory(&memory));
    EXPECT_FALSE(none.setBoardMemory(&memory));
}

} // namespace
