/*
 * Checks how the server reads, writes and describes synth parameters, and how it binds controls to
 * them by address text. The fixture attaches a recording port at index 0 of a server shared by the
 * suite, so a test sees in `sent` what a write puts out. SetUp resets the dirty flags and that
 * record but not the parameter values, which is why tests that write read the current value first
 * and choose the new one from it. ProbeControl notes what the server does to a bound control. The
 * shut-down test takes a server of its own, because its announcement would otherwise reach the
 * shared one.
 */
#include "ServerFixture.h"

#include "CalyxIMemAPIQObject.h"

#include "memapi/TMemProxy.h"
#include "model/CSynthMemory.h"

#include "PlainPortObject.h"

#include <QWidget>

#include <vector>

namespace {

// A control as the widgets library makes them: a widget that is also a memory proxy.
class ProbeControl : public QWidget, public TMemProxy {
public:
    explicit ProbeControl(const QString& namedAddress, QWidget* parent = nullptr) : QWidget(parent)
    {
        setNamedAddress(namedAddress);
    }
    struct Refresh {
        LONG value;
        bool changed;
        // Taken inside the callback, because a look after the bind would show only the state
        // restored by then.
        bool signalsBlocked;
    };
    std::vector<Refresh> refreshes;
    // Counts attempts, not successes: an address text that resolves to nothing still gives 1, a
    // refused index gives 0.
    int applied = 0;

    void applyConnection(LONG index) override
    {
        ++applied;
        TMemProxy::applyConnection(index);
    }

protected:
    void memoryChanged(LONG value, LONG, LONG, bool changed) override
    {
        refreshes.push_back({value, changed, signalsBlocked()});
    }
};

class ParameterAccess : public SharedServerTest {
protected:
    static void SetUpTestSuite()
    {
        // The base goes first, since the next steps already need server().
        SharedServerTest::SetUpTestSuite();
        s_port = new RecordingPort();
        ASSERT_EQ(server()->MAPI_setMIDIPort(s_port, nullptr, 0, nullptr), S_OK);
    }
    static void TearDownTestSuite()
    {
        // The port is deleted only after the base's teardown, so a server that still uses it while
        // closing finds it alive.
        SharedServerTest::TearDownTestSuite();
        delete s_port;
    }
    void SetUp() override
    {
        // The facade has two dirty flags, read back through DSL_documentDirty() and isDocDirty(),
        // and both must be reset.
        facade()->DSL_setDocumentDirty(false);
        facade()->dirty(false);
        s_port->sent.clear();
    }
    static CalyxIMemAPIQObject* facade() { return server()->facade(); }

    inline static RecordingPort* s_port = nullptr;
};

// A `change` of 0 writes the current value again, and another number moves it by one step. `sends`
// is also the expected state of both dirty flags.
struct WriteCase {
    const char* name;
    short lo;
    LONG change;
    bool sends;
};

TEST_F(ParameterAccess, AWriteActsOnlyOnAChangeOrOnAPartsProgramBytes)
{
    const std::vector<WriteCase> cases = {
        {"unchanged volume", 0x0D, 0, false},
        {"changed volume", 0x0D, 1, true},
        {"unchanged program", 0x02, 0, true},
        {"unchanged bank MSB", 0x00, 0, true},
        {"unchanged pan", 0x0E, 0, false},
    };
    const short part = 3;
    for (const WriteCase& c : cases) {
        // Each case needs a fresh start: bytes left by the bank write would fail the pan case,
        // which expects silence.
        SetUp();
        const LONG current = server()->MAPI_getValue(0x37, c.lo, part, 0, nullptr);
        const LONG maximum = server()->MAPI_maxValue(0x37, c.lo, part, nullptr);
        // Steps up, or down at the maximum, so the value differs and stays in range: with a
        // maximum of 127, 100 becomes 101 and 127 becomes 126.
        const LONG value = c.change == 0 ? current : (current < maximum ? current + 1 : current - 1);
        EXPECT_EQ(server()->MAPI_setValue(0x37, c.lo, part, value, 0x3, 0), S_OK) << c.name;
        EXPECT_EQ(!s_port->sent.isEmpty(), c.sends) << c.name;
        EXPECT_EQ(facade()->DSL_documentDirty(), c.sends) << c.name;
        EXPECT_EQ(facade()->isDocDirty(), c.sends) << c.name;
        EXPECT_EQ(server()->MAPI_getValue(0x37, c.lo, part, 0, nullptr), value) << c.name;
    }
}

TEST_F(ParameterAccess, DisplayTextFallsBackToTheDecimalValue)
{
    CSynthMemory* memory = server()->memory();
    // A receive bit has no value text of its own.
    QString probe;
    // The memory takes hi, mid, lo (2, 0, 3), while MAPI_displayText takes mid first and hi and lo
    // last, so both calls here mean the same parameter.
    ASSERT_FALSE(memory->getValueText(2, 0, 3, &probe, -12));
    QString text = QStringLiteral("old");
    EXPECT_EQ(server()->MAPI_displayText(0, 0, &text, nullptr, -12, 0, 2, 3), 0);
    EXPECT_EQ(text, QStringLiteral("-12"));
    // The selector 99 gives the value text just as 0 does, while 1 below asks for the parameter's
    // name.
    EXPECT_EQ(server()->MAPI_displayText(0, 99, &text, nullptr, 5, 0, 2, 3), 0);
    EXPECT_EQ(text, QStringLiteral("5"));

    QString name;
    QString expected;
    memory->getParamName(0x37, 2, 0x0D, &expected);
    server()->MAPI_displayText(2, 1, &name, nullptr, 0, 0, 0x37, 0x0D);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(name, expected);
    EXPECT_EQ(server()->MAPI_displayText(0, 0, nullptr, nullptr, 0, 0, 0, 0), 0);
}

TEST_F(ParameterAccess, ParameterFlagsInvertTheMemorysStateAndFailForUnknownAddresses)
{
    bool shown = false;
    bool state = false;
    ASSERT_TRUE(server()->memory()->getParamFlags(0x37, 2, 0x0D, &shown, &state));
    // Both slots start with the opposite of the expected result, so a call that returns S_OK
    // without writing them fails the test.
    bool slotShown = !shown;
    bool second = state;
    // The order here is hi, lo, mid, unlike getParamFlags above, which takes mid before lo.
    EXPECT_EQ(server()->MAPI_parameterFlags(0x37, 0x0D, 2, &slotShown, &second), S_OK);
    EXPECT_EQ(slotShown, shown);
    EXPECT_EQ(second, !state);

    EXPECT_EQ(server()->MAPI_parameterFlags(0x7F, 0x7F, 0x7F, &slotShown, &second), E_FAIL);
}

// Only hi, mid and lo of `expected` are compared; the last two numbers of each entry are not
// checked.
struct BindCase {
    const char* namedAddress;
    LONG index;
    MAPI_AddressEntry expected;
};

TEST_F(ParameterAccess, BindingResolvesTheAddressForTheIndex)
{
    // The prefix decides how the index counts. With index 4, FE gives mid 4 and FD gives mid 5,
    // while 00 keeps mid 0 even for index 9. An @ or # before the parameter adds the index to lo
    // instead: volume 0x0D with index 3 becomes 0x10.
    const std::vector<BindCase> cases = {
        {"FEkMixPart/kPartVolume", 4, {0x37, 4, 0x0D, 0, 73}},
        {"FDkMixPart/kPartVolume", 4, {0x37, 5, 0x0D, 0, 73}},
        {"00kCommon/kCommARPType", 0, {0x36, 0, 0x14, 0, 73}},
        {"00kCommon/kCommARPType", 9, {0x36, 0, 0x14, 0, 73}},
        {"00kMixPart/@kPartVolume", 3, {0x37, 0, 0x10, 0, 73}},
        {"00kMixPart/#kPartVolume", 3, {0x37, 0, 0x10, 0, 73}},
        {"FEkEditorSwitches/kPartMute", 7, {0x01, 7, 0x00, 0, 73}},
    };
    for (const BindCase& c : cases) {
        ProbeControl control(QString::fromLatin1(c.namedAddress));
        ASSERT_EQ(server()->MAPI_connectProxy(&control, c.index), S_OK) << c.namedAddress;
        const MAPI_AddressEntry& a = control.currentAddress();
        EXPECT_EQ(a.hi, c.expected.hi) << c.namedAddress;
        EXPECT_EQ(a.mid, c.expected.mid) << c.namedAddress;
        EXPECT_EQ(a.lo, c.expected.lo) << c.namedAddress;
        EXPECT_TRUE(control.isConnected()) << c.namedAddress;
        EXPECT_TRUE(control.isRegistered()) << c.namedAddress;
        EXPECT_EQ(control.memAPI(), server());
    }
}

// The two failures differ: a negative index is refused before the control is touched, while an
// unknown text is reported as S_OK and leaves a control that was applied once but has no
// connection.
TEST_F(ParameterAccess, ANegativeIndexOrAnUnknownTextLeavesTheControlUnbound)
{
    ProbeControl refused(QStringLiteral("FEkMixPart/kPartVolume"));
    EXPECT_EQ(server()->MAPI_connectProxy(&refused, -1), E_FAIL);
    EXPECT_EQ(refused.memAPI(), nullptr);
    EXPECT_EQ(refused.addressList().count, 0);
    EXPECT_EQ(refused.applied, 0);

    ProbeControl unknown(QStringLiteral("zz"));
    EXPECT_EQ(server()->MAPI_connectProxy(&unknown, 2), S_OK);
    EXPECT_FALSE(unknown.isConnected());
    EXPECT_FALSE(unknown.isRegistered());
    EXPECT_EQ(unknown.applied, 1);
}

TEST_F(ParameterAccess, RebindingAWidgetTreeBindsEveryControlForTheIndexAndRefreshesIt)
{
    QWidget root;
    // Puts the volume control one level deeper than the others, so the test fails if only direct
    // children are bound.
    auto* strip = new QWidget(&root);
    auto* volume = new ProbeControl(QStringLiteral("FEkMixPart/kPartVolume"), strip);
    auto* pan = new ProbeControl(QStringLiteral("FEkMixPart/kPartPan"), &root);
    auto* arp = new ProbeControl(QStringLiteral("00kCommon/kCommARPType"), &root);
    // The second pass meets controls already bound to part 6 and so tests the rebinding. The ARP
    // control must stay at mid 0 in both.
    for (LONG part : {6, 9}) {
        EXPECT_EQ(server()->MAPI_connectWidget(&root, part), 0);
        EXPECT_EQ(volume->currentAddress().mid, part);
        EXPECT_EQ(pan->currentAddress().mid, part);
        EXPECT_EQ(arp->currentAddress().mid, 0);
        for (ProbeControl* control : {volume, pan, arp}) {
            ASSERT_FALSE(control->refreshes.empty());
            EXPECT_TRUE(control->refreshes.back().changed);
            // Signals must be open during the refresh itself, and below they must be open again on
            // the control and the facade.
            EXPECT_FALSE(control->refreshes.back().signalsBlocked);
            EXPECT_FALSE(control->signalsBlocked());
            EXPECT_EQ(control->reentrancy(), 0);
        }
        EXPECT_EQ(volume->refreshes.back().value, server()->MAPI_getValue(0x37, 0x0D, short(part), 0, nullptr));
    }
    EXPECT_FALSE(facade()->signalsBlocked());
}

TEST_F(ParameterAccess, AControlsOwnWriteReachesTheDeviceAndRefreshesItsTwin)
{
    ProbeControl control(QStringLiteral("FEkMixPart/kPartVolume"));
    // The fixed prefix 05 with index 0 names the same address as FE with index 5, so the two
    // controls are twins.
    ProbeControl twin(QStringLiteral("05kMixPart/kPartVolume"));
    ASSERT_EQ(server()->MAPI_connectProxy(&control, 5), S_OK);
    ASSERT_EQ(server()->MAPI_connectProxy(&twin, 0), S_OK);
    // Chooses a value that differs from the current one (10, or 11 if it is 10 already), since an
    // unchanged volume would not be sent.
    const LONG value = server()->MAPI_getValue(0x37, 0x0D, 5, 0, nullptr) == 10 ? 11 : 10;
    EXPECT_EQ(control.setMemoryValue(value), S_OK);
    EXPECT_FALSE(s_port->sent.isEmpty());
    ASSERT_FALSE(twin.refreshes.empty());
    EXPECT_EQ(twin.refreshes.back().value, value);
    // The writer is not told of its own write. The empty list also shows that MAPI_connectProxy
    // alone, unlike MAPI_connectWidget, brings no refresh.
    EXPECT_TRUE(control.refreshes.empty());
}

TEST(ParameterAccessAtShutDown, RebindingChangesNothingOnceTheShutDownWasAnnounced)
{
    ServerHolder server;
    QWidget root;
    auto* control = new ProbeControl(QStringLiteral("FEkMixPart/kPartVolume"), &root);
    server->MAPI_closingDown(true);
    // The call still returns 0, so only the untouched control shows that nothing was bound.
    EXPECT_EQ(server->MAPI_connectWidget(&root, 4), 0);
    EXPECT_EQ(control->memAPI(), nullptr);
    EXPECT_EQ(control->applied, 0);
    EXPECT_TRUE(control->refreshes.empty());
}

} // namespace
