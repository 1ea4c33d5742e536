/*
 * Checks the reference count and the posting of calls to the GUI thread. The test body itself runs
 * on the GUI thread, while a second thread plays the host and posts.
 */
#include "qtappserver/CAppServer.h"
#include "qtappserver/TMarshallEvent.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

// What record saw, one entry in each list per call, so order and thread can be compared
// afterwards.
struct Calls {
    QList<int> arguments;
    QList<QThread*> threads;
};
Calls calls;

void record(QObject*, int argument)
{
    calls.arguments.append(argument);
    calls.threads.append(QThread::currentThread());
}

// Starting from a count of 1, the second Instance gives 2 and two releases give 0; the three
// releases of the loop then have to leave it at 0.
TEST(AppServer, ReferencesAreCountedAndNeverBelowZero)
{
    CAppServer* server = CAppServer::Instance();
    const int before = server->references();
    EXPECT_EQ(CAppServer::Instance(), server);
    EXPECT_EQ(server->references(), before + 1);
    server->release();
    server->release();
    EXPECT_EQ(server->references(), before - 1);
    for (int i = 0; i < before + 2; ++i)
        server->release();
    EXPECT_EQ(server->references(), 0);
}

TEST(AppServer, PostedCallsRunOnTheGuiThreadInOrderAndAreDroppedForADestroyedTarget)
{
    calls = {};
    QObject kept;
    auto* gone = new QObject;
    std::thread host([&] {
        TMarshallEvent::post(&kept, record, 1);
        TMarshallEvent::post(gone, record, 2);
        TMarshallEvent::post(&kept, record, 3);
        CAppServer::wakeUpGuiThread();
    });
    host.join();
    delete gone;
    // The host thread has finished, yet nothing has run: posting only queues. The second target is
    // deleted in this gap, so its call is dropped at delivery.
    EXPECT_TRUE(calls.arguments.isEmpty());
    QCoreApplication::sendPostedEvents(CAppServer::MS());
    EXPECT_EQ(calls.arguments, QList<int>({1, 3}));
    EXPECT_EQ(calls.threads, QList<QThread*>({qApp->thread(), qApp->thread()}));
    EXPECT_EQ(CAppServer::MS()->thread(), qApp->thread());
}

} // namespace
