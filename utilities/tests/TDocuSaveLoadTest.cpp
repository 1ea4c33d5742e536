/*
 * Checks the save, load and discard logic of TDocuSaveLoad through a small document class whose
 * steps can be made to fail. The base class runs the dialogs, files and flags and calls the
 * derived hooks, which note each call in a log; the tests compare that log, the boxes shown and
 * the bytes on disk. Two flags carry the state: dirty means unsaved changes, saved means the
 * document has a file it can be written to without asking. ScriptedPrompt supplies answers in the
 * order in which they are asked for, so answers must be queued before the call under test.
 */
#include "utilities/TDocuSaveLoad.h"
#include "utilities/ScriptedPrompt.h"

#include "testsupport/TestFolders.h"

#include <QCloseEvent>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using NS_Utilities::PromptButton;
using NS_Utilities::PromptIcon;
using NS_Utilities::ScriptedPrompt;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // The marker keeps a missing file distinct from an empty one when contents are compared.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT leaves only this helper when it fails. The file is closed, and so flushed, when it
    // goes out of scope.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A document whose content is one QByteArray, with hooks that let a test make each step fail.
class Document : public NS_Utilities::TDocuSaveLoad {
public:
    Document()
    {
        // The order of registration gives the index handed to the stream hooks: .prx is 0, the
        // main format, and .vcx is 1.
        DSL_registerExtension(".prx", "Multi");
        DSL_registerExtension(".vcx", "Voices");
    }

    QString DSL_moduleName() const override { return "Calyx Editor"; }
    void DSL_newSession() override { DSL_discardCurrentDocument(nullptr, 0); }
    HRESULT DSL_saveViaStream(QDataStream& stream, int extensionIndex) override
    {
        log << QString("save %1").arg(extensionIndex);
        stream << content;
        // The hook still returns S_OK here, so the base class has to look at the stream's status
        // to notice the failure.
        if (breakStream)
            stream.setStatus(QDataStream::WriteFailed);
        // A folder that is not empty now stands under the document's name, so the finished file
        // cannot be moved there.
        if (!blockTarget.isEmpty())
            QDir().mkpath(blockTarget + "/in-the-way");
        return saveResult;
    }
    HRESULT DSL_loadViaStream(QDataStream& stream, int extensionIndex) override
    {
        log << QString("load %1").arg(extensionIndex);
        stream >> content;
        // Reports loadResult even when the stream ran short, so a truncated file must be detected
        // by the caller from the stream.
        return loadResult;
    }
    HRESULT DSL_loadTest(QDataStream&, int) override { return loadTestResult; }
    void DSL_eraseCurrentDocument(int) override
    {
        log << "erase";
        content.clear();
    }
    // Called after a successful save or load. The derived class sets the flags here itself, so an
    // override that leaves them alone leaves the document without its saved mark.
    void DSL_updateDocumentStatus(QString& path) override
    {
        log << "status " + path;
        DSL_setDocumentSaved(true);
        DSL_setDocumentDirty(false);
    }
    const char* DSL_hostAppName() const override { return "Calyx Editor Application Name"; }
    QString DSL_documentKind() const override { return kind; }

    using TDocuSaveLoad::DSL_discardCurrentDocument;
    using TDocuSaveLoad::DSL_documentName;
    using TDocuSaveLoad::DSL_replaceExtension;
    using TDocuSaveLoad::DSL_setDocumentSaved;

    QByteArray content = "multi data";
    QStringList log;
    QString kind;
    HRESULT saveResult = S_OK;
    HRESULT loadResult = S_OK;
    HRESULT loadTestResult = S_OK;
    bool breakStream = false;
    QString blockTarget;
};

// Makes `document` one that has a file at `path` holding its content.
void giveFile(Document& document, const QString& path)
{
    // This prompt ends with the function, so its dialog does not show up in the record of the
    // test's own prompt. The path must not exist yet: an overwrite question would find no answer
    // queued and count as No.
    ScriptedPrompt prompt;
    prompt.answerFile(path, "Multi( *.prx)");
    ASSERT_EQ(document.DSL_save(nullptr, 0), S_OK);
    ASSERT_TRUE(document.DSL_documentSaved());
    // Drops the entries of this first save, so that a test sees just the calls it causes itself.
    document.log.clear();
}

TEST(DiscardCurrentDocument, AsksOnlyForADirtyDocumentWithTheExactTexts)
{
    Document clean;
    ScriptedPrompt prompt;
    EXPECT_EQ(clean.DSL_discardCurrentDocument(nullptr, 0), S_OK);
    EXPECT_TRUE(prompt.shown().isEmpty());

    Document dirty;
    dirty.DSL_setDocumentDirty(true);
    prompt.answer(PromptButton::Cancel);
    // Cancel gives E_ABORT and leaves the dirty flag set, so a caller can stop without losing
    // changes.
    EXPECT_EQ(dirty.DSL_discardCurrentDocument(nullptr, 0), E_ABORT);
    ASSERT_EQ(prompt.shown().size(), 1);
    const auto question = prompt.shown()[0].message;
    EXPECT_EQ(question.icon, PromptIcon::Question);
    EXPECT_EQ(question.caption, "Save Changes...");
    EXPECT_EQ(question.text, "Save changes to Untitled 1?");
    EXPECT_EQ(question.buttons, QList<PromptButton>({PromptButton::Yes, PromptButton::No, PromptButton::Cancel}));
    EXPECT_EQ(question.defaultButton, PromptButton::Yes);
    EXPECT_EQ(question.escapeButton, PromptButton::Cancel);
    EXPECT_TRUE(dirty.DSL_documentDirty());
}

TEST(DiscardCurrentDocument, NoForgetsTheChangesAndTheFileAndYesSaves)
{
    const QString folder = testsupport::freshFolder("discard");
    Document document;
    giveFile(document, folder + "/song.prx");
    document.DSL_setDocumentDirty(true);

    ScriptedPrompt prompt;
    prompt.answer(PromptButton::No);
    EXPECT_EQ(document.DSL_discardCurrentDocument(nullptr, 0), S_OK);
    EXPECT_FALSE(document.DSL_documentDirty());
    // After No the document also gives up its file, so the next save asks for a name. The empty
    // log shows that the content itself is not erased.
    EXPECT_FALSE(document.DSL_documentSaved());
    EXPECT_TRUE(document.log.isEmpty());

    document.DSL_setDocumentDirty(true);
    document.content = "changed";
    // Three answers are used up in order: Yes to saving, the file name, and Yes to overwriting.
    // The name lacks its extension; once .prx is added it meets the file written earlier, which is
    // why the last question comes.
    prompt.answer(PromptButton::Yes);
    prompt.answerFile(folder + "/song", "Multi( *.prx)");
    prompt.answer(PromptButton::Yes); // overwrite
    EXPECT_EQ(document.DSL_discardCurrentDocument(nullptr, 0), S_OK);
    EXPECT_EQ(document.log, QStringList({"save 0", "status " + folder + "/song.prx"}));
    EXPECT_FALSE(document.DSL_documentDirty());
    EXPECT_EQ(prompt.unanswered(), 0);
}

TEST(DiscardCurrentDocument, APopupThatStaysOpenCancels)
{
    class StubbornPopup : public QWidget {
    public:
        StubbornPopup()
            : QWidget(nullptr, Qt::Popup)
        {
        }
        // Ignoring the close event keeps the popup open when it is asked to close.
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };
    StubbornPopup popup;
    popup.show();
    Document document;
    ScriptedPrompt prompt;
    // Even a clean document, which would need no question, is refused while a popup remains open.
    EXPECT_EQ(document.DSL_discardCurrentDocument(nullptr, 0), E_ABORT);
    EXPECT_TRUE(prompt.shown().isEmpty());
    // hide() does not ask through closeEvent, so it works on this popup, which must not stay open
    // for later tests.
    popup.hide();
}

// The number does not count up, neither from call to call nor from object to object.
TEST(DocumentName, IsUntitledOneForEveryNewObject)
{
    Document first, second;
    EXPECT_EQ(first.DSL_documentName(), "Untitled 1");
    EXPECT_EQ(first.DSL_documentName(), "Untitled 1");
    EXPECT_EQ(second.DSL_documentName(), "Untitled 1");
}

TEST(Captions, TakeTheParentWindowTitleOrTheFallbackAndTheKind)
{
    struct Case {
        QString windowTitle; // null: no parent
        QString kind;
        QString expected;
    };
    // A parent with an empty title is not the same as no parent: the fallback text is left out,
    // and the kind stands alone without the dash.
    const Case cases[] = {
        {QString(), QString(), "Save Changes..."},
        {QString(), "Multi", "Save Changes... - Multi"},
        {"Calyx Editor", "Multi", "Calyx Editor - Multi"},
        {"Calyx Editor", QString(), "Calyx Editor"},
        {"", "Multi", "Multi"},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.setWindowTitle(c.windowTitle);
        QWidget child(&window);
        Document document;
        document.kind = c.kind;
        document.DSL_setDocumentDirty(true);
        ScriptedPrompt prompt;
        // The child is passed, not the window, so the title must be looked up on the window that
        // contains it.
        document.DSL_discardCurrentDocument(c.windowTitle.isNull() ? nullptr : &child, 0);
        ASSERT_EQ(prompt.shown().size(), 1);
        EXPECT_EQ(prompt.shown()[0].message.caption, c.expected);
    }
}

TEST(Save, AsksForANameAndFixesItsExtensionFromTheChosenFilter)
{
    const QString folder = testsupport::freshFolder("names");
    QDir().mkpath(folder + "/a.b");
    struct Case {
        QString answer;
        QString filter;
        QString written;
        int index;
    };
    // The chosen filter decides the format, compared without regard to case; an empty filter means
    // index 0, so song.vcx becomes song.prx. An extension that does not belong to the format is
    // replaced, as in my.song, while .PRX already fits and keeps its spelling. The dot in the
    // folder a.b must not be mistaken for the start of an extension.
    const Case cases[] = {
        {"/song", "Multi( *.prx)", "/song.prx", 0},
        {"/song", "Voices( *.vcx)", "/song.vcx", 1},
        {"/song", "voices( *.VCX)", "/song.vcx", 1},
        {"/my.song", "Multi( *.prx)", "/my.prx", 0},
        {"/upper.PRX", "Multi( *.prx)", "/upper.PRX", 0},
        {"/song.vcx", "", "/song.prx", 0},
        {"/a.b/file", "Multi( *.prx)", "/a.b/file.prx", 0},
    };
    for (const Case& c : cases) {
        Document document;
        ScriptedPrompt prompt;
        prompt.answerFile(folder + c.answer, c.filter);
        // Several cases write the same file. Removing it avoids an overwrite question, which would
        // add a second box, and makes the check for existence below mean something.
        QFile::remove(folder + c.written);
        EXPECT_EQ(document.DSL_save(nullptr, 0), S_OK) << c.answer.toStdString();
        ASSERT_EQ(prompt.shown().size(), 1);
        const auto dialog = prompt.shown()[0].file;
        EXPECT_EQ(dialog.caption, "Choose a filename to save under");
        EXPECT_EQ(dialog.start, "Untitled 1");
        EXPECT_EQ(dialog.filter, "Multi( *.prx);;Voices( *.vcx)");
        EXPECT_TRUE(QFile::exists(folder + c.written)) << c.written.toStdString();
        EXPECT_EQ(document.log.first(), QString("save %1").arg(c.index));
        // Only the main format gives the document its file; another extension is an export.
        EXPECT_EQ(document.DSL_documentSaved(), c.index == 0);
    }
}

TEST(Save, WithoutRegisteredExtensionsKeepsTheNameAndOffersNoFilter)
{
    // Registers no extension, so there is neither a filter to offer nor an ending to correct.
    struct Bare : NS_Utilities::TDocuSaveLoad {
        QString DSL_moduleName() const override { return "Bare"; }
        void DSL_newSession() override {}
        HRESULT DSL_saveViaStream(QDataStream& stream, int) override
        {
            stream << quint8(7);
            return S_OK;
        }
        HRESULT DSL_loadViaStream(QDataStream&, int) override { return S_OK; }
        void DSL_eraseCurrentDocument(int) override {}
        void DSL_updateDocumentStatus(QString& path) override { adopted = path; }
        const char* DSL_hostAppName() const override { return "Bare"; }
        QString adopted;
    };
    const QString folder = testsupport::freshFolder("bare");
    Bare document;
    ScriptedPrompt prompt;
    prompt.answerFile(folder + "/notes.txt", "");
    EXPECT_EQ(document.DSL_save(nullptr, 0), S_OK);
    EXPECT_EQ(prompt.shown()[0].file.filter, "");
    EXPECT_EQ(document.adopted, folder + "/notes.txt");
    // The file is exactly the one byte the hook wrote, so the base class adds nothing before or
    // after it.
    EXPECT_EQ(fileBytes(folder + "/notes.txt"), QByteArray(1, 7));
}

TEST(Save, CancellingTheDialogWritesNothing)
{
    Document document;
    ScriptedPrompt prompt;
    // A null name is how a cancelled file dialog answers.
    prompt.answerFile(QString());
    EXPECT_EQ(document.DSL_save(nullptr, 0), E_ABORT);
    EXPECT_TRUE(document.log.isEmpty());
}

TEST(Save, ADocumentWithAFileIsSavedUnderItsNameWithoutADialog)
{
    const QString folder = testsupport::freshFolder("resave");
    Document document;
    giveFile(document, folder + "/song.prx");
    document.content = "second take";
    document.DSL_setDocumentDirty(true);

    ScriptedPrompt prompt;
    EXPECT_EQ(document.DSL_save(nullptr, 0), S_OK);
    EXPECT_TRUE(prompt.shown().isEmpty());
    EXPECT_EQ(document.log, QStringList({"save 0", "status " + folder + "/song.prx"}));
    EXPECT_FALSE(document.DSL_documentDirty());
    // The hook wrote a QByteArray with its length in front, so the file has to be read through a
    // stream to get the plain content back.
    QDataStream expected(fileBytes(folder + "/song.prx"));
    QByteArray content;
    expected >> content;
    EXPECT_EQ(content, "second take");

    // Save As asks again, starting from the document's name.
    prompt.answerFile(QString());
    // Unlike DSL_save, this shows the dialog although the document already has a file.
    EXPECT_EQ(document.DSL_saveAs(nullptr, 0), E_ABORT);
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.shown()[0].file.start, folder + "/song.prx");
}

TEST(Save, OverwritingAsksAndARefusalKeepsTheOldFile)
{
    const QString folder = testsupport::freshFolder("overwrite");
    const QString path = folder + "/song.prx";
    writeFile(path, "old");
    Document document;
    ScriptedPrompt prompt;
    prompt.answerFile(path, "Multi( *.prx)");
    prompt.answer(PromptButton::No);
    // Refusing to overwrite counts as a failure and not as a cancel: the result is E_FAIL and a
    // box says that nothing was saved. The empty log shows that the question comes before any
    // writing.
    EXPECT_EQ(document.DSL_save(nullptr, 0), E_FAIL);
    EXPECT_EQ(fileBytes(path), "old");
    EXPECT_TRUE(document.log.isEmpty());

    const auto shown = prompt.shown();
    // The file dialog, the overwrite question and the critical box, in this order.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1].message.caption, "Overwrite File?");
    EXPECT_EQ(shown[1].message.text, "A file called " + path + " already exists. Do you want to overwrite it?");
    EXPECT_EQ(shown[1].message.buttons, QList<PromptButton>({PromptButton::Yes, PromptButton::No}));
    EXPECT_EQ(shown[1].message.defaultButton, PromptButton::Yes);
    EXPECT_EQ(shown[1].message.escapeButton, PromptButton::No);
    EXPECT_EQ(shown[2].message.icon, PromptIcon::Critical);
    EXPECT_EQ(shown[2].message.caption, "Calyx Editor");
    EXPECT_EQ(shown[2].message.text, "Document \"" + path + "\" not saved.");

    // The refused name was not adopted, so a name is asked for again.
    prompt.answerFile(path, "Multi( *.prx)");
    prompt.answer(PromptButton::Yes);
    EXPECT_EQ(document.DSL_save(nullptr, 0), S_OK);
    EXPECT_NE(fileBytes(path), "old");
}

// Every way a save can fail: the old file stays as it was and the document stays dirty and
// without a file, so that the next save asks for a name again.
TEST(Save, AFailedSaveKeepsTheOldFileAndTheDirtyFlag)
{
    enum Failure { DerivedFails, StreamFails, ReplaceFails };
    struct Case {
        Failure failure;
        HRESULT result;
        bool box;
    };
    // A failure code from the derived hook is passed on as it is and without a box. Failures the
    // base class finds itself become E_FAIL and are shown to the user.
    const Case cases[] = {
        {DerivedFails, static_cast<HRESULT>(0x80070070u), false},
        {StreamFails, E_FAIL, true},
        {ReplaceFails, E_FAIL, true},
    };
    for (const Case& c : cases) {
        const QString folder = testsupport::freshFolder("failed");
        const QString path = folder + "/song.prx";
        Document document;
        // The document starts with a file and its saved mark, so losing that mark below is the
        // work of the failed save.
        giveFile(document, path);
        const QByteArray old = fileBytes(path);
        document.content = "never written";
        document.DSL_setDocumentDirty(true);
        if (c.failure == DerivedFails)
            document.saveResult = c.result;
        if (c.failure == StreamFails)
            document.breakStream = true;
        if (c.failure == ReplaceFails) {
            // Something else takes the file's place while it is written: the new file cannot replace it.
            QFile::remove(path);
            // The old file has to be removed first, because no folder can be created under a name
            // that a file holds. The hook then creates the folder in the middle of the save.
            document.blockTarget = path;
        }

        ScriptedPrompt prompt;
        EXPECT_EQ(document.DSL_save(nullptr, 0), c.result);
        EXPECT_TRUE(document.DSL_documentDirty());
        EXPECT_FALSE(document.DSL_documentSaved());
        EXPECT_EQ(document.log, QStringList{"save 0"});
        // When replacing fails, the test itself has removed the old file, so there are no old
        // bytes to compare.
        if (c.failure != ReplaceFails) {
            EXPECT_EQ(fileBytes(path), old);
        }
        // No half-written or temporary file may be left beside the document. In the replace case
        // the name belongs to a folder, which QDir::Files does not list.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), c.failure == ReplaceFails ? QStringList() : QStringList{"song.prx"});
        ASSERT_EQ(prompt.shown().size(), c.box ? 1 : 0);
        if (c.box) {
            EXPECT_EQ(prompt.shown()[0].message.icon, PromptIcon::Critical);
            EXPECT_TRUE(prompt.shown()[0].message.text.startsWith("Could not write '" + path + "': "));
        }
    }
}

TEST(Save, AFileThatCannotBeCreatedIsReported)
{
    // The folder "missing" is never created, so opening the file for writing has to fail.
    const QString path = testsupport::freshFolder("nowhere") + "/missing/song.prx";
    Document document;
    document.DSL_setDocumentDirty(true);
    ScriptedPrompt prompt;
    prompt.answerFile(path, "Multi( *.prx)");
    EXPECT_EQ(document.DSL_save(nullptr, 0), E_FAIL);
    // The file dialog comes first and the report second; the failure must not clear the dirty
    // flag.
    ASSERT_EQ(prompt.shown().size(), 2);
    EXPECT_EQ(prompt.shown()[1].message.caption, "Calyx Editor");
    EXPECT_TRUE(prompt.shown()[1].message.text.startsWith("Could not open '" + path + "' for writing: "));
    EXPECT_TRUE(document.DSL_documentDirty());
}

TEST(Load, ReadsTheChosenDocumentAndAdoptsItsPath)
{
    const QString folder = testsupport::freshFolder("load");
    Document source;
    source.content = "stored multi";
    giveFile(source, folder + "/song.prx");

    Document document;
    ScriptedPrompt prompt;
    prompt.answerFile(folder + "/song.prx", "Multi( *.prx)");
    EXPECT_EQ(document.DSL_load(nullptr, 0), S_OK);
    EXPECT_EQ(document.content, "stored multi");
    // The old content is erased before the new one is read, and the path is adopted last, once
    // reading has succeeded.
    EXPECT_EQ(document.log, QStringList({"erase", "load 0", "status " + folder + "/song.prx"}));
    EXPECT_EQ(document.DSL_documentName(), folder + "/song.prx");
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.shown()[0].file.caption, "Choose a document to load");
    EXPECT_EQ(prompt.shown()[0].file.filter, "Multi( *.prx);;Voices( *.vcx)");
}

TEST(Load, AskedToSaveChangesFirstAndCancelStopsEverything)
{
    Document document;
    document.DSL_setDocumentDirty(true);
    ScriptedPrompt prompt;
    prompt.answer(PromptButton::Cancel);
    EXPECT_EQ(document.DSL_load(nullptr, 0), E_ABORT);
    // The question is the only thing shown, so Cancel stops the load before a file is asked for.
    EXPECT_EQ(prompt.shown().size(), 1);
    EXPECT_TRUE(document.DSL_documentDirty());

    // No, then no file chosen: a document without a file stays dirty.
    prompt.answer(PromptButton::No);
    prompt.answerFile(QString());
    // Discarding with No would by itself clear the dirty flag, so a cancelled dialog has to end
    // with it set, or the changes still in memory would look saved.
    EXPECT_EQ(document.DSL_load(nullptr, 0), E_ABORT);
    EXPECT_TRUE(document.DSL_documentDirty());
    EXPECT_TRUE(document.log.isEmpty());
}

TEST(Load, RefusedUnreadableAndTruncatedFilesAreReported)
{
    const QString folder = testsupport::freshFolder("badload");
    Document source;
    giveFile(source, folder + "/song.prx");
    QByteArray whole = fileBytes(folder + "/song.prx");
    // The file holds a 4-byte length and the 10 bytes of "multi data", 14 in all. Cut to 11 it
    // still promises 10 bytes but has 7.
    writeFile(folder + "/short.prx", whole.left(whole.size() - 3));

    enum Kind { Refused, Missing, Truncated };
    struct Case {
        Kind kind;
        QString file;
        QString text;
        QStringList log;
    };
    // The log shows how far each load got. A refused or missing file is noticed before the erase,
    // so the old document is untouched; the truncated one is noticed only after erasing and
    // reading.
    const Case cases[] = {
        {Refused, "/song.prx", "Different Kinds of Data!", {}},
        {Missing, "/missing.prx", "Could not open '" + folder + "/missing.prx' for reading: ", {}},
        {Truncated, "/short.prx", "Document \"" + folder + "/short.prx\" is damaged or incomplete.", {"erase", "load 0"}},
    };
    for (const Case& c : cases) {
        Document document;
        if (c.kind == Refused)
            document.loadTestResult = 1;
        ScriptedPrompt prompt;
        prompt.answerFile(folder + c.file, "Multi( *.prx)");
        EXPECT_EQ(document.DSL_load(nullptr, 0), E_FAIL);
        ASSERT_EQ(prompt.shown().size(), 2);
        EXPECT_EQ(prompt.shown()[1].message.icon, PromptIcon::Critical);
        EXPECT_EQ(prompt.shown()[1].message.caption, "Calyx Editor");
        EXPECT_TRUE(prompt.shown()[1].message.text.startsWith(c.text)) << prompt.shown()[1].message.text.toStdString();
        EXPECT_EQ(document.log, c.log);
        // The truncated load has already replaced the content, so the document ends dirty. In the
        // other two cases nothing changed and it stays clean.
        EXPECT_EQ(document.DSL_documentDirty(), c.kind == Truncated);
        EXPECT_FALSE(document.DSL_documentSaved());
    }
}

TEST(Load, AFailureOfTheDerivedReadLeavesTheDocumentDirtyAndWithoutAFile)
{
    const QString folder = testsupport::freshFolder("derivedload");
    Document source;
    giveFile(source, folder + "/song.prx");
    Document document;
    document.loadResult = static_cast<HRESULT>(0x8007000Du);
    ScriptedPrompt prompt;
    prompt.answerFile(folder + "/song.prx", "Multi( *.prx)");
    // The derived class's own code comes back unchanged instead of being turned into E_FAIL.
    EXPECT_EQ(document.DSL_load(nullptr, 0), static_cast<HRESULT>(0x8007000Du));
    EXPECT_TRUE(document.DSL_documentDirty());
    EXPECT_FALSE(document.DSL_documentSaved());
    // The path is not adopted, so a later save cannot write the half-read content over the file
    // that was chosen.
    EXPECT_EQ(document.DSL_documentName(), "Untitled 1");
}

TEST(Dialogs, ADocumentThatIsAWidgetParentsItsOwnDialogs)
{
    // Both a widget and a document: with a null parent, the box must belong to the document's own
    // widget and take its caption from that window's title.
    class WidgetDocument : public QWidget, public Document {};
    WidgetDocument document;
    document.setWindowTitle("Multi Editor");
    document.DSL_setDocumentDirty(true);
    ScriptedPrompt prompt;
    document.DSL_discardCurrentDocument(nullptr, 0);
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.shown()[0].parent, static_cast<QWidget*>(&document));
    EXPECT_EQ(prompt.shown()[0].message.caption, "Multi Editor");
}

TEST(ReplaceExtension, ChangesOnlyRegisteredIndexes)
{
    Document document;
    // Index 1 exists and gets the new ending but keeps its label "Voices". Indexes 2 and -1 lie
    // outside the two registered entries and must be ignored.
    document.DSL_replaceExtension(1, ".vcw");
    document.DSL_replaceExtension(2, ".zzz");
    document.DSL_replaceExtension(-1, ".zzz");
    ScriptedPrompt prompt;
    prompt.answerFile(QString());
    // The dialog is cancelled; the save serves only to make the filter text visible.
    document.DSL_save(nullptr, 0);
    EXPECT_EQ(prompt.shown()[0].file.filter, "Multi( *.prx);;Voices( *.vcw)");
}

TEST(CheckFileFormat, MatchesKindExactlyAndVersionWithinItsMajorNumber)
{
    Document document;
    struct Case {
        QString descriptor;
        bool version21;
        bool kindMulti;
    };
    // Fields are separated by semicolons and empty ones are skipped; the second is the version and
    // the fourth the kind. For 2.1 the versions 2.0 and 2.1 pass, 2.2 is too new, and 1.9 and 3.0
    // have another major number. With three fields both checks fail, while "two" fails only as a
    // version.
    const Case cases[] = {
        {"CALYX;2.0;x;Multi", true, true},
        {"CALYX;2.1;x;Multi", true, true},
        {"CALYX;2.2;x;Multi", false, true},
        {"CALYX;1.9;x;Multi", false, true},
        {"CALYX;3.0;x;Multi", false, true},
        {";;CALYX;;2.1;x;;Multi;", true, true},
        {"CALYX;2.1;x;multi", true, false},
        {"CALYX;2.1;Multi", false, false},
        {"CALYX;two;x;Multi", false, true},
    };
    for (const Case& c : cases) {
        // The type of the first argument chooses the check: a float asks for the version, a
        // QString for the kind. The limit 2.1f is slightly below the double 2.1, so "2.1" passes
        // only if that rounding is allowed for.
        EXPECT_EQ(document.DSL_checkFileFormat(2.1f, QVariant(c.descriptor)), c.version21) << c.descriptor.toStdString();
        EXPECT_EQ(document.DSL_checkFileFormat(QString("Multi"), QVariant(c.descriptor)), c.kindMulti)
            << c.descriptor.toStdString();
    }
}

TEST(TDocuSaveLoad, CopiesKeepFlagsPathAndExtensions)
{
    const QString folder = testsupport::freshFolder("copy");
    Document original;
    giveFile(original, folder + "/song.prx");
    original.DSL_setDocumentDirty(true);
    // The copy constructor and the assignment below are checked separately, since either could
    // miss a member.
    Document copy(original);
    EXPECT_TRUE(copy.DSL_documentDirty());
    EXPECT_TRUE(copy.DSL_documentSaved());
    EXPECT_EQ(copy.DSL_documentName(), folder + "/song.prx");
    Document assigned;
    assigned = original;
    EXPECT_EQ(assigned.DSL_documentName(), folder + "/song.prx");
    ScriptedPrompt prompt;
    // Saving without a dialog proves that the path and the saved mark both came along; with the
    // name alone, the file dialog would appear.
    EXPECT_EQ(assigned.DSL_save(nullptr, 0), S_OK);
    EXPECT_TRUE(prompt.shown().isEmpty());
}

} // namespace
