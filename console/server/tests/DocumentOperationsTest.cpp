// New, Open and Save of the document through the facade: the save question, the pending action,
// the current file name and the document's modified flag.

#include "FacadeFixture.h"

#include "model/CPrmCtrl.h"
#include "model/ILibraryFile.h"
#include "testsupport/TestFolders.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {

using NS_Utilities::PromptButton;

// Adds to the facade fixture a recognisable document state and a byte image of the memory, so a
// test can show that a document came back or stayed untouched.
class DocumentOperations : public FacadeTest {
protected:
    // Part 1 muted, part 16 soloed, a voice name and a part level.
    void makeDistinct(const QString& voiceName)
    {
        memory()->setVoiceName(0, 7, voiceName);
        ASSERT_TRUE(memory()->setValue(0x37, 5, 0x0D, 101, 0));
        memory()->multiMap()->setPartMute(0, true, false);
        memory()->multiMap()->setPartSolo(15, true, false);
    }

    QByteArray snapshot() const
    {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        // The fixed stream version keeps Qt's encoding independent of the release in use; two
        // snapshots are equal when saveViaStream wrote the same bytes.
        stream.setVersion(QDataStream::Qt_3_3);
        memory()->saveViaStream(&stream);
        return bytes;
    }
};

TEST_F(DocumentOperations, SaveThenOpenGivesBackVoicesMultiAndMuteSolo)
{
    makeDistinct("Bass");
    const QByteArray saved = snapshot();
    const QString path = testsupport::freshFolder("doc-roundtrip") + "/v1.2 mix.prx";
    QSignalSpy names(facade(), &CalyxIMemAPIQObject::currentFileNameChanged);
    facade()->dirty(true);
    facade()->fileSave(path);
    EXPECT_FALSE(facade()->isDocDirty());
    EXPECT_EQ(facade()->getCurrentFileName(), path) << "only the last extension is replaced";
    ASSERT_EQ(names.count(), 1);

    makeDistinct("Lead");
    // makeDistinct has just muted part 1 and set the level to 101 again, so these two changes must
    // follow it. The open then has to turn Lead back to Bass, the level from 3 to 101 and the mute
    // on.
    memory()->multiMap()->setPartMute(0, false, false);
    ASSERT_TRUE(memory()->setValue(0x37, 5, 0x0D, 3, 0));
    facade()->fileOpen(path, false);
    EXPECT_EQ(snapshot(), saved);
    EXPECT_TRUE(memory()->multiMap()->isPartMuted(0));
    EXPECT_TRUE(memory()->multiMap()->isPartSoloed(15));
    EXPECT_FALSE(facade()->isDocDirty());
    EXPECT_TRUE(prompt.shown().isEmpty());
}

TEST_F(DocumentOperations, AFailedSaveKeepsTheOldFileTheFlagAndTheName)
{
    const QString folder = testsupport::freshFolder("doc-savefail");
    const QString existing = folder + "/kept.prx";
    // This good save sets the file, its bytes and the current name that the failing ones must
    // leave alone.
    facade()->fileSave(existing);
    const QByteArray old = [&] {
        QFile file(existing);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(old.isEmpty());
    ASSERT_TRUE(QDir(folder).mkdir("folder.prx"));
    // Makes the memory differ from the saved file, so a failing save that touched kept.prx would
    // show in its bytes.
    memory()->setVoiceName(0, 1, "Changed");

    // A folder where the file should be, a folder that does not exist, a folder nobody may write.
    for (const QString& target : {folder + "/folder.prx", folder + "/missing/song.prx", QString("/proc/song.prx")}) {
        facade()->dirty(true);
        facade()->fileSave(target);
        EXPECT_TRUE(facade()->isDocDirty()) << target.toStdString();
        EXPECT_EQ(facade()->getCurrentFileName(), existing) << target.toStdString();
        ASSERT_FALSE(prompt.shown().isEmpty());
        EXPECT_EQ(prompt.shown().last().message.text, "Error saving file");
        EXPECT_EQ(prompt.shown().last().message.caption, "CALYX-VELA ZN Editor");
    }
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_TRUE(QFileInfo(folder + "/folder.prx").isDir());
}

TEST_F(DocumentOperations, AFailedOpenShowsItsBoxAndKeepsTheDocument)
{
    const QString folder = testsupport::freshFolder("doc-openfail");
    QFile junk(folder + "/junk.prx");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a document");
    junk.close();
    makeDistinct("Keep");
    // Taken after makeDistinct: a reader that changed the memory before rejecting the junk would
    // fail the comparison at the end.
    const QByteArray before = snapshot();
    // The first file exists but cannot be read as a document, the second is missing; both must end
    // in the same box.
    for (const QString& name : {folder + "/junk.prx", folder + "/absent.prx"}) {
        facade()->fileOpen(name, false);
        EXPECT_EQ(prompt.shown().last().message.text, "Error opening file");
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(facade()->getCurrentFileName().isEmpty());
}

TEST_F(DocumentOperations, AnImportedVoiceLibraryMarksTheDocumentAndKeepsItsName)
{
    const QString folder = testsupport::freshFolder("doc-import");
    const QString document = folder + "/song.prx";
    facade()->fileSave(document);
    const QString library = folder + "/voices.vcx";
    auto file = server->createLibraryFile(memory()->voiceMap(), library);
    ASSERT_TRUE(file && file->save());
    // With true the library's voices come into the open document, which then counts as changed
    // against song.prx: the flag is raised where a plain open clears it, and the name stays.
    facade()->fileOpen(library, true);
    EXPECT_TRUE(facade()->isDocDirty());
    EXPECT_EQ(facade()->getCurrentFileName(), document);
}

TEST_F(DocumentOperations, CurrentFileNameIsTheDocumentBesideTheGivenFile)
{
    const QString folder = testsupport::freshFolder("doc-names");
    QFile other(folder + "/lib.prx");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    struct Case {
        QString given;
        QString stored; // null: the name and the signal stay as they were
    };
    // x.VCX and x.vcw are refused for their extension, in upper or lower case, since no x.prx
    // exists to protect. The last row is empty but not null, so it expects an empty name and one
    // signal.
    const Case cases[] = {
        {folder + "/song.b.txt", folder + "/song.b.prx"},
        {folder + "/v1.2 mix.prx", folder + "/v1.2 mix.prx"},
        {folder + "/x.VCX", QString()},
        {folder + "/x.vcw", QString()},
        // Another document of that name exists: a Save must not overwrite it unasked.
        {folder + "/lib.vcu", QString()},
        {folder + "/lib.prx", folder + "/lib.prx"},
        {QString(""), QString("")},
    };
    for (const Case& c : cases) {
        // Each row starts from a known name, set before the spy exists so that its signal is not
        // counted.
        facade()->setCurrentFileName(folder + "/before.prx");
        QSignalSpy names(facade(), &CalyxIMemAPIQObject::currentFileNameChanged);
        facade()->setCurrentFileName(c.given);
        const QString expected = c.stored.isNull() ? folder + "/before.prx" : c.stored;
        EXPECT_EQ(facade()->getCurrentFileName(), expected) << c.given.toStdString();
        EXPECT_EQ(names.count(), c.stored.isNull() ? 0 : 1) << c.given.toStdString();
    }
}

// The save question before New: each answer, and a Yes whose Save action saves, fails or is
// abandoned by the user.
TEST_F(DocumentOperations, NewAsksToSaveAModifiedDocument)
{
    const QString folder = testsupport::freshFolder("doc-new");
    enum class SaveAction { None, Saves, Fails };
    struct Case {
        const char* name;
        // Given to the boxes in this order: the failed save takes Yes for the question, Ok for the
        // error box and No for the repeated question.
        QList<PromptButton> answers;
        SaveAction save;
        bool renewed;
    };
    const Case cases[] = {
        {"cancel", {PromptButton::Cancel}, SaveAction::None, false},
        {"no", {PromptButton::No}, SaveAction::None, true},
        {"yes, saved", {PromptButton::Yes}, SaveAction::Saves, true},
        {"yes, abandoned", {PromptButton::Yes}, SaveAction::None, false},
        // The pending New runs after the failed save and asks again.
        {"yes, failed, then no", {PromptButton::Yes, PromptButton::Ok, PromptButton::No}, SaveAction::Fails, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.invocations.clear();
        // Plays the Save action: the save runs inside the call, or nothing happens, as when the
        // user leaves the file dialog. The folder "no" does not exist, so that save fails.
        services.onInvoke = [&](int action) {
            if (action == 15 && c.save != SaveAction::None)
                facade()->fileSave(c.save == SaveAction::Saves ? folder + "/saved.prx" : folder + "/no/such.prx");
        };
        // A renewed document has lost its name, mute and flag, so they are set again for each row.
        facade()->setCurrentFileName(folder + "/old.prx");
        makeDistinct("Old");
        facade()->dirty(true);
        QSignalSpy renewed(facade(), &CalyxIMemAPIQObject::newDoc);
        for (PromptButton answer : c.answers)
            prompt.answer(answer);
        facade()->fileNew();
        // A left-over answer would mean that an expected box did not appear, and it could slip
        // into the next row.
        EXPECT_EQ(prompt.unused(), 0);
        EXPECT_EQ(renewed.count(), c.renewed ? 1 : 0);
        // The document is either renewed or kept as a whole: flag, name and mute must agree with
        // the signal.
        EXPECT_EQ(facade()->isDocDirty(), !c.renewed);
        EXPECT_EQ(facade()->getCurrentFileName().isEmpty(), c.renewed);
        EXPECT_EQ(memory()->multiMap()->isPartMuted(0), !c.renewed);
        if (c.answers.first() == PromptButton::Yes) {
            ASSERT_FALSE(services.invocations.empty());
            EXPECT_EQ(services.invocations.front().identity, QUuid("{1ACA2154-5EFA-4154-8CF4-10A8B1B8720F}"));
            EXPECT_EQ(services.invocations.front().action, 15);
        }
    }

    // The abandoned save left nothing pending: a later save does not start a New.
    services.onInvoke = nullptr;
    QSignalSpy renewed(facade(), &CalyxIMemAPIQObject::newDoc);
    // fileSave runs a pending New when it ends, as the failed row shows; with none left, the
    // signal must not come.
    facade()->fileSave(folder + "/later.prx");
    EXPECT_EQ(renewed.count(), 0);
}

} // namespace
