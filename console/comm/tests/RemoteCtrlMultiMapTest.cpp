// The manager on the shipped multi map: surface edits reach the device port, map changes the surface.
#include "RemoteCtrlFixture.h"

#include "FakeMemAPIServer.h"
#include "OwnerMapDouble.h"
#include "model/CDataFolder.h"
#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/IRemoteControl.h"
#include "utilities/ScriptedPrompt.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Closes a loop around a real multi map. What the simulated surface sends goes through its sink
// into the manager, and what the map sends on port 1 comes back to the surface through
// surfacePort. Port 0 leads to a recording port, where the tests read what the device would get.
class MultiMapSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        map = std::make_unique<CPrmCtrl>(&server, &readers);
        // A failed ASSERT here skips the test body, but TearDown() still runs, so the map has to
        // exist before the first check.
        ASSERT_EQ(map->create(CPrmCtrl::MultiMap, CDataFolder::moduleFolder()), 1);
        ASSERT_TRUE(prompt.shown().isEmpty());
        ASSERT_NE(map->remote(), nullptr);
        // The manager belongs to the map's side; the fixture only borrows the pointer, which must
        // not be used after the map is gone.
        manager = qobject_cast<CRemoteCtrlMng*>(map->remote()->signalSource());
        ASSERT_NE(manager, nullptr);
        surfacesim::SurfaceWiring wiring = remotetest::standardWiring();
        // Replaces the standard key notes by those of the definition the map has loaded, so that a
        // key on the surface means the same key to the manager. The list must have at least 61
        // entries.
        for (int k = 0; k < 61; ++k)
            wiring.keyNotes[k] = manager->definition().keyList.at(k).keyId;
        surface = std::make_unique<surfacesim::SimulatedSurface>(wiring);
        surfacePort = std::make_unique<surfacesim::SurfacePort>(*surface);
        // Connected before port 1 is attached, so that nothing the surface sends from then on is
        // lost.
        surface->setSink([this](std::uint8_t s, std::uint8_t d1, std::uint8_t d2) { manager->receiveMessage(s, d1, d2, true); });
        map->setOutPort(&device, 0);
        map->setOutPort(surfacePort.get(), 1);  // the attached surface gets the whole state
    }
    // Members are destroyed in reverse order, so the surface and its port go before the map.
    // Detaching the port first keeps the map from sending to a port that no longer exists.
    void TearDown() override { map->setOutPort(nullptr, 1); }

    // Answers the last byte of the parameter in message set 0, which is the whole value for a
    // one-byte parameter, or -1 when the address is not found.
    int current(const QByteArray& address)
    {
        unsigned char* ptr = nullptr;
        unsigned char size = 0;
        return map->getParamDataPtr(0, reinterpret_cast<const uchar*>(address.constData()), &ptr, &size) ? ptr[size - 1] : -1;
    }

    // The server, the readers and the device port are declared before the map that holds pointers
    // to them, so they outlive it.
    NS_Utilities::ScriptedPrompt prompt;
    FakeMemAPIServer server;
    CMapReaderFactory readers;
    ByteRecordingPort device;
    std::unique_ptr<CPrmCtrl> map;
    CRemoteCtrlMng* manager = nullptr;
    std::unique_ptr<surfacesim::SimulatedSurface> surface;
    std::unique_ptr<surfacesim::SurfacePort> surfacePort;
};

} // namespace

TEST_F(MultiMapSurfaceTest, AnEncoderTurnSendsItsParameterChangeOnTheDevicePort)
{
    const QByteArray volume = remotetest::addr("37000D");
    const int before = current(volume);
    ASSERT_GE(before, 0);
    // Scales 0..127 to 0..1023 with the multiplication first, so the integer division loses less:
    // a level of 100 gives 102300 / 127 = 805.
    EXPECT_EQ(surface->faderPosition(0), before * 1023 / 127);
    surface->turn(0, -4);
    // Expects the full four steps down, so the loaded level has to be at least 4.
    EXPECT_EQ(current(volume), before - 4);
    ASSERT_FALSE(device.messages.empty());
    const std::vector<uchar>& sent = device.messages.back();
    // Must stay an ASSERT: the tail below steps back five bytes from the end.
    ASSERT_GE(sent.size(), 6u);
    // The parameter change ends with the address, the value and F7 (no checksum in this set).
    const std::vector<uchar> tail(sent.end() - 5, sent.end());
    // With a level of 100 before the turn, the tail is 37 00 0D 60 F7.
    EXPECT_EQ(tail, (std::vector<uchar>{0x37, 0x00, 0x0D, uchar(before - 4), 0xF7}));
    EXPECT_EQ(sent.front(), 0xF0);
    EXPECT_TRUE(surface->errors().isEmpty()) << surface->errors().join("; ").toStdString();
}

TEST_F(MultiMapSurfaceTest, AValueWrittenElsewhereMovesTheFaderAndShowsItsValue)
{
    const unsigned char level[3] = {0x37, 0x02, 0x0D};
    ASSERT_NE(map->writeValue(level, 127, 0), CPrmCtrl::WriteResult::NotWritten);
    // 127 is the top of the range, and 16383 (0x3FFF) is the top of a 14-bit fader value.
    EXPECT_EQ(surface->faderValue(2), 16383);
    EXPECT_EQ(surface->line(0).left(5), "FADER");
    // Cells are seven characters wide, so fader 2 has its text from column 2 * 7 = 14.
    EXPECT_EQ(surface->line(1).mid(14, 3), "127");
    // A fader moved by hand writes the part's level and sends it.
    device.messages.clear();
    surface->moveFader(3, 0);
    EXPECT_EQ(current(remotetest::addr("37030D")), 0);
    // The list was emptied just before the move, so this also shows that the edit is sent once and
    // not repeated.
    ASSERT_EQ(device.messages.size(), 1u);
    EXPECT_TRUE(surface->errors().isEmpty()) << surface->errors().join("; ").toStdString();
}

namespace {

// Every parameter the surface definition shows or moves, as (message set, address).
std::vector<std::pair<int, QByteArray>> shownParameters(const RemoteCtrlDefinition& def)
{
    std::vector<std::pair<int, QByteArray>> out;
    // Skips empty addresses, which name no parameter. Duplicates stay: a parameter shown in two
    // windows is listed twice.
    const auto add = [&out](int midi, const QByteArray& address) {
        if (!address.isEmpty())
            out.emplace_back(midi, address);
    };
    for (const remotectrl::WINDOW_INFO& window : def.windowList) {
        // A window may lack either form, so each pointer is tested before use.
        if (window.pParamForm)
            for (const remotectrl::PARAM_STR_INFO& entry : window.pParamForm->params)
                add(entry.midiFormat, entry.address);
        if (window.pDispModeForm)
            for (const remotectrl::DISP_MODE_STR_LIST* list : {&window.pDispModeForm->valueMode, &window.pDispModeForm->nameMode})
                for (const remotectrl::VARIA_STR_INFO& entry : list->variables)
                    add(entry.midiFormat, entry.address);
    }
    for (const remotectrl::FADER_ADDR_INFO& fader : def.faderAddrList) {
        add(def.faderMidiFormat, fader.addrBank0);
        add(def.faderMidiFormat, fader.addrBank1);
    }
    add(def.masterMidiFormat, def.masterFaderAddr);
    return out;
}

} // namespace

// The map answers a shown value with one look-up of the address; that answer is what the owner's
// calls give one after the other, also when the parameters' bytes changed under the records
// (as a load writes the images) so that their links rewrite records before the value is read.
TEST_F(MultiMapSurfaceTest, AShownValueIsWhatTheOwnersCallsAnswerInTurn)
{
    // A second map with its own records, because reading a shown value can rewrite records through
    // their links. On a shared map the first reading would change what the second one finds.
    CPrmCtrl twin(&server, &readers);
    ASSERT_EQ(twin.create(CPrmCtrl::MultiMap, CDataFolder::moduleFolder()), 1);
    auto* byCalls = dynamic_cast<IRemoteCtrlOwner*>(twin.remote());
    auto* byLookUp = dynamic_cast<IRemoteCtrlOwner*>(map->remote());
    ASSERT_NE(byCalls, nullptr);
    ASSERT_NE(byLookUp, nullptr);
    const auto shown = shownParameters(manager->definition());
    // Guards against a loop that passes because it has next to nothing to compare.
    ASSERT_GT(shown.size(), 50u);
    int linked = 0;
    for (const auto& [midi, address] : shown) {
        PRM_INFO info;
        if (map->getParamInfo(midi, reinterpret_cast<const uchar*>(address.constData()), &info) && info.initLink != -1)
            ++linked;
    }
    // Without a linked parameter the second pass would not reach the case it is there for.
    ASSERT_GT(linked, 0);

    // Pass 0 compares the maps as loaded, pass 1 after the bytes of both were changed.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            for (CPrmCtrl* m : {map.get(), &twin})
                for (const auto& [midi, address] : shown) {
                    unsigned char* ptr = nullptr;
                    unsigned char size = 0;
                    // Writes straight into the record, past writeValue(). The mask keeps the byte
                    // in seven bits: 64 becomes 65 and 127 becomes 0. An address listed twice
                    // moves two steps, but in both maps alike, so they stay comparable.
                    if (m->getParamDataPtr(midi, reinterpret_cast<const uchar*>(address.constData()), &ptr, &size))
                        ptr[size - 1] = uchar((ptr[size - 1] + 1) & 0x7F);
                }
        for (const auto& [midi, address] : shown) {
            SCOPED_TRACE(address.toHex().toStdString() + " pass " + std::to_string(pass));
            for (bool withText : {true, false}) {
                // Fresh for every round, so no field left from an earlier reading can make a
                // comparison pass.
                RemoteParamValue a;
                RemoteParamValue b;
                // The qualified name switches off virtual dispatch and runs the base class
                // version, while the call on byLookUp below goes to the map's own override.
                const bool readA = byCalls->IRemoteCtrlOwner::shownValue(midi, address, withText, &a);
                ASSERT_EQ(byLookUp->shownValue(midi, address, withText, &b), readA);
                EXPECT_EQ(b.info.size, a.info.size);
                EXPECT_EQ(b.info.dispStyle, a.info.dispStyle);
                EXPECT_EQ(b.info.name, a.info.name);
                EXPECT_EQ(b.editorBytes.toHex(), a.editorBytes.toHex());
                EXPECT_EQ(b.hasText, a.hasText);
                EXPECT_EQ(b.text, a.text);
            }
        }
    }
}
