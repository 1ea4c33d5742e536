/*
 * Runs the file actions, ids 12 to 15 and 33, with scripted answers in place of file and message
 * boxes. CreateExtension returns no widget for them but leaves an action object on the main
 * window, which run() triggers and then expects to delete itself. What reaches the core is read
 * from voiceData.documentCalls. Answers must be queued before run(), in the order in which the
 * prompts appear.
 */
#include "DialogsAddOnFixture.h"

#include "addons/IEditorExtensions.h"
#include "testsupport/TestFolders.h"
#include "utilities/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <optional>

namespace {

using NS_Utilities::PromptButton;
using NS_Utilities::ScriptedPrompt;

class FileActionsTest : public DialogsAddOnFixture {
protected:
    FileActionsTest() : folder(testsupport::freshFolder(QStringLiteral("fileactions")))
    {
        // An empty song.prx is enough: it exists so that saving under that name has something to
        // overwrite.
        QFile existing(path(QStringLiteral("song.prx")));
        existing.open(QIODevice::WriteOnly);
        // A null add-on is left to the ASSERT_NE at the start of each test, which reports it
        // instead of crashing here.
        if (addOn)
            addOn->Initialise(&memAPI, &services);
    }

    QString path(const QString& name) const { return QDir(folder).filePath(name); }

    // Runs the File action `id` as its timer would.
    void run(int id)
    {
        HRESULT result = E_FAIL;
        ASSERT_EQ(addOn->CreateExtension(id, &result), nullptr);
        // The action's type belongs to the add-on, so it is found by class name among the main
        // window's children.
        QObject* action = childOfClass(&mainWindow, "FileIEditorExtensions");
        ASSERT_NE(action, nullptr);
        // The action lives in this thread, so the slot runs directly and has finished when the
        // call returns.
        ASSERT_TRUE(QMetaObject::invokeMethod(action, "EX_execute"));
        // Delivers the action's deferred deletion, so that the next run() finds its own action and
        // not this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(childOfClass(&mainWindow, "FileIEditorExtensions"), nullptr);
    }

    const QString folder;
    ScriptedPrompt prompt;
};

TEST_F(FileActionsTest, SaveAsAppliesTheNameRulesAndAsksBeforeOverwriting)
{
    ASSERT_NE(addOn, nullptr);
    // A bare name gets the extension, so b is saved as b.prx, while b.txt keeps its own. The name
    // .hidden and an empty answer save nothing. The extension is added before the check for an
    // existing file, which is why song raises the same question as song.prx.
    const struct {
        QString chosen;
        std::optional<PromptButton> overwrite; // the answer to the question, when it is asked
        QStringList calls;
    } cases[] = {
        {path(QStringLiteral("b")), {}, {QStringLiteral("save ") + path(QStringLiteral("b.prx"))}},
        {path(QStringLiteral("b.txt")), {}, {QStringLiteral("save ") + path(QStringLiteral("b.txt"))}},
        {path(QStringLiteral(".hidden")), {}, {}},
        {QString(), {}, {}},
        {path(QStringLiteral("song")), PromptButton::No, {}},
        {path(QStringLiteral("song.prx")), PromptButton::Yes, {QStringLiteral("save ") + path(QStringLiteral("song.prx"))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.chosen));
        voiceData.documentCalls.clear();
        // The prompt keeps what it has shown across the cases, so each case counts from its own
        // start.
        const int shownBefore = int(prompt.shown().size());
        prompt.answerFile(c.chosen);
        if (c.overwrite)
            prompt.answer(*c.overwrite);
        run(33);
        EXPECT_EQ(voiceData.documentCalls, c.calls);
        // Two prompts when the question follows the file choice, otherwise the file choice alone.
        EXPECT_EQ(int(prompt.shown().size()) - shownBefore, c.overwrite ? 2 : 1);
        if (c.overwrite) {
            const auto question = prompt.shown().last().message;
            EXPECT_EQ(question.caption, QStringLiteral("CALYX-VELA ZN Editor"));
            EXPECT_EQ(question.text, QStringLiteral("Overwrite \n'%1'?").arg(path(QStringLiteral("song.prx"))));
            // No is both the default and the escape answer, so a hasty Return or Escape keeps the
            // existing file.
            EXPECT_EQ(question.defaultButton, PromptButton::No);
            EXPECT_EQ(question.escapeButton, PromptButton::No);
        }
    }
    // An answer left over would mean that an expected prompt did not come up.
    EXPECT_EQ(prompt.unused(), 0);
}

TEST_F(FileActionsTest, SaveKeepsTheDocumentsNameAndWithoutOneSavesAs)
{
    ASSERT_NE(addOn, nullptr);
    // With a name set, the save goes straight to that file without a question, although it exists.
    voiceData.currentFileName = path(QStringLiteral("song.prx"));
    run(15);
    EXPECT_TRUE(prompt.shown().isEmpty());

    voiceData.currentFileName.clear();
    prompt.answerFile(path(QStringLiteral("new")));
    run(15);
    EXPECT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.shown().first().file.caption, QStringLiteral("Choose a filename to save under"));
    EXPECT_EQ(voiceData.documentCalls, QStringList({QStringLiteral("save ") + path(QStringLiteral("song.prx")),
                                                    QStringLiteral("save ") + path(QStringLiteral("new.prx"))}));
}

TEST_F(FileActionsTest, NewOpenAndImportHandTheirChoiceToTheCore)
{
    ASSERT_NE(addOn, nullptr);
    const QString chosen = path(QStringLiteral("song.prx"));
    prompt.answerFile(chosen);
    run(13);
    // An empty answer is a cancelled choice and must not reach the core, so two runs of Open give
    // one open call.
    prompt.answerFile(QString());
    run(13);
    prompt.answerFile(path(QStringLiteral("voices.vcx")));
    run(14);
    run(12);
    EXPECT_EQ(voiceData.documentCalls,
              QStringList({QStringLiteral("open ") + chosen, QStringLiteral("import ") + path(QStringLiteral("voices.vcx")),
                           QStringLiteral("new")}));
    const auto shown = prompt.shown();
    // Open twice and Import once; New shows no prompt.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].file.filter, QStringLiteral("CALYX-VELA ZN Ensemble Editor files (*.prx);;"
                                                   "CALYX ZN6/7/8 & KT6/KT8 Ensemble Editor files (*.prw *.pry)"));
    EXPECT_EQ(shown[2].file.filter, QStringLiteral("CALYX-VELA ZN Timbre Editor files (*.vcx)"));
    EXPECT_EQ(shown[2].file.caption, QStringLiteral("Choose a File to Open"));
}

} // namespace
