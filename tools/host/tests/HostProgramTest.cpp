#include "HostWindow.h"
#include "ListedMachinePorts.h"

#include "qtappserver/CForeignWindowWrapper.h"

#include "com/TaskMemory.h"
#include "CalyxIMemAPI.h"
#include "comm/IRecallTimer.h"
#include "ShippedDevice.h"
#include "comm/RecallLogic.h"
#include "model/CSynthMemory.h"
#include "model/IVoiceMemory.h"
#include "genericeditor/CompIMPInitialise.h"
#include "devicesim/SimulatedDevice.h"
#include "surfacesim/ShippedWiring.h"
#include "utilities/ScriptedPrompt.h"

#include "interfaces/HostIds.h"
#include "interfaces/SettingsKeys.h"
#include "testsupport/PumpUntil.h"
#include "testsupport/TestFolders.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QSettings>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

void pumpEvents()
{
    for (int i = 0; i < 8; ++i)
        QCoreApplication::processEvents();
}

// Rejects every modal dialog but those of class `spared` as soon as it runs: the editor asks for
// the device's preset voices once its windows are restored, unless it stored them before.
class ModalDialogCloser {
public:
    explicit ModalDialogCloser(const char* spared = "")
    {
        QObject::connect(&m_timer, &QTimer::timeout, [spared] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog && qstrcmp(dialog->metaObject()->className(), spared) != 0)
                dialog->reject();
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
};

// The editor's child of class Child in the shown window (its page, its workspace); null when the
// editor did not come up.
template <class Child>
Child* shownChild(host::HostWindow& window)
{
    if (!window.startError().isEmpty())
        return nullptr;
    window.show();
    pumpEvents();
    return window.pageArea()->findChild<Child*>();
}

CForeignWindowWrapper* shownEditor(host::HostWindow& window)
{
    return shownChild<CForeignWindowWrapper>(window);
}

QStringList menuTitles(QMenuBar* bar)
{
    QStringList titles;
    for (QAction* action : bar->actions())
        titles.append(action->text());
    return titles;
}

TEST(HostProgram, StartsTheEditorInItsWindowAndShutsItDownCleanly)
{
    const long blocksBefore = coTaskMemLiveBlocks();
    ModalDialogCloser closer;
    {
        host::HostWindow window;
        ASSERT_EQ(window.startError(), QString());
        CForeignWindowWrapper* editor = shownEditor(window);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->inHostWindow());
        const QStringList titles = menuTitles(editor->menuBar());
        for (const char* title : {"&File", "&Setup", "&Help"})
            EXPECT_TRUE(titles.contains(QString::fromLatin1(title))) << title;
        EXPECT_EQ(window.hostObject().connectedPorts(), QList<int>({host::kSimulatedDevicePort.number}))
            << "without a chosen port the simulated device is the main port";

        // The page follows the window.
        window.resize(window.size() + QSize(40, 30));
        pumpEvents();
        EXPECT_EQ(editor->size(), window.pageArea()->size());

        const QImage shot = window.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        bool varied = false;
        for (int y = 0; y < shot.height() && !varied; y += 7)
            for (int x = 0; x < shot.width() && !varied; x += 7)
                varied = shot.pixel(x, y) != shot.pixel(0, 0);
        EXPECT_TRUE(varied) << "the screenshot is not blank";

        window.shutDown();
        pumpEvents();
        EXPECT_EQ(window.hostObject().references(), 0);
    }
    pumpEvents();
    EXPECT_EQ(coTaskMemLiveBlocks(), blocksBefore);
}

// The program itself, started as a user would with --screenshot: the component's library can be
// unloaded once the application is gone, which the program checks last; a component left in use
// fails the run.
TEST(HostProgram, TheProgramEndsWithItsComponentLibraryUnloadable)
{
    const QString shot = testsupport::freshFolder("hostprogram") + "/shot.png";
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vela_zn_ene21_host"),
                  {QStringLiteral("--screenshot"), shot});
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << qPrintable(errors);
    EXPECT_FALSE(errors.contains(QStringLiteral("left in use")));
    EXPECT_FALSE(QImage(shot).isNull());
}

// A part's parameters: their block (the part is the middle address byte) and offsets.
constexpr short kPartBlock = 0x37;
constexpr short kPartProgram = 0x02;
constexpr short kPartVolume = 0x0d;

// The editor's server inside the window's component, with its memory.
CalyxIMemAPI* serverOf(host::HostWindow& window)
{
    auto* component = dynamic_cast<CompIMPInitialise*>(window.component());
    return component ? dynamic_cast<CalyxIMemAPI*>(component->server()) : nullptr;
}


// The multi as the editor holds it: the bytes of every block of the device's multi dump.
QList<QByteArray> editorMulti(host::HostWindow& window)
{
    QList<QByteArray> blocks;
    CPrmCtrl* multi = serverOf(window)->memory()->multiMap();
    for (const devicesim::Block& block : shipped::device().frames[0].blocks)
        blocks.append(shipped::blockBytes(multi, block.address));
    return blocks;
}

QList<QRect> openWindows(host::HostWindow& window)
{
    QList<QRect> places;
    if (auto* workspace = window.pageArea()->findChild<QMdiArea*>())
        for (QMdiSubWindow* frame : workspace->subWindowList())
            if (!frame->isHidden())
                places.append(QRect(frame->pos(), frame->widget()->size()));
    return places;
}

TEST(HostProgram, AProjectSavedAndOpenedAgainRestoresTheMultiAndTheEditorsWindows)
{
    const QString path = testsupport::freshFolder("hostproject") + "/first.vzp";
    ModalDialogCloser closer;
    host::HostWindow window;
    ASSERT_EQ(window.startError(), QString());
    window.show();
    pumpEvents();
    auto* workspace = window.pageArea()->findChild<QMdiArea*>();
    ASSERT_NE(workspace, nullptr);
    ASSERT_FALSE(workspace->subWindowList().isEmpty()) << "the default window is open";
    workspace->subWindowList().first()->move(24, 18);
    const QList<QRect> saved = openWindows(window);
    ASSERT_EQ(serverOf(window)->MAPI_setValue(kPartBlock, kPartVolume, 5, 33, 0, 1), S_OK);
    const QList<QByteArray> multi = editorMulti(window);

    ASSERT_TRUE(window.saveProject(path));
    ASSERT_TRUE(window.openProject(path));
    pumpEvents();
    EXPECT_EQ(openWindows(window), saved);
    EXPECT_TRUE(editorMulti(window) == multi) << "the same multi";
    EXPECT_EQ(window.projectPath(), path);
    EXPECT_FALSE(window.openProject(path + ".missing"));
}

QAction* menuItem(QMenuBar* bar, const QString& menu, const QString& item)
{
    for (QAction* top : bar->actions())
        if (top->text() == menu && top->menu())
            for (QAction* action : top->menu()->actions())
                if (action->text() == item)
                    return action;
    return nullptr;
}

TEST(HostProgram, ReceivesTheMultiFromTheDeviceThroughItsDialog)
{
    NS_Utilities::ScriptedPrompt prompt;
    host::HostWindow window;
    CForeignWindowWrapper* editor = shownEditor(window);
    ASSERT_NE(editor, nullptr) << qPrintable(window.startError());
    QAction* receive = menuItem(editor->menuBar(), QStringLiteral("&Setup"), QStringLiteral("Receive Multi Bulk"));
    ASSERT_NE(receive, nullptr);

    // The preset-voice question of a fresh project is answered No; the receive dialog closes
    // itself once the device's multi is in, and only a receive that never ends is cut short.
    QStringList dialogsSeen;
    QTimer watcher;
    int turns = 0;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal)
            return;
        const QString name = QString::fromLatin1(modal->metaObject()->className());
        if (!dialogsSeen.contains(name))
            dialogsSeen.append(name);
        if (name == QStringLiteral("PresetReceiveDialog") || ++turns > 2000)
            modal->done(0);
    });
    watcher.start(5);
    receive->trigger();
    watcher.stop();

    EXPECT_TRUE(dialogsSeen.contains(QStringLiteral("ReceivingDialog")));
    EXPECT_LE(turns, 2000) << "the receive did not end";
    EXPECT_TRUE(prompt.shown().isEmpty()) << "no error box";
    EXPECT_FALSE(window.midi().device().requests().isEmpty());
    window.shutDown();
    pumpEvents();
}

QObject* objectOfClass(QObject* root, const char* className)
{
    for (QObject* child : root->findChildren<QObject*>())
        if (qstrcmp(child->metaObject()->className(), className) == 0)
            return child;
    return nullptr;
}

QStringList windowTitles(QMdiArea* workspace)
{
    QStringList titles;
    for (QMdiSubWindow* window : workspace->subWindowList())
        titles.append(window->widget() ? window->widget()->windowTitle() : window->windowTitle());
    return titles;
}

// The mixer's detail buttons open the part's detail window and the common detail window in the
// editor's workspace.
TEST(HostProgram, TheMixerOpensEachDetailWindow)
{
    // A slow run reaches the preset-voice question, which would wait for an answer.
    ModalDialogCloser closer;
    host::HostWindow window;
    auto* workspace = shownChild<QMdiArea>(window);
    ASSERT_NE(workspace, nullptr) << qPrintable(window.startError());
    QObject* mixer = objectOfClass(workspace, "LayerIEditorExtensions");
    ASSERT_NE(mixer, nullptr) << qPrintable(windowTitles(workspace).join(", "));

    ASSERT_TRUE(QMetaObject::invokeMethod(mixer, "openPartDetail", Q_ARG(int, 2)));
    pumpEvents();
    ASSERT_TRUE(QMetaObject::invokeMethod(mixer, "openCommonDetail"));
    pumpEvents();
    const QStringList titles = windowTitles(workspace);
    EXPECT_TRUE(titles.contains("Part Detail 3")) << qPrintable(titles.join(", "));
    EXPECT_TRUE(titles.contains("Common Detail ")) << qPrintable(titles.join(", "));
    EXPECT_NE(objectOfClass(workspace, "PartDetailIEditorExtensions"), nullptr);
    EXPECT_NE(objectOfClass(workspace, "CommonDetailIEditorExtensions"), nullptr);

    window.shutDown();
    pumpEvents();
}

// Part 3's (index 2) bank select MSB (0), LSB (1) and program (2) changes among the messages sent.
QList<QByteArray> part3VoiceChanges(const QList<QByteArray>& sent)
{
    QList<QByteArray> changes;
    for (const QByteArray& m : sent)
        if (m.size() == 9 && m.mid(4, 2) == QByteArray("\x37\x02", 2) && m.at(6) <= 2)
            changes.append(m);
    return changes;
}

// A voice of another bank chosen in part 3's voice list from the mixer reaches the device as its
// bank select and program change.
TEST(HostProgram, AVoiceChosenInAPartsVoiceListReachesTheDevice)
{
    QSettings(QString::fromLatin1(SettingsKeys::kDomain), QString::fromLatin1(SettingsKeys::kProduct))
        .setValue(QString::fromLatin1(SettingsKeys::kVoiceSeachMode), 0);
    // Any other dialog (the preset-voice question of a fresh project may come up as soon as the
    // windows are restored) is closed.
    bool chosen = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal)
            return;
        if (qstrcmp(modal->metaObject()->className(), "VoiceList") != 0) {
            modal->done(0);
            return;
        }
        auto* banks = modal->findChild<QComboBox*>(QStringLiteral("BankComboBox"));
        auto* voices = modal->findChild<QListWidget*>(QStringLiteral("VoiceListBox"));
        if (banks && voices && banks->count() > 1) {
            banks->setCurrentIndex(1);
            emit banks->activated(1);
            voices->setCurrentRow(3);
            chosen = true;
        }
        modal->accept();
    });
    watcher.start(5);
    host::HostWindow window;
    auto* workspace = shownChild<QMdiArea>(window);
    ASSERT_NE(workspace, nullptr) << qPrintable(window.startError());
    QObject* mixer = objectOfClass(workspace, "LayerIEditorExtensions");
    ASSERT_NE(mixer, nullptr);

    const qsizetype before = window.midi().sentToDevice().size();
    ASSERT_TRUE(QMetaObject::invokeMethod(mixer, "openVoiceDialog", Q_ARG(int, 2)));
    ASSERT_TRUE(chosen);

    const auto change = [](char parameter, char value) {
        return QByteArray("\xF0\x7D\x10\x5A\x37\x02", 6) + parameter + value + '\xF7';
    };
    const QList<QByteArray> changes = part3VoiceChanges(window.midi().sentToDevice().mid(before));
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.first().at(6), 2) << "the opening rewrites the program only";
    // The other bank: MSB, LSB, then its first program; then its fourth; OK sends the chosen voice
    // again.
    EXPECT_EQ(changes.mid(1), (QList<QByteArray>{change(0, 0x3F), change(1, 1), change(2, 0), change(2, 3),
                                                 change(0, 0x3F), change(1, 1), change(2, 3)}));
    window.shutDown();
    pumpEvents();
}

QStringList itemTexts(QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; combo && i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// Runs the editor's Setup dialog: `use` gets it once it shows, then OK (`accept`) or Cancel
// closes it. The test's ModalDialogCloser spares the Setup dialog and closes the others.
bool runSetup(CForeignWindowWrapper* editor, const std::function<void(QDialog*)>& use, bool accept = true)
{
    QAction* setup = menuItem(editor->menuBar(), QStringLiteral("&Setup"), QStringLiteral("Set&up..."));
    if (!setup)
        return false;
    bool shown = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || qstrcmp(modal->metaObject()->className(), "SetupDialog") != 0)
            return;
        shown = true;
        use(modal);
        if (accept)
            modal->accept();
        else
            modal->reject();
    });
    watcher.start(5);
    setup->trigger();
    // The dialog goes once control is back in the event loop, which a test's body never is.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return shown;
}

QComboBox* setupCombo(QDialog* setup, const char* name)
{
    return setup->findChild<QComboBox*>(QString::fromLatin1(name));
}

void choose(QComboBox* combo, const QString& text)
{
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << qPrintable(text) << " in " << qPrintable(itemTexts(combo).join(", "));
    combo->setCurrentIndex(index);
}

int hostNumber(host::HostWindow& window, bool output, const QUuid& identity)
{
    for (const host::HostPort& port : window.hostObject().ports(output))
        if (port.identity == identity)
            return port.number;
    return 0;
}

// Part `part`'s strip in the editor's mixer (0 first).
QWidget* mixerStrip(host::HostWindow& window, int part)
{
    const QList<QWidget*> strips = window.pageArea()->findChildren<QWidget*>(QStringLiteral("ChannelStrip"));
    return part < strips.size() ? strips[part] : nullptr;
}

// The host's properties as the editor reads and writes them: no surface of the host's own, surface
// mode 0, and the thru switch kept as written; a buffer too small or a property the host does not
// have changes nothing.
TEST(HostProgram, TheHostsPropertiesSayWhatTheProgramDoes)
{
    host::HostObject object;
    const GUID& thru = HostIds::kMidiThruProperty;
    const GUID unknown = {0x12345678, 0x1111, 0x2222, {0, 0, 0, 0, 0, 0, 0, 1}};
    const unsigned char on[12] = {1, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0};
    EXPECT_EQ(object.SetProperty(thru, 0, nullptr, 0, on, sizeof on), S_OK);
    EXPECT_EQ(object.SetProperty(thru, 0, nullptr, 0, on, 4), E_INVALIDARG);
    EXPECT_EQ(object.SetProperty(HostIds::kSurfaceModeProperty, 0, nullptr, 0, on, 4), E_NOTIMPL);

    struct Read {
        const GUID* set;
        ULONG size;
        HRESULT result;
        QByteArray value;
    };
    const MPSurfacePorts none{};
    const Read reads[] = {
        {&thru, 12, S_OK, QByteArray(reinterpret_cast<const char*>(on), sizeof on)},
        {&thru, 11, E_INVALIDARG, {}},
        {&HostIds::kSurfacePortProperty, sizeof(MPSurfacePorts), S_OK,
         QByteArray(reinterpret_cast<const char*>(&none), sizeof none)},
        {&HostIds::kSurfaceModeProperty, 4, S_OK, QByteArray(4, '\0')},
        {&unknown, 12, E_NOTIMPL, {}},
    };
    for (const Read& read : reads) {
        QByteArray data(32, '\x55');
        ULONG returned = 99;
        EXPECT_EQ(object.GetProperty(*read.set, 0, nullptr, 0, data.data(), read.size, &returned), read.result)
            << "read " << (&read - reads);
        EXPECT_EQ(data.left(qsizetype(returned)), read.value) << "read " << (&read - reads);
        EXPECT_EQ(data.mid(qsizetype(returned)), QByteArray(32 - qsizetype(returned), '\x55'));
    }
}

// The machine's ports are listed beside the simulated ones; one that vanishes is given up by the
// editor once the host tells it, and taken again when it comes back under its identity.
TEST(HostProgram, TheMachinesPortsComeAndGoInTheEditorsLists)
{
    ModalDialogCloser closer("SetupDialog");
    NS_Utilities::ScriptedPrompt prompt;
    auto listed = std::make_unique<ListedMachinePorts>();
    ListedMachinePorts& machine = *listed;
    const QUuid synth = machine.add(true, QStringLiteral("Synth<[Out]>"));
    const QUuid keys = machine.add(false, QStringLiteral("Keys<[Inp]>"));
    host::HostWindow window(std::move(listed));
    CForeignWindowWrapper* editor = shownEditor(window);
    ASSERT_NE(editor, nullptr) << qPrintable(window.startError());

    QStringList outputs;
    QStringList inputs;
    ASSERT_TRUE(runSetup(editor, [&](QDialog* setup) {
        outputs = itemTexts(setupCombo(setup, "MIDIOutComboBox"));
        inputs = itemTexts(setupCombo(setup, "MIDIInRemoteComboBox"));
        choose(setupCombo(setup, "MIDIOutComboBox"), QStringLiteral("Synth"));
        choose(setupCombo(setup, "MIDIInRemoteComboBox"), QStringLiteral("Keys"));
    }));
    EXPECT_EQ(outputs, QStringList({"Not Assigned", "VELA ZN (simulated)", "K9V surface (simulated)", "Synth"}));
    EXPECT_EQ(inputs, QStringList({"Not Assigned", "VELA ZN (simulated)", "K9V surface (simulated)", "Keys"}));
    const int synthNumber = hostNumber(window, true, synth);
    EXPECT_TRUE(window.hostObject().connectedPorts().contains(synthNumber));

    // What the editor sends to the device now leaves through the machine's port.
    QWidget* strip = mixerStrip(window, 0);
    ASSERT_NE(strip, nullptr);
    QTest::keyClick(strip->findChild<QWidget*>(QStringLiteral("ChannelFader")), Qt::Key_Up);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !machine.sent(synth).isEmpty(); }));
    const QByteArray change = machine.sent(synth).first();
    EXPECT_EQ(uchar(change.front()), 0xF0);
    EXPECT_EQ(uchar(change.back()), 0xF7);

    // What a machine's input sends reaches the editor: a surface's fader move on the remote input
    // changes part 2's volume, which goes out to the device's port.
    surfacesim::SimulatedSurface surface(surfacesim::loadShippedWiring());
    QByteArray move;
    surface.setSink([&](std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
        move = QByteArray{} + char(status) + char(data1) + char(data2);
    });
    surface.moveFader(1, 700);
    ASSERT_TRUE(machine.inject(keys, move));
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        const QList<QByteArray> sent = machine.sent(synth);
        return std::any_of(sent.begin(), sent.end(), [](const QByteArray& m) { return m.mid(4, 3) == "\x37\x01\x0D"; });
    })) << "part 2's volume is sent";

    machine.remove(synth);
    machine.add(true, QStringLiteral("Drums<[Out]>"));
    window.midi().pollMachinePorts();
    EXPECT_FALSE(window.hostObject().connectedPorts().contains(synthNumber)) << "the editor was told";
    ASSERT_TRUE(runSetup(editor, [&](QDialog* setup) { outputs = itemTexts(setupCombo(setup, "MIDIOutComboBox")); },
                         false));
    EXPECT_TRUE(outputs.contains("Drums")) << qPrintable(outputs.join(", "));
    EXPECT_FALSE(outputs.contains("Synth")) << qPrintable(outputs.join(", "));

    machine.add(true, QStringLiteral("Synth<[Out]>"), synth);
    window.midi().pollMachinePorts();
    EXPECT_EQ(hostNumber(window, true, synth), synthNumber) << "a port keeps its number";
    EXPECT_TRUE(window.hostObject().connectedPorts().contains(synthNumber));
    EXPECT_TRUE(prompt.shown().isEmpty()) << "no error box";
    // The choice lives in the settings: the next test starts on the simulated device again.
    EXPECT_TRUE(runSetup(editor, [](QDialog* setup) {
        choose(setupCombo(setup, "MIDIOutComboBox"), QStringLiteral("Not Assigned"));
        choose(setupCombo(setup, "MIDIInRemoteComboBox"), QStringLiteral("Not Assigned"));
    }));
    window.shutDown();
    pumpEvents();
}

// With the simulated surface as the editor's remote ports, the editor's changes move the
// surface's faders and the surface's faders change the device's parameters.
TEST(HostProgram, TheSimulatedSurfaceFollowsAndDrivesTheEditor)
{
    ModalDialogCloser closer("SetupDialog");
    NS_Utilities::ScriptedPrompt prompt;
    host::HostWindow window(std::make_unique<ListedMachinePorts>());
    CForeignWindowWrapper* editor = shownEditor(window);
    ASSERT_NE(editor, nullptr) << qPrintable(window.startError());
    const auto choosePorts = [&](const QString& device, const QString& surface) {
        return runSetup(editor, [&](QDialog* setup) {
            choose(setupCombo(setup, "MIDIInComboBox"), device);
            choose(setupCombo(setup, "MIDIOutComboBox"), device);
            choose(setupCombo(setup, "MIDIInRemoteComboBox"), surface);
            choose(setupCombo(setup, "MIDIOutRemoteComboBox"), surface);
        });
    };
    ASSERT_TRUE(choosePorts(host::kSimulatedDevicePort.name, host::kSimulatedSurfacePort.name));
    EXPECT_TRUE(window.hostObject().connectedPorts().contains(host::kSimulatedSurfacePort.number));

    const auto faderValue = [&](int fader) {
        int value = 0;
        window.midi().onSurface([&](surfacesim::SimulatedSurface& surface) { value = surface.faderValue(fader); });
        return value;
    };
    const int before = faderValue(0);
    QWidget* strip = mixerStrip(window, 0);
    ASSERT_NE(strip, nullptr);
    QTest::keyClick(strip->findChild<QWidget*>(QStringLiteral("ChannelFader")), Qt::Key_Up);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return faderValue(0) != before; })) << "the surface's first fader moves";

    // Part 2's volume, in the part's block of the device.
    const auto volume = [&] {
        const QByteArray block = window.midi().device().blockData(QByteArray::fromHex("370100"));
        return block.size() > 0x0D ? block[0x0D] : char(-1);
    };
    const char volumeBefore = volume();
    window.midi().onSurface([](surfacesim::SimulatedSurface& surface) { surface.moveFader(1, 700); });
    EXPECT_TRUE(testsupport::pumpUntil([&] { return volume() != volumeBefore; }))
        << "the surface's second fader changes the device's volume of part 2";
    bool clean = false;
    window.midi().onSurface([&](surfacesim::SimulatedSurface& surface) { clean = surface.errors().isEmpty(); });
    EXPECT_TRUE(clean) << "the surface took every message";
    EXPECT_TRUE(prompt.shown().isEmpty()) << "no error box";
    EXPECT_TRUE(choosePorts(QStringLiteral("Not Assigned"), QStringLiteral("Not Assigned")));
    window.shutDown();
    pumpEvents();
}

// What the editor sends on the device's port after `write` ran.
QList<QByteArray> sentDuring(host::HostWindow& window, const std::function<void()>& write)
{
    const qsizetype before = window.midi().sentToDevice().size();
    write();
    pumpEvents();
    return window.midi().sentToDevice().mid(before);
}

// A parameter change: F0, the maker, the device number, the model, the address (the parameter's
// block, the part, the offset), the value, F7.
TEST(HostProgram, AParameterWrittenThroughTheServerReachesTheDeviceAsItsParameterChange)
{
    struct Case {
        short lo;
        short part;
        LONG value;
        const char* message;
    };
    const Case cases[] = {
        {kPartVolume, 2, 90, "f07d105a37020d5af7"},
        {kPartProgram, 15, 7, "f07d105a370f0207f7"},
    };
    ModalDialogCloser closer;
    host::HostWindow window;
    ASSERT_NE(shownEditor(window), nullptr);
    CalyxIMemAPI* server = serverOf(window);
    ASSERT_NE(server, nullptr);
    for (const Case& c : cases) {
        const QList<QByteArray> sent = sentDuring(window, [&] {
            EXPECT_EQ(server->MAPI_setValue(kPartBlock, c.lo, c.part, c.value, 0, 1), S_OK);
        });
        EXPECT_EQ(sent, QList<QByteArray>({QByteArray::fromHex(c.message)})) << c.message;
        const QByteArray block = window.midi().device().blockData(QByteArray::fromHex(c.message).mid(4, 2) + '\0');
        ASSERT_GT(block.size(), c.lo) << c.message;
        EXPECT_EQ(int(block[c.lo]), int(c.value)) << c.message;
    }
    EXPECT_TRUE(window.midi().device().refused().isEmpty());
    window.shutDown();
    pumpEvents();
}

QList<QByteArray> deviceMulti(host::HostWindow& window)
{
    QList<QByteArray> blocks;
    for (const devicesim::Block& block : shipped::device().frames[0].blocks)
        blocks.append(window.midi().device().blockData(block.address));
    return blocks;
}

// The first voice of the first user bank, as the editor and as the device hold it.
QByteArray editorVoice(host::HostWindow& window)
{
    int size = 0;
    const unsigned char* stored = serverOf(window)->memory()->voiceMap()->voiceMemory()->getVoiceData(0, 0, &size);
    return stored ? QByteArray(reinterpret_cast<const char*>(stored), size) : QByteArray();
}

QByteArray deviceVoice(host::HostWindow& window)
{
    QByteArray bytes;
    const QList<devicesim::Frame> frames = window.midi().device().memory();
    for (const devicesim::Block& block : frames[1].blocks)
        bytes += block.data;
    return bytes;
}

// A recall timer whose waits shorter than `keptFrom` run out at once, while longer ones keep their
// real length.
class QuickRecallTimer final : public IRecallTimer {
public:
    QuickRecallTimer(QObject* parent, std::function<void()> timeout, int keptFrom) : m_timer(parent), m_keptFrom(keptFrom)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(timeout));
    }
    void start(int milliseconds) override { m_timer.start(milliseconds < m_keptFrom ? 0 : milliseconds); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    int m_keptFrom;
};

// Starts the recall of the menu item with the recall's waits below `keptFrom` cut short, and runs
// events until it has ended; `whileShown` runs once the progress dialog is up.
void runRecall(host::HostWindow& window, QAction* item, int keptFrom,
               const std::function<void(QProgressDialog&)>& whileShown = {})
{
    serverOf(window)->recall()->setTimerFactory([keptFrom](QObject* parent, std::function<void()> timeout) {
        return std::unique_ptr<IRecallTimer>(new QuickRecallTimer(parent, std::move(timeout), keptFrom));
    });
    item->trigger();
    ASSERT_NE(window.recall().dialog(), nullptr);
    EXPECT_TRUE(window.recall().dialog()->isVisible());
    if (whileShown)
        whileShown(*window.recall().dialog());
    while (window.recall().running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    pumpEvents();
}

// Upload and download of everything through the host's menu against the simulated device, whose
// multi and first user voice differ from the editor's before: afterwards the device holds ours
// (upload) or we hold the device's (download), and the progress dialog has closed itself.
TEST(HostProgram, UploadAndDownloadThroughTheMenuMakeTheDeviceAndTheEditorAgree)
{
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        NS_Utilities::ScriptedPrompt prompt;
        ModalDialogCloser closer("QProgressDialog");
        host::HostWindow window;
        ASSERT_NE(shownEditor(window), nullptr);
        devicesim::SimulatedDevice& device = window.midi().device();
        shipped::selectExistingVoices(device);
        // The device's part volumes and its first user voice are changed behind the editor.
        for (const devicesim::Block& block : shipped::device().frames[0].blocks) {
            if (block.address[0] != 0x37)
                continue;
            QByteArray data = device.blockData(block.address);
            data[13] = char((data[13] + 9) & 0x7F);
            device.setBlockData(block.address, data);
        }
        const devicesim::Frame voice = device.memory()[1];
        for (const devicesim::Block& block : voice.blocks)
            device.setBlockData(block.address, QByteArray(block.data.size(), char(0x21)));
        const QList<QByteArray> ours = editorMulti(window);
        const QByteArray ourVoice = editorVoice(window);
        const QList<QByteArray> theirs = deviceMulti(window);
        const QByteArray theirVoice = deviceVoice(window);
        ASSERT_NE(ours, theirs);
        ASSERT_NE(ourVoice, theirVoice);

        QAction* item = menuItem(window.menuBar(), QStringLiteral("&Device"),
                                 upload ? QStringLiteral("&Upload to device") : QStringLiteral("&Download from device"));
        ASSERT_NE(item, nullptr);
        // The pauses between and after jobs run out at once; the time-outs keep their length,
        // so they run out only when the device failed to answer, which fails the test.
        runRecall(window, item, RecallLogic::kIdentityTimeOut);

        EXPECT_EQ(window.recall().dialog(), nullptr) << "the progress dialog closed";
        EXPECT_TRUE(window.findChildren<QProgressDialog*>().isEmpty() ||
                    !window.findChildren<QProgressDialog*>().first()->isVisible());
        EXPECT_TRUE(prompt.shown().isEmpty()) << "no failure box: "
                                               << qPrintable(prompt.shown().value(0).message.text);
        EXPECT_EQ(deviceMulti(window), upload ? ours : theirs);
        EXPECT_EQ(editorMulti(window), upload ? ours : theirs);
        EXPECT_EQ(deviceVoice(window), upload ? ourVoice : theirVoice);
        EXPECT_EQ(editorVoice(window), upload ? ourVoice : theirVoice);
        EXPECT_TRUE(device.refused().isEmpty());
        window.shutDown();
        pumpEvents();
    }
}

// A recall that does not complete: a download from a device that stays silent (its time-outs
// cut short) shows the recall's failure text in a box, Cancel during an upload stops the recall
// without a box; either way the progress dialog closes and neither side's multi changes.
TEST(HostProgram, ARecallThatFailsOrIsCancelledClosesItsDialogAndChangesNothing)
{
    struct Case {
        const char* name;
        bool upload;
        QStringList boxes;
    };
    const Case cases[] = {
        {"silent device", false, {QStringLiteral("Receiving timed out!")}},
        {"cancelled upload", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NS_Utilities::ScriptedPrompt prompt;
        ModalDialogCloser closer("QProgressDialog");
        host::HostWindow window;
        ASSERT_NE(shownEditor(window), nullptr);
        if (!c.upload)
            window.midi().device().setFault(devicesim::SimulatedDevice::Fault::Silence);
        const QList<QByteArray> ours = editorMulti(window);
        const QList<QByteArray> theirs = deviceMulti(window);
        QAction* item = menuItem(window.menuBar(), QStringLiteral("&Device"),
                                 c.upload ? QStringLiteral("&Upload to device") : QStringLiteral("&Download from device"));
        ASSERT_NE(item, nullptr);
        runRecall(window, item, std::numeric_limits<int>::max(), [&](QProgressDialog& dialog) {
            if (auto* cancel = dialog.findChild<QPushButton*>(); cancel && c.upload)
                cancel->click();
        });

        EXPECT_EQ(window.recall().dialog(), nullptr);
        EXPECT_FALSE(serverOf(window)->recall()->isRunning());
        QStringList boxes;
        for (const NS_Utilities::ScriptedPrompt::Shown& shown : prompt.shown())
            boxes.append(shown.message.text);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(editorMulti(window), ours);
        EXPECT_EQ(deviceMulti(window), theirs);
        window.shutDown();
        pumpEvents();
    }
}

} // namespace
