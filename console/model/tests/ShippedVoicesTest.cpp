// The voice readers over the shipped definition set beside the core library.

#include "model/CBlkAdrs.h"
#include "model/CDataFolder.h"
#include "model/CEditorBlk.h"
#include "model/CHdr.h"
#include "model/CPlugInBoardBlk.h"
#include "model/CTmbMem.h"

#include "OwnerMapDouble.h"

#include <gtest/gtest.h>

namespace {

// Runs the voice readers over the shipped definition maps and checks that they yield usable data:
// banks with voices of their own have a layout and a name, and the two plug-in boards have voices
// and blocks. ShippedMap loads one map in dependency order and keeps the readers together, since
// the later ones are given pointers to the earlier ones. It must therefore outlive whatever is
// handed its format or block model, as the board reader is.
QString dataFolder()
{
    return CDataFolder::resolve(CDataFolder::moduleFolder() + "/TZEDITOR/CALYX-VELAZN") + "/";
}

struct ShippedMap {
    explicit ShippedMap(const QString& path)
    {
        // The && chain fixes the order: each comma pair hands a reader its owners just before its
        // load and takes the value of that load. The first failure skips the rest and leaves
        // loaded false.
        loaded = map.format.load(path) && (blk.setOwners(&map, &map.format), blk.load(path))
                 && hdr.load(path) && (blkAdrs.setMidiFormat(&map.format), blkAdrs.load(path))
                 && (mem.setOwner(&blk, &map.format, nullptr), mem.load(path));
    }
    OwnerMapDouble map;
    CEditorBlk blk;
    CHdr hdr;
    CBlkAdrs blkAdrs;
    CTmbMem mem;
    bool loaded = false;
};

TEST(ShippedVoicesTest, BothMapsLoadTheirVoiceMemory)
{
    for (const QString& file : {QString("MECALYX-VELAZN.tpm"), QString("CALYX-VELAZN(Voice)/VECALYX-VELAZN.tpm")}) {
        ShippedMap shipped(CDataFolder::resolve(dataFolder() + file));
        ASSERT_TRUE(shipped.loaded) << file.toStdString();
        ASSERT_GT(shipped.mem.bankCount(), 0) << file.toStdString();
        for (int b = 0; b < shipped.mem.bankCount(); ++b) {
            // Every bank with voices of its own has a layout and a name inside each voice.
            const TMBMEM_INFO* bank = shipped.mem.bankInfo(b);
            if (bank->current || bank->voiceNum == 0)
                continue;
            EXPECT_GT(bank->voiceSize, 0) << file.toStdString() << " bank " << b;
            EXPECT_FALSE(shipped.mem.voiceName(b, 0).isEmpty()) << file.toStdString() << " bank " << b;
        }
    }
}

TEST(ShippedVoicesTest, TheMultiMapReadsBothPlugInBoards)
{
    ShippedMap multi(CDataFolder::resolve(dataFolder() + "MECALYX-VELAZN.tpm"));
    ASSERT_TRUE(multi.loaded);
    CPlugInBoardBlk boards;
    boards.setMidiFormat(&multi.map.format);
    ASSERT_EQ(boards.load(dataFolder(), &multi.blk), 1);
    // Fatal on a mismatch, so the loop below asks only for boards that exist.
    ASSERT_EQ(boards.boardCount(), 2);
    for (int b = 0; b < 2; ++b) {
        EXPECT_FALSE(boards.board(b)->voices.isEmpty()) << b;
        EXPECT_GT(boards.board(b)->blocks.count(), 0) << b;
    }
    EXPECT_GT(boards.boardMemorySize(), 0);
}

} // namespace
