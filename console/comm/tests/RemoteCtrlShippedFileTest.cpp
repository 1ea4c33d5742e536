// The control-surface file the editor ships, read by the manager and shown on the simulated surface.
#include "RemoteCtrlFixture.h"
#include "model/CDataFolder.h"
#include "utilities/ScriptedPrompt.h"

#include <gtest/gtest.h>

using namespace remotetest;

TEST(RemoteCtrlShippedFile, LoadsWithoutABoxAndDrivesTheSurface)
{
    NS_Utilities::ScriptedPrompt prompt;
    FakeMulti owner;
    CRemoteCtrlMng m;
    ASSERT_TRUE(m.start(&owner, 1, CDataFolder::moduleFolder() + "/TZEDITOR/CALYX-VELAZN"));
    for (const auto& shown : prompt.shown())
        ADD_FAILURE() << shown.message.caption.toStdString();
    const RemoteCtrlDefinition& d = m.definition();
    ASSERT_EQ(d.keyList.size(), 61u);
    EXPECT_EQ(d.faderAddrList.size(), 8u);
    EXPECT_EQ(d.knobCombList.size(), 8u);

    // The surface as the file wires it: what the manager sends, the surface takes.
    surfacesim::SurfaceWiring wiring = standardWiring();
    for (int k = 0; k < 61; ++k)
        wiring.keyNotes[k] = d.keyList[k].keyId;
    wiring.upperLineAddress = d.lcdAddrList.at(0).upperAddr;
    wiring.lowerLineAddress = d.lcdAddrList.at(0).lowerAddr;
    surfacesim::SimulatedSurface surface(wiring);
    surfacesim::SurfacePort port(surface);
    owner.surfacePort = &port;
    surface.setSink([&](std::uint8_t s, std::uint8_t d1, std::uint8_t d2) { m.receiveMessage(s, d1, d2, true); });
    m.update(CRemoteCtrlMng::kUpdateRestart);
    EXPECT_TRUE(surface.ledOn(0));
    EXPECT_NE(surface.line(0).trimmed(), "");
    for (int key : {8, 0, 26, 27, 51, 50, 38, 48, 47})
        surface.tap(key);
    for (int e = 0; e < 8; ++e)
        surface.turn(e, 1);
    EXPECT_TRUE(surface.errors().isEmpty()) << surface.errors().join("; ").toStdString();
    owner.surfacePort = nullptr;  // the port goes before the manager
}
