#include "HostWindow.h"

#include "qtappserver/CForeignWindowWrapper.h"

#include "com/TaskMemory.h"
#include "devicesim/SimulatedDevice.h"
#include "utilities/ScriptedPrompt.h"

#include "interfaces/SettingsKeys.h"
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
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void pumpEvents()
{
    for (int i = 0; i < 8; ++i)
        QCoreApplication::processEvents();
}

// Rejects every modal dialog as soon as it runs: the editor asks for the device's preset voices
// once its windows are restored, unless it stored them before.
class ModalDialogCloser {
public:
    ModalDialogCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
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

QList<QRect> openWindows(host::HostWindow& window)
{
    QList<QRect> places;
    if (auto* workspace = window.pageArea()->findChild<QMdiArea*>())
        for (QMdiSubWindow* frame : workspace->subWindowList())
            if (!frame->isHidden())
                places.append(QRect(frame->pos(), frame->widget()->size()));
    return places;
}

TEST(HostProgram, AProjectSavedAndOpenedAgainRestoresTheEditorsWindows)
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

    ASSERT_TRUE(window.saveProject(path));
    ASSERT_TRUE(window.openProject(path));
    pumpEvents();
    EXPECT_EQ(openWindows(window), saved);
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
    host::HostWindow window;
    auto* workspace = shownChild<QMdiArea>(window);
    ASSERT_NE(workspace, nullptr) << qPrintable(window.startError());
    QObject* mixer = objectOfClass(workspace, "LayerIEditorExtensions");
    ASSERT_NE(mixer, nullptr);

    const qsizetype before = window.midi().sentToDevice().size();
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
    ASSERT_TRUE(QMetaObject::invokeMethod(mixer, "openVoiceDialog", Q_ARG(int, 2)));
    watcher.stop();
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

} // namespace
