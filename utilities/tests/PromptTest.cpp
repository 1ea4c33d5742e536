/*
 * Checks the two ways a prompt is answered: real Qt boxes and dialogs, and ScriptedPrompt with its
 * prepared answers. A real box blocks its caller in a nested event loop, so a handler set up
 * beforehand polls for the box from a timer, examines it and presses a button. Requests from a
 * worker thread must reach the GUI thread, which needs a running event loop to serve them.
 * Scripted prompts nest: the newest one is in force, and the one before it returns when it is
 * destroyed.
 */
#include "utilities/Prompt.h"
#include "utilities/ScriptedPrompt.h"

#include "testsupport/TestFolders.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

using NS_Utilities::PromptButton;
using NS_Utilities::PromptIcon;
using NS_Utilities::PromptMessage;

// The default and escape buttons differ, so a test can tell which of the two an answer came from.
PromptMessage saveQuestion()
{
    PromptMessage box;
    box.icon = PromptIcon::Question;
    box.caption = "Save Changes...";
    box.text = "Save changes to Untitled 1?";
    box.buttons = {PromptButton::Yes, PromptButton::No, PromptButton::Cancel};
    box.defaultButton = PromptButton::Yes;
    box.escapeButton = PromptButton::Cancel;
    return box;
}

// Acts on the box or dialog as soon as one is shown, from the GUI thread's event loop.
template <typename Box>
class Handler : public QObject {
public:
    // Has to be created before the call that shows the box, since that call does not return until
    // the box is answered. Template classes cannot carry Q_OBJECT, so the timer is connected to a
    // lambda.
    explicit Handler(std::function<void(Box*)> act)
        : m_act(std::move(act))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<Box*>(QApplication::activeModalWidget())) {
                // Stopped before acting, so that the action runs once even if it enters an event
                // loop of its own.
                m_poll.stop();
                m_act(box);
            }
        });
        // An interval of 0 fires whenever the event loop is idle, including the nested loop of the
        // box. A modal widget of another type is left alone and polling goes on.
        m_poll.start(0);
    }

private:
    std::function<void(Box*)> m_act;
    QTimer m_poll;
};
using BoxHandler = Handler<QMessageBox>;

TEST(QtPrompt, ShowsTheBoxAsAskedAndAnswersTheButtonClicked)
{
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    int buttonCount = 0;
    // Everything is copied out before the click, because the click ends the box and its pointer is
    // of no use after message() has returned.
    BoxHandler handler([&](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttonCount = static_cast<int>(box->buttons().size());
        defaultButton = box->standardButton(box->defaultButton());
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(NS_Utilities::prompt().message(nullptr, saveQuestion()), PromptButton::No);
    EXPECT_EQ(caption, "Save Changes...");
    EXPECT_EQ(text, "Save changes to Untitled 1?");
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(buttonCount, 3);
    EXPECT_EQ(defaultButton, QMessageBox::Yes);
}

TEST(QtPrompt, EscapeAnswersTheEscapeButton)
{
    BoxHandler handler([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(NS_Utilities::prompt().message(nullptr, saveQuestion()), PromptButton::Cancel);
}

TEST(QtPrompt, ShowsTheBoxOfAnotherThreadOnTheGuiThread)
{
    bool shownOnGuiThread = false;
    BoxHandler handler([&](QMessageBox* box) {
        shownOnGuiThread = box->thread() == QApplication::instance()->thread();
        box->button(QMessageBox::Yes)->click();
    });
    QEventLoop loop;
    // Starts as an answer other than the expected Yes, so an untouched variable cannot pass.
    PromptButton answer = PromptButton::Cancel;
    // message() blocks the worker until the GUI thread has shown the box and got an answer, so the
    // loop below must run meanwhile; joining first would leave both threads waiting. The quit is
    // queued so that it is carried out in the loop's own thread.
    std::thread worker([&] {
        answer = NS_Utilities::prompt().message(nullptr, saveQuestion());
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    EXPECT_EQ(answer, PromptButton::Yes);
    EXPECT_TRUE(shownOnGuiThread);
}

TEST(QtPrompt, TheSaveDialogLeavesTheOverwriteQuestionToItsCaller)
{
    const QString path = testsupport::freshFolder("qtsave") + "/song.prx";
    // The file must exist already, since otherwise no dialog would have a reason to ask about
    // overwriting.
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QString caption;
    Handler<QFileDialog> handler([&](QFileDialog* dialog) {
        caption = dialog->windowTitle();
        // A dialog that would ask itself is cancelled rather than left waiting for an answer.
        if (!dialog->testOption(QFileDialog::DontConfirmOverwrite)) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        // accept is protected in QFileDialog, so it is invoked by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QString filter;
    EXPECT_EQ(NS_Utilities::prompt().saveFileName(nullptr, {"Choose a filename to save under", path, "Multi( *.prx)"}, &filter),
              path);
    EXPECT_EQ(caption, "Choose a filename to save under");
    EXPECT_EQ(filter, "Multi( *.prx)");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ScriptedPrompt, AnswersFromItsQueuesAndRecordsWhatWasShown)
{
    NS_Utilities::ScriptedPrompt outer;
    {
        NS_Utilities::ScriptedPrompt inner;
        EXPECT_EQ(&NS_Utilities::prompt(), &inner);
        // Buttons and files wait in the order in which they were queued, ready for the calls that
        // follow.
        inner.answer(PromptButton::No);
        inner.answerFile("/tmp/a.prx", "Multi( *.prx)");

        EXPECT_EQ(NS_Utilities::prompt().message(nullptr, saveQuestion()), PromptButton::No);
        QString filter;
        EXPECT_EQ(NS_Utilities::prompt().saveFileName(nullptr, {"Save", "Untitled 1", "Multi( *.prx)"}, &filter),
                  "/tmp/a.prx");
        EXPECT_EQ(filter, "Multi( *.prx)");
        EXPECT_EQ(inner.unanswered(), 0);

        // Nothing queued: the box gets its escape button and the dialog is cancelled.
        EXPECT_EQ(NS_Utilities::prompt().message(nullptr, saveQuestion()), PromptButton::Cancel);
        EXPECT_EQ(NS_Utilities::prompt().openFileName(nullptr, {"Open", "", ""}, nullptr), QString());
        // The box and the open dialog just above each found nothing queued, which makes 2. The
        // answer added next is never fetched and counts as unused instead.
        EXPECT_EQ(inner.unanswered(), 2);
        inner.answer(PromptButton::Yes);
        EXPECT_EQ(inner.unused(), 1);

        const auto shown = inner.shown();
        // All four calls are recorded, answered or not: box, save dialog, box, open dialog.
        ASSERT_EQ(shown.size(), 4);
        EXPECT_EQ(shown[0].kind, NS_Utilities::ScriptedPrompt::Shown::Message);
        EXPECT_EQ(shown[0].message.text, "Save changes to Untitled 1?");
        EXPECT_EQ(shown[1].kind, NS_Utilities::ScriptedPrompt::Shown::SaveFile);
        EXPECT_EQ(shown[1].file.start, "Untitled 1");
        EXPECT_EQ(shown[3].kind, NS_Utilities::ScriptedPrompt::Shown::OpenFile);
    }
    // The inner prompt has gone, so the outer one is in force again, and it saw nothing of what
    // the inner one handled.
    EXPECT_EQ(&NS_Utilities::prompt(), &outer);
    EXPECT_TRUE(outer.shown().isEmpty());
}

} // namespace
