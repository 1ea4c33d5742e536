/*
 * Checks that the facade's document flag reads back at once on whichever thread sets it, while its
 * signal comes once per real change and, for a change made elsewhere, waits for the event queue. A
 * second test checks the document base's fixed names, a stream save that returns 0 and writes no
 * bytes, and a voice library flag that leaves the document flag alone.
 */
#include "ServerFixture.h"

#include "CalyxIMemAPIQObject.h"

#include "qtappserver/CAppServer.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <thread>

namespace {

TEST(FacadeFlags, TheDocumentFlagSignalsEachChangeOnceAndOnlyOnTheGuiThread)
{
    ServerHolder server;
    CalyxIMemAPIQObject* facade = server->facade();
    QSignalSpy spy(facade, SIGNAL(onDirty(bool)));
    facade->dirty(true);
    facade->dirty(true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_TRUE(facade->isDocDirty());

    std::thread host([facade] { facade->dirty(false); });
    host.join();
    EXPECT_FALSE(facade->isDocDirty());
    // Still one entry: the change has taken effect, but its signal is an event waiting for
    // CAppServer::MS() to be pumped.
    EXPECT_EQ(spy.count(), 1);
    // The change made on the host thread is signalled once the GUI thread runs.
    QCoreApplication::sendPostedEvents(CAppServer::MS());
    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy.at(1).at(0).toBool());
}

TEST(FacadeFlags, TheDocumentBaseAnswersWithTheEditorsNamesAndLeavesStreamsToTheServer)
{
    ServerHolder server;
    CalyxIMemAPIQObject* facade = server->facade();
    EXPECT_EQ(facade->DSL_moduleName(), QStringLiteral("Calyx Editor"));
    EXPECT_STREQ(facade->DSL_hostAppName(), "Calyx Editor Application Name");
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    EXPECT_EQ(facade->DSL_saveViaStream(stream, 0), 0);
    EXPECT_TRUE(bytes.isEmpty());
    facade->setVoiceLibraryDirty(true);
    EXPECT_TRUE(facade->isVoiceLibraryDirty());
    EXPECT_FALSE(facade->isDocDirty());
}

} // namespace
