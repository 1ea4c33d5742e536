/*
 * Checks the keyboard table, the window count, the thread priorities and the opening of documents
 * against a live Qt application. Simulated key events and real window objects supply the state to
 * be read, and a recording handler takes the place of the desktop. The tests share one process, so
 * they put back the modifier state, priority and URL handler they change.
 */
#include "win32/Keyboard.h"
#include "win32/Shell.h"
#include "win32/ThreadPriority.h"
#include "win32/WindowCount.h"

#include "testsupport/TestFolders.h"

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(KeyboardState, SetsBitSevenOfTheHeldModifiers)
{
    QWindow window;
    window.show();
    struct Case {
        Qt::KeyboardModifiers held;
        bool shift, control, alt;
    };
    const Case cases[] = {
        {Qt::NoModifier, false, false, false},
        {Qt::ShiftModifier | Qt::AltModifier, true, false, true},
        {Qt::ControlModifier, false, true, false},
    };
    for (const Case& c : cases) {
        // A key event through the window system is what moves the application's modifier state.
        QTest::keyPress(&window, Qt::Key_A, c.held);
        BYTE state[256];
        ASSERT_TRUE(win32::keyboardState(state));
        EXPECT_EQ((state[VK_SHIFT] & 0x80) != 0, c.shift);
        EXPECT_EQ((state[VK_CONTROL] & 0x80) != 0, c.control);
        EXPECT_EQ((state[VK_MENU] & 0x80) != 0, c.alt);
        // The A key is down, yet its entry stays 0 because only modifiers are entered in the
        // table.
        EXPECT_EQ(state['A'], 0);
        QTest::keyRelease(&window, Qt::Key_A, c.held);
    }
    // A last release without modifiers clears the Control state left by the final case.
    QTest::keyRelease(&window, Qt::Key_A, Qt::NoModifier);
}

TEST(DesktopWindowCount, CountsTopLevelAndChildWindows)
{
    // Windows from elsewhere in the process may exist, so the test compares with this count: one
    // top-level window and three children add 4.
    const int before = win32::desktopWindowCount();
    auto top = std::make_unique<QWindow>();
    std::vector<std::unique_ptr<QWindow>> children;
    for (int i = 0; i < 3; ++i)
        children.push_back(std::make_unique<QWindow>(top.get()));
    EXPECT_EQ(win32::desktopWindowCount(), before + 4);
    // The children go first: a parent deletes the children it still has, and their unique_ptrs
    // would then delete them again.
    children.clear();
    top.reset();
    EXPECT_EQ(win32::desktopWindowCount(), before);
}

TEST(ThreadPriority, IsKeptPerThreadAndRefusesUnknownLevels)
{
    EXPECT_EQ(win32::currentThreadPriority(), win32::THREAD_PRIORITY_NORMAL);
    int onWorker = 0;
    bool refused = false;
    std::thread worker([&] {
        win32::setCurrentThreadPriority(win32::THREAD_PRIORITY_TIME_CRITICAL);
        // 7 is no level, so the call is refused and the time-critical level set before it stays.
        refused = !win32::setCurrentThreadPriority(7);
        onWorker = win32::currentThreadPriority();
    });
    worker.join();
    EXPECT_TRUE(refused);
    EXPECT_EQ(onWorker, win32::THREAD_PRIORITY_TIME_CRITICAL);
    // The worker's level did not reach this thread.
    EXPECT_EQ(win32::currentThreadPriority(), win32::THREAD_PRIORITY_NORMAL);

    ASSERT_TRUE(win32::setCurrentThreadPriority(win32::THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(win32::currentThreadPriority(), win32::THREAD_PRIORITY_HIGHEST);
    // Later tests on this thread expect the normal level.
    ASSERT_TRUE(win32::setCurrentThreadPriority(win32::THREAD_PRIORITY_NORMAL));
}

// Stands in for the desktop's file handler and keeps the URLs it receives; Qt calls open by its
// name, which is why it must be a slot.
class UrlRecorder : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

TEST(OpenDocument, HandsExistingFilesToTheDesktopAsFileUrls)
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    const QString folder = testsupport::freshFolder("shell");
    // Characters that a command line or a URL would take apart stay part of the one file name.
    const QString path = folder + "/Manual #2; rm -rf ?x=1 %20.pdf";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_TRUE(win32::openDocument(path));
    EXPECT_FALSE(win32::openDocument(folder + "/missing.pdf"));
    // A folder exists but is not a file, so it is refused as well.
    EXPECT_FALSE(win32::openDocument(folder));
    EXPECT_FALSE(win32::openDocument(QString()));
    // The handler must be unset before the recorder goes out of scope.
    QDesktopServices::unsetUrlHandler("file");

    // Only the existing file reached the handler; the three refused paths did not.
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_TRUE(recorder.urls[0].isLocalFile());
    // The path survives the trip through the URL, with "#", "?" and "%20" still part of the name.
    EXPECT_EQ(recorder.urls[0].toLocalFile(), path);
}

} // namespace

#include "Win32Test.moc"
