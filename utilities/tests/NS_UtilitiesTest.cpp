#include "utilities/NS_Utilities.h"
#include "utilities/ScriptedPrompt.h"

#include "testsupport/TestFolders.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLibrary>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(Aborted, IsTrueOnlyForTheTwoCancelCodes)
{
    struct Case {
        HRESULT result;
        bool expected;
    };
    // The -1223 row is ERROR_CANCELLED negated: the sign counts, so a caller cannot pass a
    // negative form of the code. S_FALSE shows that a non-zero success is no cancel either.
    const Case cases[] = {
        {E_ABORT, true}, {ERROR_CANCELLED, true}, {E_FAIL, false}, {S_OK, false}, {S_FALSE, false}, {-1223, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NS_Utilities::aborted(c.result), c.expected) << std::hex << c.result;
}

TEST(MainThreadRunning, IsTrueOnTheGuiThreadOnly)
{
    EXPECT_TRUE(NS_Utilities::mainThreadRunning());
    bool onWorker = true;
    // The flag starts as true so that a worker that wrote nothing would fail the test. It is read
    // only after join, which also orders the two threads' accesses.
    std::thread worker([&] { onWorker = NS_Utilities::mainThreadRunning(); });
    worker.join();
    EXPECT_FALSE(onWorker);
}

TEST(CancelPopupWidgets, ClosesTheActivePopupOnTheGuiThreadOnly)
{
    EXPECT_TRUE(NS_Utilities::cancelPopupWidgets());

    QMenu popup;
    popup.addAction("item");
    // popup() returns at once with the menu open, whereas exec() would block here until the menu
    // closed.
    popup.popup(QPoint(10, 10));
    ASSERT_EQ(QApplication::activePopupWidget(), &popup);

    bool offThread = true;
    // From a worker the call must answer false and leave the popup alone, since widgets may be
    // touched on the GUI thread only.
    std::thread worker([&] { offThread = NS_Utilities::cancelPopupWidgets(); });
    worker.join();
    EXPECT_FALSE(offThread);
    EXPECT_TRUE(popup.isVisible());

    EXPECT_TRUE(NS_Utilities::cancelPopupWidgets());
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

void touch(const QString& path)
{
    // A failing ASSERT returns from this helper alone; the calling test is marked as failed but
    // runs on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(EnumDirectory, ListsFilesAndDescendsIntoSubfoldersOnlyWhenRecursive)
{
    const QString root = testsupport::freshFolder("enum");
    QDir().mkpath(root + "/s/t");
    touch(root + "/a");
    touch(root + "/b");
    touch(root + "/s/c");
    touch(root + "/s/t/d");
    // A link back to the root would recurse for ever if links were followed.
    ASSERT_TRUE(QFile::link(root, root + "/s/loop"));

    QDir flat(root);
    QStringList files;
    NS_Utilities::enumDirectory(flat, files, false);
    EXPECT_EQ(files, QStringList({root + "/a", root + "/b"}));
    // The call leaves its filter set on the caller's QDir, and the missing links in it are what
    // keeps "loop" out of both listings.
    EXPECT_EQ(flat.filter(), QDir::Dirs | QDir::Files | QDir::NoSymLinks);

    QDir deep(root);
    // An entry already in the list must survive, because results are appended. The list is sorted
    // before comparing so that the order of the descent does not matter; "kept" then comes after
    // the paths, which begin with a slash.
    files = {"kept"};
    NS_Utilities::enumDirectory(deep, files, true);
    files.sort();
    EXPECT_EQ(files, QStringList({root + "/a", root + "/b", root + "/s/c", root + "/s/t/d", "kept"}));
}

TEST(ModifierState, OrsTheButtonBitsOfTheHeldModifiers)
{
    QWindow window;
    window.show();
    struct Case {
        Qt::KeyboardModifiers held;
        int expected;
    };
    // Control alone gives 0x200, and Shift with Alt gives 0x500, so all three together must give
    // 0x200 | 0x500 = 0x700. The last row shows that nothing lingers from the keys released
    // before.
    const Case cases[] = {
        {Qt::ShiftModifier | Qt::AltModifier, 0x500},
        {Qt::ControlModifier, 0x200},
        {Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 0x700},
        {Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        QTest::keyPress(&window, Qt::Key_B, c.held);
        EXPECT_EQ(NS_Utilities::modifierState(), c.expected);
        QTest::keyRelease(&window, Qt::Key_B, c.held);
    }
}

// Stands in for the desktop's document handler.
class DocumentRecorder : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by its name, so open must stay a slot known to moc. The destructor
    // unregisters it, or Qt would keep a pointer to a dead object.
    DocumentRecorder() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~DocumentRecorder() override { QDesktopServices::unsetUrlHandler("file"); }
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened.append(url.toLocalFile()); }
};

TEST(LaunchHelpSystem, OpensExistingDocumentsAndRefusesPathsTooLong)
{
    DocumentRecorder desktop;
    const QString folder = testsupport::freshFolder("launch");
    touch(folder + "/Manual.pdf");
    EXPECT_TRUE(NS_Utilities::LaunchHelpSystem(folder + "/Manual.pdf", nullptr));
    EXPECT_FALSE(NS_Utilities::LaunchHelpSystem(folder + "/missing.pdf", nullptr));

    // A path of exactly the limit is taken; one character more is refused, never cut.
    const QString base = folder + "/";
    // The four characters of ".pdf" complete the length: base + (limit - base - 4) + 4 = limit.
    // The next line subtracts 3 instead and ends at limit + 1.
    const QString atLimit = base + QString(NS_Utilities::kMaxDocumentPath - base.size() - 4, 'm') + ".pdf";
    const QString tooLong = base + QString(NS_Utilities::kMaxDocumentPath - base.size() - 3, 'm') + ".pdf";
    ASSERT_EQ(atLimit.size(), NS_Utilities::kMaxDocumentPath);
    touch(atLimit);
    // The long file really exists, so its refusal can come from the length alone and not from a
    // missing file.
    touch(tooLong);
    EXPECT_TRUE(NS_Utilities::LaunchHelpSystem(atLimit, nullptr));
    EXPECT_FALSE(NS_Utilities::LaunchHelpSystem(tooLong, nullptr));

    EXPECT_EQ(desktop.opened, QStringList({folder + "/Manual.pdf", atLimit}));
}

// A copy of the help module in a folder of the test's own, loaded, with documents beside it.
class HelpModuleFolder {
public:
    HelpModuleFolder()
        : m_folder(testsupport::freshFolder("help"))
    {
        const QString copy = m_folder + "/libhelpmodule.so";
        // EXPECT is used because ASSERT contains a return statement that a constructor does not
        // allow. A failed load shows up again as a null module().
        EXPECT_TRUE(QFile::copy(VELA_HELP_MODULE, copy));
        m_library.setFileName(copy);
        EXPECT_TRUE(m_library.load()) << m_library.errorString().toStdString();
    }
    // An address inside the loaded library serves as the module handle, and moduleLocation must
    // find the library's path from it. The result is null if the library did not load.
    HINSTANCE module() { return reinterpret_cast<HINSTANCE>(m_library.resolve("velaHelpModuleAnchor")); }
    QString folder() const { return m_folder; }

private:
    QString m_folder;
    QLibrary m_library;
};

TEST(ShowHelpDocumentation, OpensThePlainDocumentNameBesideTheModule)
{
    HelpModuleFolder help;
    ASSERT_NE(help.module(), nullptr);
    EXPECT_EQ(NS_Utilities::moduleLocation(help.module()), help.folder() + "/libhelpmodule.so");
    touch(help.folder() + "/Manual.pdf");
    DocumentRecorder desktop;
    NS_Utilities::ScriptedPrompt boxes;

    NS_Utilities::ShowHelpDocumentation("Help", nullptr, "Manual.pdf", help.module());
    EXPECT_EQ(desktop.opened, QStringList{help.folder() + "/Manual.pdf"});
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(ShowHelpDocumentation, WarnsForMissingDocumentsAndNamesThatLeaveTheFolder)
{
    HelpModuleFolder help;
    QDir(help.folder()).mkpath("sub");
    touch(help.folder() + "/sub/Inner.pdf");
    touch(help.folder() + "/Manual.pdf");
    DocumentRecorder desktop;
    const QString text = "Failed to load \"%1\" help document.\r\nPlease try re-installing the package.";
    struct Case {
        QString document;
        QString shown;
    };
    // The name shown in the warning tells which check refused it. A plain name is joined to the
    // module's folder first, so Missing.pdf appears with its full path; a name with a separator,
    // ".." or an empty name appears as given. sub/Inner.pdf exists, so it is turned down for its
    // form.
    const Case cases[] = {
        {"Missing.pdf", help.folder() + "/Missing.pdf"},
        {"sub/Inner.pdf", "sub/Inner.pdf"},
        {"..", ".."},
        {"../help/Manual.pdf", "../help/Manual.pdf"},
        {"sub\\Inner.pdf", "sub\\Inner.pdf"},
        {"", ""},
    };
    QWidget parent;
    for (const Case& c : cases) {
        // A new prompt for each case starts with an empty record, so exactly one box can be
        // demanded.
        NS_Utilities::ScriptedPrompt boxes;
        NS_Utilities::ShowHelpDocumentation("Calyx Help", &parent, c.document, help.module());
        ASSERT_EQ(boxes.shown().size(), 1) << c.document.toStdString();
        const auto box = boxes.shown()[0].message;
        EXPECT_EQ(boxes.shown()[0].parent, &parent);
        EXPECT_EQ(box.icon, NS_Utilities::PromptIcon::Warning);
        EXPECT_EQ(box.caption, "Calyx Help");
        EXPECT_EQ(box.text, text.arg(c.shown));
        EXPECT_EQ(box.buttons, QList<NS_Utilities::PromptButton>{NS_Utilities::PromptButton::Ok});
    }
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST(CheckForSystemLimit, DeletesTheWidgetOnlyAboveTheWindowLimit)
{
    // These windows fill the application up to exactly kWindowLimit, which is still allowed. An
    // unshown QWidget has no QWindow yet, so creating one does not move the count.
    std::vector<std::unique_ptr<QWindow>> windows;
    while (QGuiApplication::allWindows().size() < NS_Utilities::kWindowLimit)
        windows.push_back(std::make_unique<QWindow>());
    const QString text = "No more editor windows can be opened at this time.\n\nPlease try closing other windows, and try again.";

    NS_Utilities::ScriptedPrompt boxes;
    QPointer<QWidget> kept = new QWidget;
    EXPECT_EQ(NS_Utilities::checkForSystemLimit(kept, "Part Mixer", false), kept.data());
    ASSERT_FALSE(kept.isNull());
    EXPECT_TRUE(boxes.shown().isEmpty());

    windows.push_back(std::make_unique<QWindow>());
    QWidget* offThread = nullptr;
    // One window above the limit, but called from a worker: the widget comes back undeleted.
    std::thread worker([&] { offThread = NS_Utilities::checkForSystemLimit(kept, "Part Mixer", false); });
    worker.join();
    EXPECT_EQ(offThread, kept.data());

    // Above the limit the function deletes the widget it was given, so a caller must go on with
    // the returned pointer only. QPointer makes the deletion visible.
    EXPECT_EQ(NS_Utilities::checkForSystemLimit(kept, "Part Mixer", false), nullptr);
    EXPECT_TRUE(kept.isNull());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].parent, nullptr);
    EXPECT_EQ(boxes.shown()[0].message.caption, "Part Mixer");
    EXPECT_EQ(boxes.shown()[0].message.text, text);

    // With true as the last argument the widget is deleted without a message, so the count of
    // boxes stays at 1. A null widget gives null back.
    QPointer<QWidget> quiet = new QWidget;
    EXPECT_EQ(NS_Utilities::checkForSystemLimit(quiet, "Part Mixer", true), nullptr);
    EXPECT_TRUE(quiet.isNull());
    EXPECT_EQ(NS_Utilities::checkForSystemLimit(nullptr, "Part Mixer", true), nullptr);
    EXPECT_EQ(boxes.shown().size(), 1);
}

} // namespace

#include "NS_UtilitiesTest.moc"
