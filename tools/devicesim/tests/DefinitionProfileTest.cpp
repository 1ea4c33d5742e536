/*
 * Checks the profile loaded from the shipped definition files: its message layouts, its frames
 * with their addresses and block sizes, and the names stored in the voices. Both tests reach
 * frames by position, so they lean on one order: the multi at 0, the user banks from 1, the drum
 * bank, the edit buffers and then the presets. Each asserts the size of the list before it indexes
 * by these sums.
 */
#include "devicesim/DefinitionProfile.h"

#include <gtest/gtest.h>

namespace {

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(static_cast<char>(v));
    return b;
}

} // namespace

TEST(DefinitionProfile, DescribesTheShippedDevice)
{
    const devicesim::DeviceProfile p = devicesim::loadDefinitionProfile(
        devicesim::shippedDefinitionFile("MECALYX-VELAZN.tpm"), devicesim::shippedDefinitionFile("CALYX-VELAZN(Voice)/VECALYX-VELAZN.tpm"), 2);
    ASSERT_FALSE(p.frames.isEmpty());
    EXPECT_EQ(p.deviceNumber, 2);
    EXPECT_EQ(p.bulkDump.head, bytes({0xF0, 0x7D, 0x00, 0x5A, 0x00, 0x00}));
    EXPECT_EQ(p.bulkRequest.adrsPos, 4);

    // The multi: one request, 23 data messages between its header and footer.
    const devicesim::Frame& multi = p.frames[0];
    EXPECT_EQ(multi.request, bytes({0x0E, 0x7F, 0x00}));
    EXPECT_EQ(multi.header, bytes({0x0E, 0x7F, 0x00}));
    EXPECT_EQ(multi.footer, bytes({0x0F, 0x7F, 0x00}));
    ASSERT_EQ(multi.blocks.size(), 23);
    EXPECT_EQ(multi.blocks[0].data.size(), 112);
    EXPECT_EQ(multi.blocks[22].address, bytes({0x37, 0x11, 0x00}));
    EXPECT_EQ(multi.blocks[22].data.size(), 57);

    // Three normal user banks of 128 voices, a drum bank of 32, three edit buffers, then the
    // presets: six normal banks and GM of 128, drum presets of 64.
    ASSERT_EQ(p.frames.size(), 1 + 3 * 128 + 32 + 3 + 7 * 128 + 64);
    // Frame 390 is the sixth voice of the drum bank, 1 + 384 + 5, which is why its addresses end
    // in 05.
    const devicesim::Frame& drum = p.frames[1 + 3 * 128 + 5];
    EXPECT_EQ(drum.request, bytes({0x0E, 0x03, 0x05}));
    EXPECT_EQ(drum.footer, bytes({0x0F, 0x03, 0x05}));
    EXPECT_EQ(drum.blocks.size(), 79);
    int voiceBytes = 0;
    for (const devicesim::Block& b : p.frames[1].blocks) {
        voiceBytes += static_cast<int>(b.data.size());
        // MIDI data bytes have the top bit clear; one with it set could not travel inside a system
        // exclusive message.
        for (char c : b.data)
            ASSERT_EQ(c & 0x80, 0);
    }
    EXPECT_EQ(voiceBytes, 952);
    // The last of 64 counted from 0, so its addresses end in 3F, which is 63.
    const devicesim::Frame& drumPreset = p.frames.last();
    EXPECT_EQ(drumPreset.request, bytes({0x0E, 0x47, 0x3F}));
    EXPECT_EQ(drumPreset.footer, bytes({0x0F, 0x47, 0x3F}));
    EXPECT_EQ(drumPreset.blocks.size(), 79);
    EXPECT_EQ(p.frames[1 + 3 * 128 + 32 + 3].blocks.size(), 8);
    // The header and footer around a dump of several user banks.
    EXPECT_EQ(p.brackets, QList<QByteArray>({bytes({0x0E, 0x70, 0x00}), bytes({0x0F, 0x70, 0x00})}));
}

// Every voice starts with a printable name in its common block, numbered within its bank.
TEST(DefinitionProfile, VoicesStartWithPrintableNames)
{
    const devicesim::DeviceProfile p = devicesim::loadShippedProfile();
    ASSERT_EQ(p.frames.size(), 1 + 3 * 128 + 32 + 3 + 7 * 128 + 64);
    // Gives the first ten bytes of the block at the given address, or nothing when the frame lacks
    // it, which then fails the comparison.
    const auto nameOf = [&](qsizetype frame, const QByteArray& common) {
        for (const devicesim::Block& b : p.frames[frame].blocks)
            if (b.address == common)
                return b.data.left(10);
        return QByteArray();
    };
    const QByteArray normal = bytes({0x30, 0x00, 0x00});
    const QByteArray drum = bytes({0x40, 0x00, 0x00});
    // Numbers restart in each bank: frame 133, 1 + 128 + 4, is the fifth voice of the second user
    // bank and is called User 005.
    const struct {
        qsizetype frame;
        QByteArray common;
        const char* name;
    } cases[] = {
        {1, normal, "User 001  "},
        {1 + 128 + 4, normal, "User 005  "},
        {1 + 3 * 128 + 31, drum, "User 032  "},
        {1 + 3 * 128 + 32, normal, "Edit 001  "},
        {1 + 3 * 128 + 32 + 3, normal, "Preset 001"},
        {1 + 3 * 128 + 32 + 3 + 6 * 128 + 127, normal, "Preset 128"},
        {p.frames.size() - 1, drum, "Preset 064"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(nameOf(c.frame, c.common), QByteArray(c.name));
    }
}
