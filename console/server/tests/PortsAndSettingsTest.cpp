/*
 * Checks how MIDI ports are attached, chosen and routed, and how stored settings fill the host's
 * preferences. The server gets a port object and the preferences through MAPI_setMIDIPort, where
 * index 0 is the device and index 1 the remote surface. From then on it reads the host's property
 * store through those preferences and reports its choice in the port object's `selections`.
 * Received data is then routed by its port number. The doubles live on the stack, so a test
 * detaches them from a server that outlives them.
 */
#include "DeviceRig.h"

#include "CalyxIMemAPIQObject.h"

#include "com/TaskMemory.h"
#include "interfaces/HostIds.h"
#include "interfaces/SettingsKeys.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "qtappserver/CAppServer.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdint>

namespace {

// The first field repeats the port number in SurfaceRig, 3 for the input and 5 for the output.
// kOther belongs to a second input that no test expects to be selected.
const QUuid kIn3 = QUuid::fromString(QStringLiteral("{00000003-0000-0000-0000-000000000001}"));
const QUuid kOut5 = QUuid::fromString(QStringLiteral("{00000005-0000-0000-0000-000000000002}"));
const QUuid kOther = QUuid::fromString(QStringLiteral("{00000009-0000-0000-0000-000000000003}"));

// The host's surface property with its port block, in task memory as the host hands it over.
MPSurfacePorts surfaceProperty(int mode, int input, int output, bool owned)
{
    // Each call allocates a new block, and whoever reads the property takes it over. A block that
    // is never read has to be freed by the test.
    auto* block = static_cast<std::int32_t*>(CoTaskMemAlloc(8 * sizeof(std::int32_t)));
    // No port here has the number -1, so code that reads a wrong word of the block finds no port
    // to select.
    for (int i = 0; i < 8; ++i)
        block[i] = -1;
    block[kSurfaceBlockInputWord] = input;
    block[kSurfaceBlockOutputWord] = output;
    return {mode, owned ? 1 : 0, block};
}

// `inUse` and `selected` are separate results: the surface can be in use although no port was
// selected for it.
struct SurfaceCase {
    const char* name;
    int mode;
    int input;
    int output;
    bool inUse;
    bool selected;
};

// A server with the host's preferences and store, and a surface port object whose host lists
// hold inputs 3 and 4 and output 5.
class SurfaceRig {
public:
    SurfaceRig()
    {
        // The server is handed only the preferences and reaches the store through them, so this
        // link must exist before the first attach.
        prefs.store = &store;
        surface.addPort(false, 3, kIn3, QStringLiteral("Surface In"));
        surface.addPort(false, 4, kOther, QStringLiteral("Other In"));
        surface.addPort(true, 5, kOut5, QStringLiteral("Surface Out"));
    }
    // Members are destroyed in reverse order, so the surface, preferences and store go before the
    // server. Detaching here keeps the server from holding a port object that is already gone.
    ~SurfaceRig() { server->MAPI_setMIDIPort(nullptr, nullptr, 1, nullptr); }
    // A copy's preferences would still point to the store of the first rig.
    SurfaceRig(const SurfaceRig&) = delete;
    SurfaceRig& operator=(const SurfaceRig&) = delete;

    // Declared first and so destroyed last; the destructor's detach relies on the server still
    // being there.
    ServerHolder server;
    PropertyStoreDouble store;
    PrefsDouble prefs;
    PortObjectDouble surface;
};

class SurfacePorts : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(SurfacePorts, AreChosenFromTheHostsPropertyAtTheFirstAttachOnly)
{
    const SurfaceCase& c = GetParam();
    SurfaceRig rig;
    ServerHolder& server = rig.server;
    PropertyStoreDouble& store = rig.store;
    PrefsDouble& prefs = rig.prefs;
    PortObjectDouble& surface = rig.surface;
    // Must be in the store before the attach, which is when the server reads it.
    store.set(HostIds::kSurfacePortProperty, surfaceProperty(c.mode, c.input, c.output, true));

    ASSERT_EQ(server->MAPI_setMIDIPort(&surface, &prefs, 1, nullptr), S_OK);
    EXPECT_TRUE(surface.isRemote());
    EXPECT_EQ(server->memory()->multiMap()->remoteInUse(), c.inUse);
    ASSERT_EQ(surface.selections.size(), c.selected ? 1 : 0);
    if (c.selected) {
        EXPECT_EQ(surface.selections[0].input, kIn3);
        EXPECT_EQ(surface.selections[0].output, kOut5);
        EXPECT_EQ(surface.selections[0].index, 1);
    }
    // The host hands a new block with every read; the second attach reads none.
    store.set(HostIds::kSurfacePortProperty, surfaceProperty(c.mode, c.input, c.output, true));
    const int reads = store.reads;
    ASSERT_EQ(server->MAPI_setMIDIPort(&surface, &prefs, 1, nullptr), S_OK);
    EXPECT_EQ(store.reads, reads);
    // The second attach did not read this block, so it still belongs to the test. The stored bytes
    // are viewed as the structure to get at its pointer.
    CoTaskMemFree(reinterpret_cast<const MPSurfacePorts*>(store.properties.first().constData())->block);
}

// Mode 2 puts the surface in use and mode 0 does not, even though ports 3 and 5 both exist. Input
// 7 is in no host list, so nothing is selected, not even the existing output 5, but the surface
// still counts as in use.
INSTANTIATE_TEST_SUITE_P(Cases, SurfacePorts,
                         ::testing::Values(SurfaceCase{"used", 2, 3, 5, true, true},
                                           SurfaceCase{"notUsed", 0, 3, 5, false, false},
                                           SurfaceCase{"unknownPort", 2, 7, 5, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MidiPorts, AnotherIndexIsRefusedButKeepsTheServices)
{
    ServerHolder server;
    int services = 0;
    // No interface stands behind this pointer. It is there to be compared, so the test relies on
    // the server only keeping it and handing it back.
    auto* given = reinterpret_cast<IClientServices*>(&services);
    EXPECT_EQ(server->MAPI_setMIDIPort(nullptr, nullptr, 2, given), E_INVALIDARG);
    EXPECT_EQ(server->MAPI_cs(), given);
    // A null services pointer at a valid index does not replace the one kept from the refused
    // call.
    server->MAPI_setMIDIPort(nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(server->MAPI_cs(), given);
}

TEST(MidiPorts, TheHostsSurfaceNotificationChoosesThePortsOnTheGuiThread)
{
    SurfaceRig rig;
    ServerHolder& server = rig.server;
    PortObjectDouble& surface = rig.surface;
    server->MAPI_setMIDIPort(&surface, &rig.prefs, 1, nullptr);
    ASSERT_FALSE(server->memory()->multiMap()->remoteInUse());

    // A property other than the port notification, like a null pointer, is answered with S_FALSE.
    const GUID other = HostIds::kSurfaceModeProperty;
    EXPECT_EQ(server->MAPI_notify(&other), S_FALSE);
    EXPECT_EQ(server->MAPI_notify(nullptr), S_FALSE);
    // Set only after the attach, so that nothing but the notification can bring these ports in.
    rig.store.set(HostIds::kSurfacePortProperty, surfaceProperty(2, 3, 5, true));
    EXPECT_EQ(server->MAPI_notify(&HostIds::kSurfacePortsChanged), S_OK);
    // The notification has returned S_OK but only posted the work. The selection appears once the
    // events for CAppServer::MS() are delivered below, as the GUI thread's event loop would do.
    EXPECT_TRUE(surface.selections.isEmpty());
    QCoreApplication::sendPostedEvents(CAppServer::MS());
    EXPECT_TRUE(server->memory()->multiMap()->remoteInUse());
    ASSERT_EQ(surface.selections.size(), 1);
    EXPECT_EQ(surface.selections[0].input, kIn3);
}

struct RouteCase {
    const char* name;
    int port;
    bool takenByMemory;
};

class SysExRouting : public ::testing::TestWithParam<RouteCase> {};

// The device's multi dump reaches the memory only as system exclusive of port 0.
TEST_P(SysExRouting, OnlyPortZeroFeedsTheMemory)
{
    const RouteCase& c = GetParam();
    // The case's port is the one on which the server receives the simulated device's answers.
    DeviceRig rig(c.port);
    shipped::selectExistingVoices(rig.device);
    rig.server->facade()->requestMultiBulk();
    rig.device.pump();
    const devicesim::Frame& multi = shipped::device().frames[0];
    // Stays true only if every block of the dump matches. For port 1 one differing block is
    // enough, so that case needs a memory whose contents differ from the device's beforehand.
    bool equal = true;
    for (const devicesim::Block& b : multi.blocks)
        equal = equal && shipped::blockBytes(rig.server->memory()->multiMap(), b.address) == rig.device.blockData(b.address);
    EXPECT_EQ(equal, c.takenByMemory);
    rig.server->facade()->stopBulkRequest();
}

INSTANTIATE_TEST_SUITE_P(Cases, SysExRouting,
                         ::testing::Values(RouteCase{"devicePort", 0, true}, RouteCase{"surfacePort", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A channel message of a port other than 0 takes the surface's path, which first reads whether
// the host drives the surface itself; on port 0 it is ignored.
TEST(ShortMessageRouting, OnlyAPortOtherThanZeroTakesTheSurfacePath)
{
    DeviceRig rig;
    PortObjectDouble surface;
    rig.server->MAPI_setMIDIPort(&surface, &rig.prefs, 1, nullptr);
    // With the surface in use and the host's mode property at 1, the surface path turns remote
    // mode on, and the loop uses that as its sign that the path was taken.
    rig.server->memory()->multiMap()->setRemoteInUse(true);
    rig.store.set(HostIds::kSurfaceModeProperty, std::int32_t(1));
    // A control change on the first channel: controller 7 with the value 64.
    const unsigned char message[3] = {0xB0, 0x07, 0x40};

    struct Case {
        LONG port;
        bool shortMessage;
        bool surfacePath;
    };
    // The same bytes on port 1 count only when flagged as a short message. Port 2 takes the path
    // too, although no port object can be attached at that index.
    for (const Case& c : {Case{0, true, false}, Case{1, false, false}, Case{1, true, true}, Case{2, true, true}}) {
        // Cleared for each case, or the mode set by port 1 would still be on for the next one.
        rig.server->memory()->multiMap()->setRemoteMode(false);
        EXPECT_EQ(rig.server->MAPI_receivePortMIDI(c.port, message, 3, false, c.shortMessage), S_OK);
        EXPECT_EQ(rig.server->memory()->multiMap()->remoteMode(), c.surfacePath) << c.port << c.shortMessage;
    }
    // The surface was declared after the rig and is destroyed before it, so the server has to let
    // go of it first.
    rig.server->MAPI_setMIDIPort(nullptr, nullptr, 1, nullptr);
}

// Fills the user's settings store before each test and empties it afterwards, so no entry passes
// from one test to the next. The surface output's GUID is left out and the surface input's is
// unreadable, which gives the test both ways of having no valid GUID.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings settings(QSettings::UserScope, SettingsKeys::kDomain, SettingsKeys::kProduct);
        settings.clear();
        settings.setValue(SettingsKeys::kInGuid, kOther.toString());
        settings.setValue(SettingsKeys::kOutGuid, kOut5.toString());
        settings.setValue(SettingsKeys::kInRGuid, QStringLiteral("not a guid"));
        settings.setValue(SettingsKeys::kConsoleID, 0x105);
        settings.setValue(SettingsKeys::kDumpTransmitInterval, 12);
        settings.sync();
    }
    void TearDown() override { QSettings(QSettings::UserScope, SettingsKeys::kDomain, SettingsKeys::kProduct).clear(); }
};

TEST_F(Settings, FillOnlyEmptyPreferencesAndSelectTheNamedPorts)
{
    DeviceRig rig;
    PortObjectDouble main;
    main.addPort(false, 1, kIn3, QStringLiteral("Device In"));
    main.addPort(false, 2, kOther, QStringLiteral("Other In"));
    main.addPort(true, 1, kOut5, QStringLiteral("Device Out"));
    // Already filled, so the input GUID from the settings (kOther) must not replace it. The output
    // GUID is empty and is taken from the settings.
    rig.prefs.values[kPrefInGuid] = kIn3.toString();
    rig.server->MAPI_setMIDIPort(&main, &rig.prefs, 0, nullptr);

    ASSERT_EQ(rig.server->MAPI_loadSettings(), S_OK);
    EXPECT_EQ(rig.prefs.values[kPrefInGuid].toString(), kIn3.toString());
    EXPECT_EQ(rig.prefs.values[kPrefOutGuid].toString(), kOut5.toString());
    // Unreadable text and a missing entry end alike, as the text of the null GUID.
    EXPECT_EQ(rig.prefs.values[kPrefInRGuid].toString(), QUuid().toString());
    EXPECT_EQ(rig.prefs.values[kPrefOutRGuid].toString(), QUuid().toString());
    EXPECT_EQ(rig.prefs.values[kPrefConsoleID].toInt(), 0x105);
    EXPECT_EQ(rig.prefs.values[kPrefDumpTransmitInterval].toInt(), 12);
    // The port names are not in the settings; they come from the port object's lists, found by
    // GUID. The surface input has only a null GUID and so gets no name.
    EXPECT_EQ(rig.prefs.values[kPrefInPort].toString(), QStringLiteral("Device In"));
    EXPECT_EQ(rig.prefs.values[kPrefOutPort].toString(), QStringLiteral("Device Out"));
    EXPECT_FALSE(rig.prefs.values.contains(kPrefInRPort));
    ASSERT_EQ(main.selections.size(), 1);
    EXPECT_EQ(main.selections[0].input, kIn3);
    EXPECT_EQ(main.selections[0].output, kOut5);
    EXPECT_EQ(main.selections[0].index, 0);
    // The preference keeps the whole 0x105, but both maps get 0x05 as the device number, without
    // the 0x100 bit.
    EXPECT_EQ(rig.server->memory()->multiMap()->deviceSettings().deviceNumber, 0x05);
    EXPECT_EQ(rig.server->memory()->voiceMap()->deviceSettings().deviceNumber, 0x05);
    rig.server->MAPI_setMIDIPort(nullptr, nullptr, 0, nullptr);
}

TEST_F(Settings, WithoutPreferencesAreRefused)
{
    ServerHolder server;
    // The settings are filled here too, but without a MAPI_setMIDIPort call the server has no
    // preferences to put them in.
    EXPECT_EQ(server->MAPI_loadSettings(), E_UNEXPECTED);
}

} // namespace
