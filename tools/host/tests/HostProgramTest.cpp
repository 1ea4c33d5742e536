#include "HostWindow.h"

#include "qtappserver/CForeignWindowWrapper.h"

#include "com/TaskMemory.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

void pumpEvents()
{
    for (int i = 0; i < 8; ++i)
        QCoreApplication::processEvents();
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
    {
        host::HostWindow window;
        ASSERT_EQ(window.startError(), QString());
        window.show();
        pumpEvents();

        auto* editor = window.pageArea()->findChild<CForeignWindowWrapper*>();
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

} // namespace
