/*
 * Runs whole recalls of RecallLogic between an editor double and a simulated device that start
 * with different contents, then compares both sides, the messages sent and the reports made. A
 * test builds a RecallRig, starts a recall with a mask and lets it run to the end, or moves it on
 * in steps: settle() lets the device act and advance() moves the virtual timers. In the mask, bit
 * 0 is the multi, bits 1 to 4 are the user banks, and 0 selects everything. Setting holdReplies
 * before a step freezes the recall at a known point. Two tests add a second thread that works
 * while the test thread drives the timers.
 */
#include "RecallRig.h"

#include "comm/recall_feature.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>

using Fault = devicesim::SimulatedDevice::Fault;

namespace {

constexpr int kInterval = 20; // paced by the step timer, in virtual time

// The code is printed as an unsigned decimal, so a failure code with its top bit set does not come
// out negative: E_FAIL gives "end 2147500037".
QString endLine(HRESULT code)
{
    return QStringLiteral("end %1").arg(static_cast<uint32_t>(code));
}

// The device holds what the editor holds, block by block, for the jobs of `mask`.
void expectDeviceHoldsEditor(RecallRig& rig, long mask)
{
    // A job outside the mask must leave its blocks different, so the check also catches data that
    // was sent without being selected. This relies on the two seeds of the rig giving the device
    // and the editor different contents.
    for (const MapBlock& b : rig.multiMap.blocks) {
        if (mask & 1)
            EXPECT_EQ(rig.device.blockData(b.address), b.data) << b.address.toHex().constData();
        else
            EXPECT_NE(rig.device.blockData(b.address), b.data) << b.address.toHex().constData();
    }
    // The banks differ at the start by their seeds: the first byte of bank 1 is 11 + 7 = 18 in the
    // device and 50 + 7 = 57 in the editor.
    for (int bank = 1; bank <= 4; ++bank)
        for (const MapBlock& b : rig.voiceMap.voices[bank][0]) {
            // Bank n belongs to bit n: mask 6 is 2 + 4, so banks 1 and 2. Mask 0 expects every
            // block to differ here, which is why callers that started "All" pass 31 instead.
            if (mask & (1L << bank))
                EXPECT_EQ(rig.device.blockData(b.address), b.data) << b.address.toHex().constData();
            else
                EXPECT_NE(rig.device.blockData(b.address), b.data) << b.address.toHex().constData();
        }
}

// The editor holds what the device holds.
void expectEditorHoldsDevice(RecallRig& rig, long mask)
{
    // What a download stores is read from `voices`, while the upload check takes the multi's
    // contents from `blocks`. The map double holds the two separately.
    for (const MapBlock& b : rig.multiMap.voices[0][0]) {
        if (mask & 1)
            EXPECT_EQ(b.data, rig.device.blockData(b.address)) << b.address.toHex().constData();
        else
            EXPECT_NE(b.data, rig.device.blockData(b.address)) << b.address.toHex().constData();
    }
    for (int bank = 1; bank <= 4; ++bank)
        for (const MapBlock& b : rig.voiceMap.voices[bank][0]) {
            if (mask & (1L << bank))
                EXPECT_EQ(b.data, rig.device.blockData(b.address)) << b.address.toHex().constData();
            else
                EXPECT_NE(b.data, rig.device.blockData(b.address)) << b.address.toHex().constData();
        }
}

} // namespace

TEST(Recall, FeaturesFollowTheVoiceMapsBulkList)
{
    RecallRig rig;
    ASSERT_TRUE(rig.loaded);
    EXPECT_EQ(rig.logic.featureListText(), "All;Multi;Normal User 1;Normal User 2;Normal User 3;Drum User");
    EXPECT_EQ(RecallLogic::recallFlags(), 1);
    // These names include features that the list text leaves out, such as "Current" and the three
    // parts of a multiple transfer. They must still be found by name.
    for (const char* name : {"Multi", "Current", "Normal User 1", "Normal User 2", "Normal User 3", "Drum User",
                             "multiple_header", "multiple_footer", "multiple_includefeature"})
        ASSERT_NE(rig.logic.findFeature(QLatin1String(name)), nullptr) << name;
    // The voice map's joined entry for all banks becomes no feature of its own, so a download of
    // everything has to ask for each bank separately.
    EXPECT_FALSE(rig.logic.findFeature(QStringLiteral("Normal User 1 + 2 + 3 + Drum User")));
    EXPECT_FALSE(rig.logic.findFeature(QStringLiteral("Multi"))->goesIntoMultiple());
    EXPECT_TRUE(rig.logic.findFeature(QStringLiteral("Drum User"))->goesIntoMultiple());
}

TEST(Recall, DownloadOfEachMaskReceivesItsFeaturesInOrder)
{
    // One selection with the requests and progress texts it must cause, both in order. Mask 20 is
    // 4 + 16, so banks 2 and 4.
    struct Case {
        long mask;
        QList<QByteArray> requests;
        QStringList texts;
    };
    // Every request of a recall takes the special form: 12h first, the interval as data byte.
    const QByteArray multi = bytes({0x12, 0x7F, 0x00, kInterval});
    // requestMessages() has already cut the five leading bytes and the closing F7h. F0 7D 10 4C 01
    // 12 01 10 14 F7 therefore appears as 12 01 10 14, where 14h is the interval of 20.
    const auto bank = [](int n) { return bytes({0x12, n, 0x10, kInterval}); };
    const Case cases[] = {
        {1, {multi}, {"Downloading Multi", "Completed download of Multi"}},
        {3, {multi, bank(1)}, {"Downloading Multi", "Downloading Normal User 1", "Completed download of Multi, Normal User 1"}},
        {20, {bank(2), bank(4)}, {"Downloading Normal User 2", "Downloading Drum User", "Completed download of Normal User 2, Drum User"}},
        // Without a joined job for the banks, "All" is every feature, not the multi alone.
        {0, {multi, bank(1), bank(2), bank(3), bank(4)},
         {"Downloading Multi", "Downloading Normal User 1", "Downloading Normal User 2", "Downloading Normal User 3",
          "Downloading Drum User", "Completed download of All"}},
    };
    for (const Case& c : cases) {
        // Each case needs a new rig, since blocks received by an earlier case would already match
        // and break the expectation that unselected jobs stay different.
        RecallRig rig;
        ASSERT_TRUE(rig.loaded);
        // The spy has to be connected before start(), or a signal sent early would be missed.
        QSignalSpy complete(&rig.logic, &RecallLogic::recallComplete);

        EXPECT_TRUE(rig.logic.start(c.mask, &rig.server, false, &rig.sink, kInterval));
        rig.runToEnd();

        EXPECT_FALSE(rig.logic.isRunning()) << c.mask;
        EXPECT_EQ(rig.requestMessages(), c.requests) << c.mask;
        EXPECT_EQ(rig.sink.texts(), c.texts) << c.mask;
        EXPECT_EQ(rig.sink.calls().last(), "100/100 " + c.texts.last()) << c.mask;
        expectEditorHoldsDevice(rig, c.mask == 0 ? 31 : c.mask);
        ASSERT_EQ(complete.size(), 1) << c.mask;
        // The signal's three values and the facade's "0 1 0" tell the same result; for an upload
        // the first two values are swapped.
        EXPECT_EQ(complete[0], (QList<QVariant>{false, true, false})) << c.mask;
        EXPECT_EQ(rig.server.facade.completions, QStringList{"0 1 0"}) << c.mask;
        EXPECT_EQ(rig.server.observerUpdates, 1) << c.mask;
        EXPECT_TRUE(rig.device.refused().isEmpty()) << c.mask;
    }
}

TEST(Recall, UploadOfEachMaskSendsItsFeaturesAfterTheIdentityCheck)
{
    // Mask 6 is banks 1 and 2, and mask 17 is the multi and bank 4. Mask 0 gives the same pattern
    // of texts as a joined selection, except that its end names "All".
    struct Case {
        long mask;
        QStringList texts;
    };
    const Case cases[] = {
        {1, {"Uploading Multi", "Completed upload of Multi"}},
        // Banks go out as one multiple transfer; its final report moves past the last bank.
        {6, {"Uploading Normal User 1", "Uploading ", "Completed upload of Normal User 1, Normal User 2"}},
        {17, {"Uploading Multi", "Uploading Drum User", "Uploading ", "Completed upload of Multi, Drum User"}},
        {0, {"Uploading Multi", "Uploading Normal User 1", "Uploading ", "Completed upload of All"}},
    };
    for (const Case& c : cases) {
        RecallRig rig;
        ASSERT_TRUE(rig.loaded);
        QSignalSpy complete(&rig.logic, &RecallLogic::recallComplete);

        EXPECT_TRUE(rig.logic.start(c.mask, &rig.server, true, &rig.sink, kInterval));
        rig.runToEnd();

        EXPECT_FALSE(rig.logic.isRunning()) << c.mask;
        ASSERT_FALSE(rig.port.sent().isEmpty());
        // The universal identity request must be the very first message, ahead of any dump data.
        EXPECT_EQ(rig.port.sent().first(), bytes({0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7})) << c.mask;
        EXPECT_EQ(rig.sink.texts(), c.texts) << c.mask;
        EXPECT_EQ(rig.sink.calls().last(), "100/100 " + c.texts.last()) << c.mask;
        // Reads the result back from the device's memory, so a dump that was sent but refused or
        // stored elsewhere would fail here.
        expectDeviceHoldsEditor(rig, c.mask == 0 ? 31 : c.mask);
        ASSERT_EQ(complete.size(), 1) << c.mask;
        EXPECT_EQ(complete[0], (QList<QVariant>{true, false, false})) << c.mask;
        EXPECT_EQ(rig.server.observerUpdates, 1) << c.mask;
    }
}

TEST(Recall, UploadJobWhoseDumpCannotBeBuiltFailsTheRecall)
{
    RecallRig rig;
    ASSERT_TRUE(rig.loaded);
    QSignalSpy complete(&rig.logic, &RecallLogic::recallComplete);
    // A multi without its dump template: the engine queues nothing and never reports an end.
    rig.multiMap.templates = {-1};
    // Mask 3 puts bank 1 behind the multi that cannot be built, so the test can tell a stopped
    // recall from one that merely skips a job.
    ASSERT_TRUE(rig.logic.start(3, &rig.server, true, &rig.sink, kInterval));
    rig.runToEnd();

    ASSERT_FALSE(rig.logic.isRunning());
    const QStringList calls = rig.sink.calls();
    // Without two calls the start index of mid() below would be negative, so the test stops here
    // first.
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls.mid(calls.size() - 2),
              QStringList({"0/100 Upload of Multi failed: its dump could not be built!", endLine(E_FAIL)}));
    EXPECT_FALSE(rig.sink.texts().join('|').contains("Completed"));
    // A failed recall still announces its end, and does so once.
    EXPECT_EQ(complete.size(), 1);
    // The jobs after it are not sent.
    expectDeviceHoldsEditor(rig, 0);
}

TEST(Recall, ProgressCountsStartedJobsAgainstTheSelection)
{
    RecallRig rig;
    ASSERT_TRUE(rig.loaded);
    // Held replies keep the first job open, so the progress call made by hand below arrives while
    // one of the two jobs is running.
    rig.holdReplies = true;
    ASSERT_TRUE(rig.logic.start(3, &rig.server, false, &rig.sink, kInterval));
    rig.settle();
    // One of two jobs started, half of it received: a quarter of the whole.
    rig.logic.onRcvProgressChanged(50);
    EXPECT_EQ(rig.sink.calls(), QStringList{"25/100 Downloading Multi"});
}

TEST(Recall, SilentDeviceEndsTheDownloadAfterEightSeconds)
{
    // Silent from the first job, or only from the second on: each job has its own time-out.
    for (const bool afterFirstJob : {false, true}) {
        RecallRig rig;
        ASSERT_TRUE(rig.loaded);
        QSignalSpy complete(&rig.logic, &RecallLogic::recallComplete);
        // For the first variant the silence must be in place before start(), so that not even the
        // first request is answered.
        if (!afterFirstJob)
            rig.device.setFault(Fault::Silence);
        ASSERT_TRUE(rig.logic.start(3, &rig.server, false, &rig.sink, kInterval));
        if (afterFirstJob) {
            // Lets the first job complete, then silences the device before the pause is over. The
            // second request therefore goes out but gets no answer.
            rig.settle();
            rig.device.setFault(Fault::Silence);
            rig.advance(RecallLogic::kPauseBetweenDownloads);
            // The second request has to be out by now, because the time-outs below are counted
            // from it.
            ASSERT_EQ(rig.requestMessages().size(), 2);
        }
        // The special form goes unanswered for 4 s and is repeated in the plain form, which
        // then goes unanswered for 8 s.
        rig.advance(RecallLogic::kSpecialRequestTimeOut + RecallLogic::kReceiveTimeOut - 1);
        EXPECT_TRUE(rig.logic.isRunning()) << afterFirstJob;
        EXPECT_FALSE(rig.sink.calls().contains(endLine(RecallLogic::kTimedOutCode)));
        // The millisecond held back above is the last one: the recall has to be running before it
        // and ended after it.
        rig.advance(1);

        EXPECT_FALSE(rig.logic.isRunning()) << afterFirstJob;
        const QStringList calls = rig.sink.calls();
        ASSERT_GE(calls.size(), 2);
        EXPECT_EQ(calls.mid(calls.size() - 2), QStringList({"0/100 Receiving timed out!", endLine(1460)})) << afterFirstJob;
        EXPECT_EQ(complete.size(), 1) << afterFirstJob;
        // Nothing is asked of the device afterwards.
        const qsizetype sent = rig.port.sent().size();
        // 20 s is longer than both waits together, 4 s and 8 s, so a timer left running would show
        // itself as another message or report.
        rig.advance(20000);
        EXPECT_EQ(rig.port.sent().size(), sent) << afterFirstJob;
        EXPECT_EQ(rig.sink.calls(), calls) << afterFirstJob;
    }
}

TEST(Recall, ReceiveErrorsEndTheDownloadWithTheirText)
{
    // One kind of damaged dump and the text that its error must produce. The end line is E_FAIL in
    // each case, so the text is what tells them apart.
    struct Case {
        Fault fault;
        const char* text;
    };
    const Case cases[] = {
        {Fault::BadChecksum, "Bulk Data Checksum Error!"},
        {Fault::WrongByteCount, "Bulk Data Byte Count Error!"},
        {Fault::MissingDataMessage, "Bulk Data Number Error!"},
    };
    for (const Case& c : cases) {
        RecallRig rig;
        ASSERT_TRUE(rig.loaded);
        // Keeps the voice as it was before the download, for the comparison at the end.
        const QList<MapBlock> before = rig.multiMap.voices[0][0];
        rig.device.setFault(c.fault, 3);
        ASSERT_TRUE(rig.logic.start(1, &rig.server, false, &rig.sink, kInterval));
        rig.runToEnd();

        EXPECT_FALSE(rig.logic.isRunning()) << c.text;
        const QStringList calls = rig.sink.calls();
        ASSERT_GE(calls.size(), 2) << c.text;
        EXPECT_EQ(calls.mid(calls.size() - 2), QStringList({QStringLiteral("0/100 ") + c.text, endLine(E_FAIL)})) << c.text;
        // A dump that fails must leave the stored voice as it was, block for block.
        for (int i = 0; i < before.size(); ++i)
            EXPECT_EQ(rig.multiMap.voices[0][0][i].data, before[i].data) << c.text;
    }
}

TEST(Recall, AbortEndsTheRecallAndAnnouncesOnlyStartedJobs)
{
    {
        // Before any job: the upload still waits for the identity reply.
        RecallRig rig;
        ASSERT_TRUE(rig.loaded);
        rig.holdReplies = true;
        QSignalSpy complete(&rig.logic, &RecallLogic::recallComplete);
        ASSERT_TRUE(rig.logic.start(1, &rig.server, true, &rig.sink, kInterval));
        rig.settle();
        rig.logic.abort();
        // The identity reply is let through after the abort, and ten seconds pass. It must not
        // start the upload that was waiting for it.
        rig.holdReplies = false;
        rig.advance(10000);
        EXPECT_FALSE(rig.logic.isRunning());
        // No job had started, so neither the signal nor the facade reports an end.
        EXPECT_TRUE(complete.isEmpty());
        EXPECT_TRUE(rig.server.facade.completions.isEmpty());
        EXPECT_TRUE(rig.sink.calls().isEmpty());
        EXPECT_EQ(rig.port.sent().size(), 1); // the identity request alone
    }
    {
        // During the second job of a download.
        RecallRig rig;
        ASSERT_TRUE(rig.loaded);
        QSignalSpy complete(&rig.logic, &RecallLogic::recallComplete);
        // Mask 7 selects three jobs: the first completes, the second is aborted while it waits,
        // and the third must never be requested.
        ASSERT_TRUE(rig.logic.start(7, &rig.server, false, &rig.sink, kInterval));
        rig.settle();
        rig.holdReplies = true;
        rig.advance(RecallLogic::kPauseBetweenDownloads);
        ASSERT_EQ(rig.requestMessages().size(), 2);
        rig.logic.abort();
        rig.holdReplies = false;
        rig.advance(30000);

        EXPECT_FALSE(rig.logic.isRunning());
        // The first job had run, so this abort is announced, with the same values as a completed
        // download.
        ASSERT_EQ(complete.size(), 1);
        EXPECT_EQ(complete[0], (QList<QVariant>{false, true, false}));
        // Still the two requests from before the abort: the third job is not asked for, and the
        // second is not repeated in the plain form.
        EXPECT_EQ(rig.requestMessages().size(), 2);
        EXPECT_EQ(rig.sink.texts(), QStringList{"Downloading Multi"});
        // The late answer to the aborted request is not stored.
        EXPECT_NE(rig.voiceMap.voices[1][0][0].data, rig.device.blockData(bytes({0x50, 0x01, 0x00})));
    }
}

TEST(Recall, UnansweredSpecialRequestIsRepeatedInThePlainForm)
{
    RecallRig rig;
    ASSERT_TRUE(rig.loaded);
    rig.device.setFault(Fault::Silence);
    // Intervals from 128 ms on would not fit the request's data byte.
    ASSERT_TRUE(rig.logic.start(3, &rig.server, false, &rig.sink, 300));
    // Stops one millisecond before the time-out, when the special request must still be the sole
    // one.
    rig.advance(RecallLogic::kSpecialRequestTimeOut - 1);
    EXPECT_EQ(rig.requestMessages(), QList<QByteArray>{bytes({0x12, 0x7F, 0x00, 0x7F})});
    // The device speaks again just before the time-out. The first request was lost in the silence,
    // so the answer can come to the repeated one alone.
    rig.device.setFault(Fault::None);
    rig.advance(1);
    rig.runToEnd();

    // The special form stays off for the rest of the recall.
    EXPECT_EQ(rig.requestMessages(), (QList<QByteArray>{bytes({0x12, 0x7F, 0x00, 0x7F}), bytes({0x0E, 0x7F, 0x00}),
                                                         bytes({0x0E, 0x01, 0x10})}));
    EXPECT_EQ(rig.sink.texts().last(), "Completed download of Multi, Normal User 1");
    expectEditorHoldsDevice(rig, 3);
}

TEST(Recall, UnansweredIdentityRequestSlowsShortIntervalsUntilTheDeviceAnswers)
{
    RecallRig rig;
    ASSERT_TRUE(rig.loaded);
    // The pacer runs on a clock of its own that each wait moves to the deadline.
    QMutex sleepsMutex;
    // pacerNow and deadlines are shared by the pacer thread, which runs the two functions below,
    // and the test thread, so both are used under sleepsMutex.
    qint64 pacerNow = 0;
    QList<qint64> deadlines;
    // The clock is replaced before start(), so that the pacer already begins its first wait on it.
    rig.logic.pacer()->setClock(
        [&] {
            QMutexLocker guard(&sleepsMutex);
            return pacerNow;
        },
        [&](qint64 due) {
            {
                QMutexLocker guard(&sleepsMutex);
                deadlines << due;
                // The clock never runs backwards: a deadline that has already passed leaves it
                // where it is.
                pacerNow = std::max(pacerNow, due);
            }
            // The wait returns at once instead of sleeping, and gives up the processor so that the
            // test thread can run the timers. The mutex is released by then.
            QThread::yieldCurrentThread();
        });
    rig.holdReplies = true;
    ASSERT_TRUE(rig.logic.start(1, &rig.server, true, &rig.sink, 5));
    // The time-out passes with no identity reply, and the interval of 5 is raised to 15 in the
    // recall and in its pacer.
    rig.advance(RecallLogic::kIdentityTimeOut);
    EXPECT_EQ(rig.logic.pacingInterval(), 15);
    EXPECT_EQ(rig.logic.pacer()->interval(), 15);
    // The reply comes late; from then on the configured interval holds again.
    rig.holdReplies = false;
    rig.server.MAPI_lock();
    rig.device.pump(1);
    rig.server.MAPI_unlock();
    EXPECT_EQ(rig.logic.pacingInterval(), 5);
    EXPECT_EQ(rig.logic.pacer()->interval(), 5);

    // The pacer thread sends the dump; the test thread runs the timers meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The pacer is a real thread that virtual time does not drive, so a limit of 30 s of real time
    // keeps a stuck recall from looping here forever.
    while (rig.logic.isRunning() && std::chrono::steady_clock::now() < deadline)
        rig.advance(10);
    // The thread has to be finished before the results are read, or it could still add deadlines
    // or send.
    rig.logic.pacer()->stopAndWait();

    EXPECT_FALSE(rig.logic.isRunning());
    expectDeviceHoldsEditor(rig, 1);
    EXPECT_EQ(rig.sink.texts().last(), "Completed upload of Multi");
    EXPECT_FALSE(rig.sink.overlapped());
    QMutexLocker guard(&sleepsMutex);
    ASSERT_GE(deadlines.size(), 2);
    // The deadlines are in microseconds: an interval of 5 ms puts the last two 5000 apart. Had the
    // slower pace stayed in force, they would be 15000 apart.
    EXPECT_EQ(deadlines.last() - deadlines[deadlines.size() - 2], 5000);
}

TEST(Recall, CallerOffTheGuiThreadReturnsAtTheEndWithoutBlockingTheDevice)
{
    RecallRig rig;
    ASSERT_TRUE(rig.loaded);
    // Held replies keep the download open, so there is a moment at which the caller must still be
    // waiting.
    rig.holdReplies = true;
    // The flag is atomic because the test thread polls it while the host thread runs. `answer` and
    // `callsAtReturn` need no such care: they are read after join().
    std::atomic<bool> returned{false};
    bool answer = false;
    QStringList callsAtReturn;
    // The host's thread calls in under the server's lock, as the memory API does.
    std::thread host([&] {
        rig.server.MAPI_lock();
        answer = rig.logic.start(3, &rig.server, false, &rig.sink, kInterval);
        // Copied by the host thread as soon as start() returns, which shows that the completion
        // report came before the return and not later.
        callsAtReturn = rig.sink.calls();
        rig.server.MAPI_unlock();
        returned = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // start() runs on the other thread, so the test waits until the recall is under way before it
    // touches the device.
    while (!rig.logic.isRunning() && std::chrono::steady_clock::now() < deadline)
        QThread::yieldCurrentThread();
    rig.settle();
    EXPECT_FALSE(returned);

    // The device's answers get through the server's lock while the caller waits.
    rig.holdReplies = false;
    // The host thread is blocked inside start(), so the virtual timers move from this thread until
    // the call returns.
    while (!returned && std::chrono::steady_clock::now() < deadline)
        rig.advance(100);
    host.join();

    EXPECT_TRUE(answer);
    ASSERT_FALSE(callsAtReturn.isEmpty());
    EXPECT_EQ(callsAtReturn.last(), "100/100 Completed download of Multi, Normal User 1");
    expectEditorHoldsDevice(rig, 3);
}

TEST(Recall, MadeOnAThreadWithoutEventLoopItsEventsRunOnTheGuiThread)
{
    std::unique_ptr<RecallLogic> logic;
    // The object is made on a thread that ends right away. Events for an object that stayed with
    // that thread would never be delivered, so it has to belong to the application's thread.
    std::thread host([&] { logic = std::make_unique<RecallLogic>(); });
    host.join();
    EXPECT_EQ(logic->thread(), QCoreApplication::instance()->thread());
}

TEST(Recall, StartWithoutServerOrMemoryRunsNothing)
{
    RecallRig rig;
    ASSERT_TRUE(rig.loaded);
    EXPECT_FALSE(rig.logic.start(1, nullptr, false, &rig.sink, kInterval));
    // The rig's constructor had set the memory. Clearing it leaves a server without one, the
    // second case that start() must refuse.
    rig.server.memory = nullptr;
    EXPECT_FALSE(rig.logic.start(1, &rig.server, false, &rig.sink, kInterval));
    EXPECT_FALSE(rig.logic.isRunning());
    EXPECT_TRUE(rig.port.sent().isEmpty());
}


#include "moc_RecallDoubles.cpp"
