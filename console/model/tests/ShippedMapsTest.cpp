/*
 * Runs the real definition set through the real readers and checks that the multi and voice maps
 * work together. CSynthMemory builds both maps on construction; the tests then write values, start
 * a bulk request and look up names through it, with a recording port in place of the device. The
 * checks avoid exact figures where the definitions may change.
 */
#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/IBulkEngine.h"
#include "model/IPlugInBoards.h"

#include "FakeMemAPIServer.h"
#include "OwnerMapDouble.h"

#include "utilities/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Both maps from the shipped definition set, with the shipped readers.
class ShippedMapsWithReaders : public ::testing::Test {
protected:
    NS_Utilities::ScriptedPrompt prompt;
    FakeMemAPIServer server;
    CMapReaderFactory readers;
    // Takes the addresses of server and readers, so it must be declared after them. The prompt
    // comes earlier still and is in place while the maps load.
    CSynthMemory memory{&server, &readers};
    ByteRecordingPort port;
};

TEST_F(ShippedMapsWithReaders, LoadWithEveryReader)
{
    // The maps are pointers that may be null, so each test asserts them before use.
    ASSERT_NE(memory.multiMap(), nullptr);
    ASSERT_NE(memory.voiceMap(), nullptr);
    // Nothing was put to the user during loading.
    EXPECT_TRUE(prompt.shown().isEmpty());
    EXPECT_GT(memory.multiMap()->getDispStyleTableCount(), 0);
    EXPECT_GT(memory.voiceMap()->getVoiceBankCount(), 0);
    ASSERT_NE(memory.voiceMap()->bulk(), nullptr);
    EXPECT_GT(memory.voiceMap()->bulk()->bulkOutCount(), 0);
}

TEST_F(ShippedMapsWithReaders, AValueWriteReachesTheDevicePort)
{
    ASSERT_NE(memory.multiMap(), nullptr);
    memory.multiMap()->setOutPort(&port, 0);
    EXPECT_TRUE(memory.setValue(0x37, 0x02, 0x0D, 100, 0));
    EXPECT_EQ(memory.getValue(0x37, 0x02, 0x0D), 100);
    ASSERT_EQ(port.messages.size(), 1u);
    const std::vector<uchar>& message = port.messages[0];
    ASSERT_GE(message.size(), 5u);
    EXPECT_EQ(message.front(), 0xF0);
    EXPECT_EQ(message.back(), 0xF7);
    const uchar address[] = {0x37, 0x02, 0x0D};
    // Only the frame and the unbroken run of address bytes are checked, which leaves the header
    // free to differ.
    EXPECT_NE(std::search(message.begin(), message.end(), std::begin(address), std::end(address)),
              message.end());
}

TEST_F(ShippedMapsWithReaders, AMultiRequestGoesOutThroughTheBulkEngine)
{
    ASSERT_NE(memory.multiMap(), nullptr);
    memory.multiMap()->setOutPort(&port, 0);
    memory.requestMultiBulk(nullptr, 0);
    EXPECT_FALSE(port.messages.empty());
    // Ends the request, so none is still running when the fixture is taken down.
    memory.stopBulkRequest();
}

TEST_F(ShippedMapsWithReaders, APartsVoiceIsNamedByItsBankSelect)
{
    ASSERT_NE(memory.multiMap(), nullptr);
    // Part 0 selects the first bank of parts.ini, a voice-library bank.
    memory.setValue(0x37, 0x00, 0x00, 63, 0);
    // The two bank select values, 63 and 0, together pick the bank called PRE1 below.
    memory.setValue(0x37, 0x00, 0x01, 0, 0);
    QString bank, text, name;
    ASSERT_TRUE(memory.partBankName(0, &bank));
    EXPECT_EQ(bank, "PRE1");
    ASSERT_TRUE(memory.partVoiceText(0, 0, &text));
    ASSERT_TRUE(memory.partVoiceName(0, 0, &name));
    EXPECT_FALSE(name.isEmpty());
    EXPECT_TRUE(text.contains(name)) << qPrintable(text) << " / " << qPrintable(name);
    EXPECT_FALSE(memory.voiceText(0, 0, 0x10, 0x10, &text)) << "no such bank";
}

TEST_F(ShippedMapsWithReaders, BoardNamesAreFoundByTheBoardTypeValue)
{
    ASSERT_NE(memory.multiMap(), nullptr);
    IPlugInBoards* boards = memory.multiMap()->plugInBoards();
    ASSERT_NE(boards, nullptr);
    ASSERT_GT(boards->boardCount(), 0);
    PLUGIN_BOARD_DATA first;
    ASSERT_TRUE(boards->getBoardInfo(0, &first));
    // The table after "PlugInBoardName" in the list: value 0 is no board, value k board k - 1.
    int table = -1;
    // Stops at the first table whose text for value 0 is "No Board".
    for (int t = 0; t < memory.multiMap()->getDispStyleTableCount() && table < 0; ++t)
        if (memory.multiMap()->getStyleText(t, 0) == "No Board")
            table = t;
    ASSERT_GE(table, 0);
    // Value 1 is board 0, as value 0 is already taken.
    EXPECT_EQ(memory.multiMap()->getStyleText(table, 1), first.Name);
}

} // namespace
