#include "utilities/NS_Utilities.h"

#include "testsupport/TestFolders.h"

#include <QApplication>
#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Aborted, IsTrueOnlyForTheTwoCancelCodes)
{
    struct Case {
        HRESULT result;
        bool expected;
    };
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
    std::thread worker([&] { onWorker = NS_Utilities::mainThreadRunning(); });
    worker.join();
    EXPECT_FALSE(onWorker);
}

TEST(CancelPopupWidgets, ClosesTheActivePopupOnTheGuiThreadOnly)
{
    EXPECT_TRUE(NS_Utilities::cancelPopupWidgets());

    QMenu popup;
    popup.addAction("item");
    popup.popup(QPoint(10, 10));
    ASSERT_EQ(QApplication::activePopupWidget(), &popup);

    bool offThread = true;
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
    EXPECT_EQ(flat.filter(), QDir::Dirs | QDir::Files | QDir::NoSymLinks);

    QDir deep(root);
    files = {"kept"};
    NS_Utilities::enumDirectory(deep, files, true);
    files.sort();
    EXPECT_EQ(files, QStringList({root + "/a", root + "/b", root + "/s/c", root + "/s/t/d", "kept"}));
}

} // namespace
