/*
 * Tests the dialogs that receive and transmit bulk data, with a facade double in place of the
 * core. A dialog calls the facade's slots, which log their names, and the tests answer by emitting
 * progress and error signals or by calling timeout(). Most tests run the dialog modally and act
 * from a zero timer inside its event loop, then compare the logged calls and the texts shown. The
 * last two call the report methods directly from a second thread, to check how reports are queued
 * for the GUI thread.
 */
#include "TransferDoubles.h"
#include "transfer/PresetReceiveDialog.h"
#include "transfer/ReceiveDialog.h"
#include "transfer/ReceivingDialog.h"
#include "transfer/TransmitDialog.h"
#include "transfer/TransmittingDialog.h"
#include "utilities/ScriptedPrompt.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <semaphore>
#include <thread>

namespace {

using NS_Utilities::ScriptedPrompt;

// The doubles belong to the fixture and outlive the dialogs made in a test. Tests that loop over
// cases share one facade, so they clear its call log for each case.
class TransferDialogsTest : public ::testing::Test {
protected:
    TransferDialogsTest()
    {
        memAPI.requestBanks = {"Bank 1", "Bank 2"};
        memAPI.dumpBanks = {"User 1", "User 2", "User 3"};
        memAPI.setPrefs(&prefs);
        memAPI.setPublishedObject(&facade);
        // Zero means not yet stored, without which PresetReceiveDialog would not show itself.
        prefs.values[kPrefPresetVoicesStored] = 0;
        // With no pause, one round of event processing is enough for a finished dialog to close.
        timings.completionPauseMs = 0;
    }

    template <class Form>
    Form* make()
    {
        // No one deletes the returned form: it deletes itself after running, which run() checks.
        auto* form = new WithMemAPI<Form>(&memAPI);
        form->setTimings(timings);
        return form;
    }

    // Runs the form's `entry` modally; `whileShown` acts on it. A form still open afterwards is
    // ended, so that no test hangs, and reported.
    template <class Form>
    void run(Form* form, const std::function<void(Form&)>& whileShown, void (Form::*entry)() = &Form::execute)
    {
        QPointer<Form> dialog(form);
        // The form is the timer's context, so the callback is dropped if the form is destroyed
        // first.
        QTimer::singleShot(0, form, [&] {
            whileShown(*dialog);
            // The steps may already have closed or destroyed the form, hence the null check before
            // the visibility check.
            if (dialog && dialog->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                // done() is used because close() and reject() can be refused while a transfer
                // runs.
                dialog->done(0);
            }
        });
        (form->*entry)();
        // A deferred delete is not handled by ordinary event processing at this level, so it is
        // sent explicitly before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull()) << "the dialog deletes itself";
    }

    template <class W>
    static W* child(QWidget& dialog, const char* name)
    {
        return dialog.findChild<W*>(QString::fromLatin1(name));
    }

    static void click(QWidget& dialog, const char* name) { child<QPushButton>(dialog, name)->click(); }

    TransferTimings timings;
    PrefsDouble prefs;
    TransferFacadeDouble facade;
    TransferMemAPI memAPI;
};

// `calls` is the whole expected log in order, so a missing, extra or repeated call fails the case.
struct ReceiveCase {
    const char* name;
    std::function<void(ReceiveDialog&, TransferFacadeDouble&)> steps;
    QStringList calls;
    QString title;
};

// Stopping and failing end the request in two ways: cancelBulkReceive once something has arrived,
// be it data or an error, and stopBulkRequest when nothing has. Each outcome then calls
// updateRemote once.
TEST_F(TransferDialogsTest, ReceiveDialogShowsEachOutcomeInItsGroupTitle)
{
    // Returns a step that selects a combo row and presses Start. `item` is captured by value
    // because the step runs long after this call has returned.
    auto startBank = [](int item) {
        return [item](ReceiveDialog& dialog, TransferFacadeDouble&) {
            child<QComboBox>(dialog, "ReceiveTypeComboBox")->setCurrentIndex(item);
            click(dialog, "StartButton");
        };
    };
    // Joins two steps into one, copying both so that the table entry owns them.
    auto then = [](auto first, std::function<void(ReceiveDialog&, TransferFacadeDouble&)> next) {
        return [first, next](ReceiveDialog& dialog, TransferFacadeDouble& facade) {
            first(dialog, facade);
            next(dialog, facade);
        };
    };
    const ReceiveCase cases[] = {
        {"a bank received", then(startBank(1), [](ReceiveDialog& dialog, TransferFacadeDouble& facade) {
             // The dialog allows 8000 ms for the first data and 4000 ms after each report, so the
             // interval drops with the first progress value.
             EXPECT_EQ(dialog.timeoutTimer()->interval(), 8000);
             emit facade.bulkProgressChanged(40);
             EXPECT_EQ(dialog.timeoutTimer()->interval(), 4000);
             EXPECT_TRUE(dialog.timeoutTimer()->isActive());
             dialog.close(); // refused while the transfer runs
             EXPECT_TRUE(dialog.isVisible());
             emit facade.bulkProgressChanged(100);
             // Completion must stop the timer, or a timeout would later replace the success title.
             EXPECT_FALSE(dialog.timeoutTimer()->isActive());
         }),
         {"requestUserVoiceBulk 1", "updateRemote"}, "Receive completed successfully"},
        {"the preset voices, the last item", then(startBank(2), [](ReceiveDialog& dialog, TransferFacadeDouble&) {
             // Row 2 follows the two banks, so Start asks for the preset voices and not for a bank
             // 2. Nothing has arrived yet, so Stop leads to stopBulkRequest.
             click(dialog, "StopButton");
         }),
         {"requestPresetVoiceBulk", "stopBulkRequest", "updateRemote"}, "Receiving..."},
        {"stopped after data", then(startBank(0), [](ReceiveDialog& dialog, TransferFacadeDouble& facade) {
             // One progress report is enough to make Stop use cancelBulkReceive.
             emit facade.bulkProgressChanged(5);
             click(dialog, "StopButton");
         }),
         {"requestUserVoiceBulk 0", "cancelBulkReceive", "updateRemote"}, "Receiving..."},
        {"checksum error", then(startBank(0), [](ReceiveDialog&, TransferFacadeDouble& facade) {
             emit facade.bulkRcvErrorOccurred(1);
         }),
         {"requestUserVoiceBulk 0", "cancelBulkReceive", "updateRemote"}, "Bulk Data Checksum Error!"},
        {"byte count error", then(startBank(0), [](ReceiveDialog&, TransferFacadeDouble& facade) {
             // Code 0 must change nothing: the expected log has a single cancelBulkReceive, which
             // belongs to code 2.
             emit facade.bulkRcvErrorOccurred(0); // no error
             emit facade.bulkRcvErrorOccurred(2);
         }),
         {"requestUserVoiceBulk 0", "cancelBulkReceive", "updateRemote"}, "Bulk Data Byte Count Error!"},
        {"message number error", then(startBank(0), [](ReceiveDialog&, TransferFacadeDouble& facade) {
             emit facade.bulkRcvErrorOccurred(3);
         }),
         {"requestUserVoiceBulk 0", "cancelBulkReceive", "updateRemote"}, "Bulk Data Number Error!"},
        {"an unknown error keeps the title", then(startBank(0), [](ReceiveDialog&, TransferFacadeDouble& facade) {
             // A code without a text still ends the transfer; only the title stays.
             emit facade.bulkRcvErrorOccurred(7);
         }),
         {"requestUserVoiceBulk 0", "cancelBulkReceive", "updateRemote"}, "Receiving..."},
        {"silence", then(startBank(0), [](ReceiveDialog& dialog, TransferFacadeDouble&) { dialog.timeout(); }),
         {"requestUserVoiceBulk 0", "stopBulkRequest", "updateRemote"}, "Bulk Data Timeout Error!"},
    };
    for (const ReceiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        facade.calls.clear();
        QString title;
        QStringList items;
        run<ReceiveDialog>(make<ReceiveDialog>(), [&](ReceiveDialog& dialog) {
            for (int i = 0; i < child<QComboBox>(dialog, "ReceiveTypeComboBox")->count(); ++i)
                items.append(child<QComboBox>(dialog, "ReceiveTypeComboBox")->itemText(i));
            c.steps(dialog, facade);
            // Read while the dialog exists, since it is gone once run() returns.
            title = child<QGroupBox>(dialog, "GroupBox")->title();
            EXPECT_TRUE(child<QPushButton>(dialog, "CloseButton")->isEnabled());
            // isHidden() tests the button's own state and does not depend on whether the dialog is
            // visible.
            EXPECT_TRUE(child<QPushButton>(dialog, "StopButton")->isHidden());
            dialog.close();
        });
        EXPECT_EQ(items, QStringList({"Bank 1", "Bank 2", "Preset Voices"}));
        EXPECT_EQ(facade.calls, c.calls);
        EXPECT_EQ(title, c.title);
    }
}

// Here a failure is reported in a message box, so the expected text is that of the box and not a
// title.
struct ReceivingCase {
    const char* name;
    std::function<void(ReceivingDialog&, TransferFacadeDouble&)> steps;
    QStringList calls;
    QString box; // empty: none
};

// This dialog has no Start step: it sends its request on its own, and it ends itself after success
// and failure alike.
TEST_F(TransferDialogsTest, ReceivingDialogClosesItselfAndShowsFailuresInABox)
{
    const ReceivingCase cases[] = {
        {"the multi received",
         [](ReceivingDialog& dialog, TransferFacadeDouble& facade) {
             emit facade.bulkProgressChanged(30);
             // The call through QDialog still reaches the dialog's own handling, because reject()
             // is virtual.
             static_cast<QDialog&>(dialog).reject(); // Escape and the title bar are refused until the end
             dialog.close();
             EXPECT_TRUE(dialog.isVisible());
             emit facade.bulkProgressChanged(100);
         },
         {"requestMultiBulk"}, {}},
        {"checksum error", [](ReceivingDialog&, TransferFacadeDouble& facade) { emit facade.bulkRcvErrorOccurred(1); },
         {"requestMultiBulk", "stopBulkRequest"}, "Bulk Data Checksum Error!"},
        {"message number error",
         [](ReceivingDialog&, TransferFacadeDouble& facade) { emit facade.bulkRcvErrorOccurred(3); },
         {"requestMultiBulk", "stopBulkRequest"}, "Bulk Data Number Error!"},
        {"silence", [](ReceivingDialog& dialog, TransferFacadeDouble&) { dialog.timeout(); },
         {"requestMultiBulk", "stopBulkRequest"}, "Bulk Data Timeout Error!"},
    };
    for (const ReceivingCase& c : cases) {
        SCOPED_TRACE(c.name);
        facade.calls.clear();
        ScriptedPrompt prompt;
        QStringList callsBeforeShown;
        run<ReceivingDialog>(make<ReceivingDialog>(), [&](ReceivingDialog& dialog) {
            // Taken at the first turn of the event loop, before any step, to show that the request
            // went out without user action.
            callsBeforeShown = facade.calls;
            EXPECT_EQ(dialog.timeoutTimer()->interval(), 8000);
            c.steps(dialog, facade);
            // Closing is put off by the completion pause, here 0 ms, so the events must run before
            // run() checks that the dialog has closed.
            QCoreApplication::processEvents(); // the pause before closing
        });
        EXPECT_EQ(callsBeforeShown, QStringList({"requestMultiBulk"}));
        EXPECT_EQ(facade.calls, c.calls);
        // Asserted so that the element read below exists; a successful transfer must show no box.
        ASSERT_EQ(prompt.shown().size(), c.box.isEmpty() ? 0 : 1);
        if (!c.box.isEmpty()) {
            EXPECT_EQ(prompt.shown()[0].message.caption, QStringLiteral("CALYX-VELA ZN Editor"));
            EXPECT_EQ(prompt.shown()[0].message.text, c.box);
        }
    }
}

// `status` and `barShown` go together: a failure shows the status line in place of the progress
// bar.
struct PresetCase {
    const char* name;
    std::function<void(PresetReceiveDialog&, TransferFacadeDouble&)> steps;
    QStringList calls;
    QString status; // empty: hidden
    bool barShown;
};

TEST_F(TransferDialogsTest, PresetReceiveDialogShowsFailuresInItsStatusLine)
{
    const PresetCase cases[] = {
        {"received",
         [](PresetReceiveDialog& dialog, TransferFacadeDouble& facade) {
             emit facade.bulkProgressChanged(60);
             // Unlike ReceiveDialog, the timeout stays at 8000 ms after data has arrived.
             EXPECT_EQ(dialog.timeoutTimer()->interval(), 8000);
             emit facade.bulkProgressChanged(100);
             EXPECT_EQ(child<QProgressBar>(dialog, "ReceiveProgressBar")->value(), 100);
             dialog.close();
         },
         {"requestPresetVoiceBulk"}, {}, true},
        {"byte count error",
         [](PresetReceiveDialog& dialog, TransferFacadeDouble& facade) {
             emit facade.bulkRcvErrorOccurred(2);
             dialog.close();
         },
         {"requestPresetVoiceBulk", "stopBulkRequest"}, "Bulk Data Byte Count Error!", false},
        {"an unknown error shows the status as it was",
         [](PresetReceiveDialog& dialog, TransferFacadeDouble& facade) {
             // Code 9 has no text of its own, so the label appears with the text it already had.
             emit facade.bulkRcvErrorOccurred(9);
             dialog.close();
         },
         {"requestPresetVoiceBulk", "stopBulkRequest"}, "textLabel1", false},
        {"silence",
         [](PresetReceiveDialog& dialog, TransferFacadeDouble&) {
             dialog.timeout();
             dialog.close();
         },
         {"requestPresetVoiceBulk", "stopBulkRequest"}, "Bulk Data Timeout Error!", false},
        {"closed while receiving stops the transfer",
         [](PresetReceiveDialog& dialog, TransferFacadeDouble& facade) {
             emit facade.bulkProgressChanged(10);
             // Closing is allowed during this transfer, but it must send stopBulkRequest.
             dialog.reject();
         },
         {"requestPresetVoiceBulk", "stopBulkRequest"}, {}, true},
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(c.name);
        facade.calls.clear();
        QString status;
        bool barShown = false;
        run<PresetReceiveDialog>(make<PresetReceiveDialog>(), [&](PresetReceiveDialog& dialog) {
            // The request starts with the button, so the log stays empty until this click.
            click(dialog, "StartButton");
            EXPECT_FALSE(child<QPushButton>(dialog, "SetupButton")->isEnabled());
            c.steps(dialog, facade);
            auto* line = child<QLabel>(dialog, "Status");
            // The steps have closed the dialog, but its deletion is deferred, so the children can
            // still be read. isHidden() is needed because isVisible() would be false for every
            // child of a closed dialog.
            status = line->isHidden() ? QString() : line->text();
            barShown = !child<QProgressBar>(dialog, "ReceiveProgressBar")->isHidden();
        });
        EXPECT_EQ(facade.calls, c.calls);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(barShown, c.barShown);
    }
}

// With the preference set, execute() must return without entering an event loop; the timer would
// fire in such a loop and set `shown`.
TEST_F(TransferDialogsTest, PresetReceiveDialogStaysHiddenOnceThePresetVoicesAreStored)
{
    prefs.values[kPrefPresetVoicesStored] = 1;
    QPointer<PresetReceiveDialog> dialog = make<PresetReceiveDialog>();
    bool shown = false;
    QTimer::singleShot(0, dialog, [&] {
        shown = true;
        dialog->done(0);
    });
    dialog->execute();
    EXPECT_FALSE(shown);
    // Sent before the deferred delete is carried out, while the dialog may still exist as a
    // receiver.
    emit facade.bulkProgressChanged(50); // the connections are undone
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(TransferDialogsTest, TransmitDialogSendsABankAndRefusesToCloseMeanwhile)
{
    QString titleRunning, titleDone, titleStopped;
    QStringList items;
    run<TransmitDialog>(make<TransmitDialog>(), [&](TransmitDialog& dialog) {
        auto* combo = child<QComboBox>(dialog, "TransmitTypeComboBox");
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        combo->setCurrentIndex(2);
        click(dialog, "StartButton");
        titleRunning = child<QGroupBox>(dialog, "GroupBox")->title();
        // Refused while sending, in contrast to the close at the end, which comes after Stop.
        static_cast<QDialog&>(dialog).reject();
        EXPECT_TRUE(dialog.isVisible());
        // A count past 100 completes the send as 100 does.
        emit facade.bulkProgressChanged(101);
        titleDone = child<QGroupBox>(dialog, "GroupBox")->title();
        // The combo keeps row 2, which is why the log holds "sendUserVoiceBulk 2" twice. The stop
        // belongs to the second send, as the first one completed.
        click(dialog, "StartButton");
        click(dialog, "StopButton");
        titleStopped = child<QGroupBox>(dialog, "GroupBox")->title();
        dialog.close();
    });
    EXPECT_EQ(items, QStringList({"User 1", "User 2", "User 3"}));
    EXPECT_EQ(titleRunning, QStringLiteral("Transmitting..."));
    EXPECT_EQ(titleDone, QStringLiteral("Transmit completed successfully"));
    EXPECT_EQ(titleStopped, QStringLiteral("Transmit"));
    EXPECT_EQ(facade.calls, QStringList({"sendUserVoiceBulk 2", "sendUserVoiceBulk 2", "stopBulkRequest"}));
}

// The form is deleted from within its own event loop. Its destructor must stop the send, and
// execute() must return although the object is gone.
TEST_F(TransferDialogsTest, TransmitDialogDestroyedDuringASendStopsIt)
{
    TransmitDialog* form = make<TransmitDialog>();
    QTimer::singleShot(0, form, [&] {
        click(*form, "StartButton");
        delete form;
    });
    form->execute();
    EXPECT_EQ(facade.calls, QStringList({"sendUserVoiceBulk 0", "stopBulkRequest"}));
}

// Records the send it is asked to start, as the monitoring adapter starts one; `whileStarting`
// reports what the core reports before the start returns, `answer` whether a send was started.
class StartingTransmit : public WithMemAPI<TransmittingDialog> {
public:
    using WithMemAPI::WithMemAPI;
    int started = 0;
    bool answer = true;
    std::function<void()> whileStarting;
    bool startTransmit() override
    {
        // Counted before the callback, so the count is right even while the callback is reporting.
        ++started;
        if (whileStarting)
            whileStarting();
        return answer;
    }
};

// Both ways in are covered: execute() sends the multi through the facade, while transmit() asks
// startTransmit() to begin the send. The values 100 and 150 both count as complete.
TEST_F(TransferDialogsTest, TransmittingDialogClosesOnceTheSendIsComplete)
{
    for (const int last : {100, 150}) {
        SCOPED_TRACE(last);
        facade.calls.clear();
        QStringList callsBeforeShown;
        run<TransmittingDialog>(make<TransmittingDialog>(), [&](TransmittingDialog& dialog) {
            callsBeforeShown = facade.calls;
            emit facade.bulkProgressChanged(50);
            dialog.close();
            EXPECT_TRUE(dialog.isVisible());
            emit facade.bulkProgressChanged(last);
        });
        EXPECT_EQ(callsBeforeShown, QStringList({"sendMultiBulk"}));
    }
    auto* monitor = new StartingTransmit(&memAPI);
    run<TransmittingDialog>(monitor, [&](TransmittingDialog&) {
        EXPECT_EQ(monitor->started, 1);
        emit facade.bulkProgressChanged(100);
    }, &TransmittingDialog::transmit);
}

// transmit() must not show the dialog when startTransmit() answers false, or when completion is
// reported before it returns. The dialog must delete itself in both cases.
TEST_F(TransferDialogsTest, TransmittingDialogShowsNoSendThatEndedBeforeItOrNeverStarted)
{
    const struct {
        bool started;
        int reportedAtOnce; // -1: nothing
    } cases[] = {{false, -1}, {true, 100}, {true, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reportedAtOnce);
        auto* monitor = new StartingTransmit(&memAPI);
        monitor->answer = c.started;
        // Emits from inside startTransmit(), so the dialog learns of the end before it could be
        // shown.
        if (c.reportedAtOnce >= 0)
            monitor->whileStarting = [&] { emit facade.bulkProgressChanged(c.reportedAtOnce); };
        QPointer<TransmittingDialog> dialog(monitor);
        bool shown = false;
        // This can fire only if transmit() runs an event loop, so a true `shown` means that the
        // dialog was opened.
        QTimer::singleShot(0, monitor, [&] {
            shown = true;
            dialog->done(0);
        });
        monitor->transmit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(shown);
        EXPECT_TRUE(dialog.isNull());
    }
}

TEST_F(TransferDialogsTest, ReportsFromTheCoresThreadWhileTheGuiIsBusyArriveOnceEach)
{
    auto* dialog = new ReceiveDialog;
    // The spy records each change of the bar, so a dropped report shows up as a missing entry.
    QSignalSpy shown(child<QProgressBar>(*dialog, "ReceiveProgressBar"), &QProgressBar::valueChanged);
    // Starts at 0, so the GUI thread blocks in acquire() until the core thread has made its first
    // three reports. None of them can be delivered before that.
    std::binary_semaphore guiBusy{0};
    std::atomic<bool> finished{false};
    std::thread core([&] {
        dialog->setProgress(10);
        dialog->setProgress(20); // dropped: 10 still waits
        dialog->getBulkRcvError(0);
        guiBusy.release();
        // A final value may not be dropped, so the call waits for the pending 10 to be taken
        // before it queues 100.
        dialog->setProgress(100); // waits until 10 has been shown
        finished = true;
    });
    guiBusy.acquire();
    // Events are processed here in place of an immediate join(): the core thread is waiting for
    // this thread to show 10, so joining first would hold both up.
    while (!finished)
        QCoreApplication::processEvents();
    core.join();
    // The thread may finish with 100 still queued, so one more round delivers it.
    QCoreApplication::processEvents();
    // Exactly two changes, 10 and 100, prove that 20 was dropped and that nothing arrived twice.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0][0].toInt(), 10);
    EXPECT_EQ(shown[1][0].toInt(), 100);
    EXPECT_EQ(child<QGroupBox>(*dialog, "GroupBox")->title(), QStringLiteral("Receive completed successfully"));
    delete dialog;
}

// The GUI thread processes no events while the core reports, so the final report has to give up
// waiting and still be queued. The second round deletes the dialog first, and the queued reports
// must then vanish with it.
TEST_F(TransferDialogsTest, AFinalReportNeitherWaitsForeverNorReachesADialogThatIsGone)
{
    for (const bool goneBeforeDelivery : {false, true}) {
        SCOPED_TRACE(goneBeforeDelivery);
        auto* dialog = new ReceivingDialog;
        timings.finalReportWaitMs = 0; // the GUI thread never comes round while the core reports
        dialog->setTimings(timings);
        QPointer<QProgressBar> bar = child<QProgressBar>(*dialog, "ReceiveProgressBar");
        QSignalSpy shown(bar.data(), &QProgressBar::valueChanged);
        std::thread core([&] {
            dialog->setProgress(10);
            dialog->setProgress(100);
        });
        // That join() returns at all shows that setProgress(100) did not wait for the blocked GUI
        // thread.
        core.join();
        if (goneBeforeDelivery)
            delete dialog;
        QCoreApplication::processEvents();
        // A living dialog shows both 10 and 100, as giving up the wait loses neither; a deleted
        // one shows nothing.
        EXPECT_EQ(shown.size(), goneBeforeDelivery ? 0 : 2);
        if (!goneBeforeDelivery)
            delete dialog;
    }
}

} // namespace
