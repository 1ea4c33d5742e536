#include "model/CPrmCtrl.h"

#include "FakeMemAPIServer.h"
#include "MapFixture.h"
#include "OwnerMapDouble.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace mapfixture;
using Message = std::vector<uchar>;

// Builds the message expected for device number 0; the third byte is 0x10 plus the device number,
// so a test with another number patches it.
Message param(int hi, int mid, int lo, std::initializer_list<int> data)
{
    Message message{0xF0, 0x7D, 0x10, 0x5C, uchar(hi), uchar(mid), uchar(lo)};
    for (int d : data)
        message.push_back(uchar(d));
    message.push_back(0xF7);
    return message;
}

// A linked multi and voice map as the memory object makes them, with the device port attached.
class MapTest : public ::testing::Test {
protected:
    void SetUp() override { build(multiText()); }

    void build(const QByteArray& multi)
    {
        // The voice map is created first, so the readers' first voice memory belongs to it. The
        // multi map then gets it as its linked map, and the voice map in turn borrows the multi
        // map's style tables.
        folder = writeDataFolder(multi);
        voice = std::make_unique<CPrmCtrl>(&server, &readers);
        ASSERT_EQ(voice->create(CPrmCtrl::VoiceMap, folder), 1);
        map = std::make_unique<CPrmCtrl>(&server, &readers);
        ASSERT_EQ(map->create(CPrmCtrl::MultiMap, folder), 1);
        map->setLinkedMap(voice.get());
        voice->setStyleOwner(map.get());
        map->setOutPort(&port, 0);
    }

    int current(int hi, int mid, int lo)
    {
        const uchar address[3] = {uchar(hi), uchar(mid), uchar(lo)};
        uchar* ptr = nullptr;
        uchar size = 0;
        // Returns the parameter's last byte, or -1 when the map does not know the address. The
        // read is not always passive: with the relink flag set, reading a trigger address sends
        // messages.
        return map->getParamDataPtr(0, address, &ptr, &size) ? ptr[size - 1] : -1;
    }

    // Part's bank select MSB to a bank the copy rules do not list, without sending.
    void selectUnknownBank(int part)
    {
        const uchar msb[3] = {0x37, uchar(part), 0x00};
        const uchar unknown = 0x10;
        map->setParamData(0, msb, &unknown, nullptr, 0, 0, 1, 0);
        // Drops whatever the write recorded, so that later counts start from zero.
        port.messages.clear();
    }

    std::vector<std::tuple<int, int, int>> drain()
    {
        std::vector<std::tuple<int, int, int>> keys;
        int hi, mid, lo;
        while (map->getNextChange(&hi, &mid, &lo))
            keys.emplace_back(hi, mid, lo);
        return keys;
    }

    // Members are destroyed in reverse order, so both maps go before the server, readers and port
    // they were given.
    FakeMemAPIServer server;
    FakeMapReaders readers;
    ByteRecordingPort port;
    QString folder;
    std::unique_ptr<CPrmCtrl> voice;
    std::unique_ptr<CPrmCtrl> map;
};

TEST_F(MapTest, VoiceMapReadsNeitherBoardsNorStyles)
{
    EXPECT_EQ(readers.boardsMade, 1) << "only the multi map";
    EXPECT_EQ(readers.remotes.size(), 1u);
    EXPECT_EQ(readers.remotes[0]->starts, 1);
    EXPECT_EQ(voice->getDispStyleTableCount(), 0);
    EXPECT_EQ(map->getDispStyleTableCount(), 1);
    // The voice map's texts fall back to the multi map's tables.
    EXPECT_EQ(voice->getStyleText(0, 1), "On");
}

TEST_F(MapTest, AMissingReaderSectionFailsTheLoadAtThatReader)
{
    QByteArray broken = multiText();
    broken.replace("[midi_format_list]", "[formats]");
    CPrmCtrl failed(&server, &readers);
    const size_t before = readers.voiceMemories.size();
    EXPECT_EQ(failed.create(CPrmCtrl::MultiMap, writeDataFolder(broken)), 0);
    // The failing load still created its voice memory object, which is why the count grows by one
    // although loading never reached it.
    ASSERT_EQ(readers.voiceMemories.size(), before + 1);
    EXPECT_FALSE(readers.voiceMemories.back()->loaded) << "readers after the templates never run";
    EXPECT_EQ(failed.create(CPrmCtrl::MultiMap, testsupport::freshFolder("empty")), 0);
}

TEST_F(MapTest, OutputPortsAndSuppression)
{
    EXPECT_EQ(map->getOutPort(0), &port);
    EXPECT_EQ(map->getOutPort(1), nullptr);
    ByteRecordingPort surface;
    map->setOutPort(&surface, 2);
    // Only slots 0 and 1 exist; 2 and -1 are ignored, and neither triggers a surface update, as
    // the single entry checked below shows.
    map->setOutPort(&surface, -1);
    EXPECT_EQ(map->getOutPort(1), nullptr);
    map->setOutPort(&surface, 1);
    EXPECT_EQ(readers.remotes[0]->updates, std::vector<int>{15}) << "a new surface gets everything";
    map->suppressMidiOutput(true);
    EXPECT_EQ(map->getOutPort(0), nullptr);
    EXPECT_EQ(map->getOutPort(1), nullptr);
}

TEST_F(MapTest, ValueWriteStoresAndSendsTheParameterChange)
{
    map->setDeviceNumber(3);
    const uchar level[3] = {0x37, 0x02, 0x0D};
    EXPECT_EQ(map->writeValue(level, 100, 0), CPrmCtrl::WriteResult::Written);
    EXPECT_EQ(current(0x37, 0x02, 0x0D), 100);
    Message expected = param(0x37, 0x02, 0x0D, {100});
    // Device number 3 turns the third byte from 0x10 into 0x13.
    expected[2] = 0x13;
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0], expected);
    ASSERT_EQ(readers.remotes[0]->changes.size(), 1u);
    EXPECT_EQ(readers.remotes[0]->changes[0].second, 100);

    // An address absent from the map is refused before anything is sent, so the message count
    // stays at one.
    const uchar missing[3] = {0x37, 0x02, 0x0E};
    EXPECT_EQ(map->writeValue(missing, 1, 0), CPrmCtrl::WriteResult::NotWritten);
    EXPECT_EQ(port.messages.size(), 1u);
}

TEST_F(MapTest, SoloSendsLevelsAndSilencesTheOtherParts)
{
    map->setPartSolo(1, true, true);
    // One level message goes out per part: the soloed part gets its stored 0x64 and the others
    // zero, while their stored levels stay as they were.
    ASSERT_EQ(port.messages.size(), 16u);
    EXPECT_EQ(port.messages[1], param(0x37, 0x01, 0x0D, {0x64}));
    EXPECT_EQ(port.messages[0], param(0x37, 0x00, 0x0D, {0x00}));
    EXPECT_EQ(port.messages[15], param(0x37, 0x0F, 0x0D, {0x00}));
    port.messages.clear();

    const uchar level2[3] = {0x37, 0x02, 0x0D};
    EXPECT_EQ(map->writeValue(level2, 90, 0), CPrmCtrl::WriteResult::Written);
    EXPECT_EQ(current(0x37, 0x02, 0x0D), 90) << "stored";
    EXPECT_TRUE(port.messages.empty()) << "but held back while part 1 is soloed";
    const uchar reverb[3] = {0x36, 0x00, 0x14};
    map->writeValue(reverb, 5, 0);
    EXPECT_EQ(port.messages.size(), 1u) << "other parameters are always sent";
    port.messages.clear();

    map->setPartSolo(1, false, true);
    EXPECT_EQ(port.messages.size(), 16u) << "the last solo off restores every part";
    // Part 2 comes back with 90, the value written while it was held back, and not with the level
    // it had before the solo.
    EXPECT_EQ(port.messages[2], param(0x37, 0x02, 0x0D, {90}));
}

TEST_F(MapTest, MuteQueuesOneChangeUntilDrained)
{
    map->setPartMute(3, true, true);
    map->setPartMute(3, true, true);
    // The second identical mute finds its address still waiting, so there is no second alert.
    EXPECT_EQ(server.alerts, 1);
    EXPECT_EQ(port.messages.front(), param(0x37, 0x03, 0x0D, {0x00}));
    EXPECT_TRUE(map->isPartMuted(3));
    // A mute is reported under the pseudo-address 1, part, 0, although the device is sent the part
    // level at 37 part 0D.
    EXPECT_EQ(drain(), (std::vector<std::tuple<int, int, int>>{{1, 3, 0}}));
    map->setPartMute(3, false, true);
    // Muting sent a zero but did not overwrite the stored level, so unmuting can send 0x64 again.
    EXPECT_EQ(port.messages.back(), param(0x37, 0x03, 0x0D, {0x64}));
    EXPECT_EQ(drain().size(), 1u);
    EXPECT_EQ(readers.remotes[0]->muteLeds.back(), std::make_pair(3, false));
}

TEST_F(MapTest, InsertionSwitchesHoldAtMostEightParts)
{
    for (int part = 0; part < 8; ++part)
        map->setInsertPartSw(part, true);
    EXPECT_EQ(map->getInsertPartSw(7), 1);
    port.messages.clear();
    drain();
    map->setInsertPartSw(9, true);
    EXPECT_EQ(map->getInsertPartSw(9), 0);
    EXPECT_EQ(port.messages.size(), 1u) << "still written and sent";
    // The switches are one bit per part in three bytes, lowest parts last: parts 0 to 7 give 0xFF,
    // and the refused part 9 leaves the middle byte at zero.
    EXPECT_EQ(port.messages[0], param(0x36, 0x00, 0x60, {0x00, 0x00, 0xFF}));
    // The refused part is queued too, so the editor reads the switch again and finds it still off.
    EXPECT_EQ(drain(), (std::vector<std::tuple<int, int, int>>{{1, 9, 2}}));

    // Switching part 0 off leaves seven in use, so the refusal of part 18 below cannot come from
    // the limit of eight.
    map->setInsertPartSw(0, false);
    map->setInsertPartSw(18, true);
    EXPECT_EQ(map->getInsertPartSw(18), 0) << "parts 18 and 19 never take the insertion";
}

TEST_F(MapTest, ReceiveSwitchBitsQueueUnderOneKey)
{
    for (bool on : {true, false, true})
        map->setRcvSwitchBit(2, 9, on);
    // Switch 9 is 8 + 1, which is bit 1 of the second byte; the final state is on, giving 0x02.
    EXPECT_EQ(current(0x37, 0x02, 0x20), 0x02) << "bit 1 of the second switch byte";
    EXPECT_EQ(map->getRcvSwitchBit(2, 9), 1);
    EXPECT_EQ(map->getRcvSwitchBit(2, 8), 0);
    // Three writes leave one entry, because the queue holds addresses and not values; whoever
    // drains it reads the latest state.
    EXPECT_EQ(drain(), (std::vector<std::tuple<int, int, int>>{{2, 2, 9}}));
}

TEST_F(MapTest, ProgramChangeCopiesTheVoiceParametersWithoutSendingThem)
{
    FakeVoiceMemory* stored = readers.voiceMemories[0];
    const uchar tone[3] = {0x10, 0x00, 0x00};
    // Voice 5 of bank 0 gets a value at 10 00 00, which the copy rules bring to 10 of the part's
    // own block.
    stored->params[FakeVoiceMemory::key(0, 5, tone)] = QByteArray(1, '\x55');

    const uchar program[3] = {0x37, 0x03, 0x02};
    EXPECT_EQ(map->writeValue(program, 5, 0), CPrmCtrl::WriteResult::Written);
    EXPECT_EQ(current(0x37, 0x03, 0x10), 0x55);
    EXPECT_EQ(port.messages.size(), 1u) << "only the program change itself";
    // Only the copied parameter is queued; the written program number is not.
    EXPECT_EQ(drain(), (std::vector<std::tuple<int, int, int>>{{0x37, 3, 0x10}}));

    // With the relink flag the read of a trigger re-sends the copied parameters instead.
    port.messages.clear();
    map->setRelink(true);
    // Called for its side effect: this read of the program address triggers the re-send.
    current(0x37, 0x03, 0x02);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0], param(0x37, 0x03, 0x10, {0x55}));
    port.messages.clear();
    current(0x37, 0x03, 0x02);
    EXPECT_TRUE(port.messages.empty()) << "the flag is cleared by the re-send";
}

TEST_F(MapTest, RefreshResetsAPartOfAnUnknownBank)
{
    selectUnknownBank(5);
    EXPECT_TRUE(map->refreshCopyParams());
    // The reset sends the three selection bytes 00, 01 and 02 of the part in that order. The
    // second call finds nothing to reset and returns false.
    ASSERT_EQ(port.messages.size(), 3u);
    EXPECT_EQ(port.messages[0], param(0x37, 0x05, 0x00, {0x3F}));
    EXPECT_EQ(port.messages[1], param(0x37, 0x05, 0x01, {0x00}));
    EXPECT_EQ(port.messages[2], param(0x37, 0x05, 0x02, {0x00}));
    EXPECT_FALSE(map->refreshCopyParams()) << "every part now selects a known bank";
}

TEST_F(MapTest, ExclusiveGroupSwitchesOffIncompatibleSwitches)
{
    auto set = [&](int lo, int value) {
        const uchar address[3] = {0x36, 0x00, uchar(lo)};
        const uchar byte = uchar(value);
        map->setParamData(0, address, &byte, nullptr, 0, 0, 1, 0);
    };
    // Companions 5, 5, 7; switches A and C on (written into the image directly).
    auto poke = [&](int lo, int value) {
        *map->currentParamBytes(0, QByteArray::fromHex("3600") + char(lo)) = uchar(value);
    };
    // Poking goes round the group rule. Switching C on through setParamData while A is on would
    // switch A off, since their companions are 5 and 7, and this starting state could not be
    // built.
    poke(0x78, 5);
    poke(0x79, 5);
    poke(0x7A, 7);
    poke(0x70, 0x02);
    poke(0x72, 0x02);
    set(0x71, 0x03); // switch B on
    // Bit 1 is the on state and bit 0 is left alone: C goes from 0x02 to 0x00, and further down B
    // goes from 0x03 to 0x01.
    EXPECT_EQ(current(0x36, 0x00, 0x72), 0x00) << "C differs from B's companion";
    EXPECT_EQ(current(0x36, 0x00, 0x70), 0x02) << "A matches";
    EXPECT_EQ(drain(), (std::vector<std::tuple<int, int, int>>{{0x36, 0, 0x72}}));

    set(0x79, 7); // B's companion now differs from A's
    // When a companion changes, the switch it belongs to gives way and the others keep their
    // state.
    EXPECT_EQ(current(0x36, 0x00, 0x71), 0x01) << "B itself goes off";
    EXPECT_EQ(current(0x36, 0x00, 0x70), 0x02);
    set(0x72, 0x01); // a switch written off changes nothing
    EXPECT_EQ(current(0x36, 0x00, 0x70), 0x02);
}

TEST_F(MapTest, ValueTextsAndConversions)
{
    const uchar sw[3] = {0x36, 0x00, 0x30};
    const uchar on = 1;
    QString text;
    EXPECT_EQ(map->getValueText(0, sw, &on, &text), 1);
    EXPECT_EQ(text, "On");
    const uchar reverb[3] = {0x36, 0x00, 0x14};
    const uchar value = 0x40;
    EXPECT_EQ(map->getValueText(0, reverb, &value, &text), 0) << "style 0 has no text";
    // The text still holds the result of the first call, so a style without text leaves the output
    // untouched.
    EXPECT_EQ(text, "On");
    uchar limit = 0;
    EXPECT_EQ(map->getMaxValue(0, reverb, &limit), 1);
    EXPECT_EQ(limit, 0x7F);
}

TEST_F(MapTest, NewDocumentRebuildsTheReadersOnce)
{
    map->setDeviceNumber(5);
    map->setRemoteInUse(true);
    map->setPartMute(0, true, false);
    // Runs create on a map already in use. The block model starts afresh, while the surface
    // manager, the device number and the surface state carry over.
    ASSERT_EQ(map->create(CPrmCtrl::MultiMap, folder), 1);
    EXPECT_EQ(readers.remotes.size(), 1u) << "the surface manager and its connections stay";
    EXPECT_EQ(readers.remotes[0]->starts, 1);
    EXPECT_FALSE(map->isPartMuted(0)) << "a fresh block model";
    EXPECT_EQ(map->deviceSettings().deviceNumber, 5) << "the device number is kept";
    EXPECT_TRUE(map->remoteInUse()) << "and so is the surface's state";
    // The copy rules and special groups were read once into new objects, not appended.
    selectUnknownBank(5);
    EXPECT_TRUE(map->refreshCopyParams());
    EXPECT_EQ(port.messages.size(), 3u);
}

} // namespace
