// Documents and voice libraries of the shipped definitions: saved, opened, streamed, imported,
// converted, and refused without a change to memory.

#include "ShippedEditor.h"

#include "files/CCalyxFileConverter.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Drives CLibraryFile against the shipped definitions, both directly and through the editor
// memory's fileSave, fileOpen and loadViaStream. A typical test gives one ShippedEditor a
// recognisable state, writes it to a file or stream, loads that into a second editor and compares
// voice names, stored bytes or whole snapshots. The refusal tests take a snapshot first and expect
// the same bytes afterwards, so a partly loaded image would show. Since a snapshot is itself the
// project stream, both it and the file tests depend on the sizes declared here.
constexpr int kLibrary = 551424;
// The multi image follows the library directly, so it starts at offset 551424 and ends at 553472.
// With the trailer a saved document has 553550 bytes.
constexpr int kDocument = kLibrary + 2048; // then the 78-byte trailer

// Part 1 muted, part 16 soloed, a named voice and a part level: a state that a lost byte shows.
void makeDistinct(ShippedEditor& e, const QString& voiceName)
{
    // The ASSERT below needs a void function, and when it fails it leaves only this helper: the
    // calling test runs on with the remaining state unset.
    e.memory.setVoiceName(0, 7, voiceName);
    e.memory.setVoiceName(2, 5, voiceName + "3");
    ASSERT_TRUE(e.memory.setValue(0x37, 5, 0x0D, 101, 0));
    e.multi()->setPartMute(0, true, false);
    e.multi()->setPartSolo(15, true, false);
}

// Returns an empty path when the save fails, because a function with a result cannot use ASSERT;
// callers have to test the path before they read the file.
QString savedDocument(const QString& folder, const QString& name)
{
    ShippedEditor e;
    makeDistinct(e, "Bass");
    const QString path = testsupport::freshFolder(folder) + "/" + name;
    return e.memory.fileSave(path) ? path : QString();
}

// The code comes from the last three characters, whatever their case and whatever stands before
// them: "axprx" gives 4 although it has no dot. Names shorter than three characters and unknown
// endings give -1, and so does "loadViaStream", a name used for streams and not for files.
TEST(LibraryFile, GenerationCodeOfAFileName)
{
    struct Case {
        const char* name;
        int code;
    };
    for (const Case& c : {Case{"a.vcu", 0}, Case{"a.vcq", 1}, Case{"a.vcv", 2}, Case{"a.prk", 2}, Case{"a.prz", 2},
                          Case{"a.vcw", 3}, Case{"x.pry", 3}, Case{"a.prw", 3}, Case{"a.vcx", 4},
                          Case{"A.PRX", 4}, Case{"axprx", 4}, Case{"a.sqd", 5}, Case{"a.prs", 5}, Case{"ab", -1},
                          Case{"", -1}, Case{"a.txt", -1}, Case{"loadViaStream", -1}})
        EXPECT_EQ(CLibraryFile::generationCode(c.name), c.code) << c.name;
}

TEST(LibraryFile, SavedDocumentOpensWithItsVoicesMultiAndMuteSolo)
{
    ShippedEditor a;
    makeDistinct(a, "Bass");
    // The extra dot and the space in the name check that only the ending decides the file's
    // generation.
    const QString path = testsupport::freshFolder("roundtrip") + "/v1.2 mix.prx";
    ASSERT_TRUE(a.memory.fileSave(path));
    const QByteArray file = readFile(path);
    ASSERT_EQ(file.size(), kDocument + CLibraryFile::kTrailerSize);
    // After the tag come 32 characters, two for each of the 16 parts: 'M' or '.' for mute, then
    // 'S' or '.' for solo. Part 1 muted gives "M." at the start, part 16 soloed gives ".S" at the
    // end, and the 14 parts between them give 28 dots.
    EXPECT_EQ(file.right(78), QByteArray(CLibraryFile::kTrailerTag) + "M." + QByteArray(28, '.') + ".S");
    EXPECT_EQ(file.left(21), "VELA ZN VOICE Ver1.00");
    EXPECT_EQ(file.mid(kLibrary, 21), "VELA ZN MULTI Ver1.00");

    ShippedEditor b;
    ASSERT_TRUE(b.memory.fileOpen(path));
    EXPECT_EQ(b.memory.getValue(0x37, 5, 0x0D), 101);
    EXPECT_EQ(b.voiceName(0, 7), "Bass");
    EXPECT_EQ(b.voiceName(2, 5), "Bass3");
    EXPECT_TRUE(b.multi()->isPartMuted(0));
    EXPECT_TRUE(b.multi()->isPartSoloed(15));
    EXPECT_FALSE(b.multi()->isPartMuted(1));
    EXPECT_EQ(b.snapshot(), a.snapshot()) << "every voice, the multi and the trailer";

    // fileOpen does not tell whether a trailer was found, so the file is opened once more through
    // CLibraryFile to ask hasMuteSolo.
    CLibraryFile again(b.multi(), path);
    ASSERT_TRUE(again.open());
    EXPECT_TRUE(again.hasMuteSolo());
}

TEST(LibraryFile, ADocumentWithoutTrailerOpensUnmuted)
{
    const QString path = savedDocument("notrailer", "song.prx");
    ASSERT_FALSE(path.isEmpty());
    writeFile(path, readFile(path).left(kDocument));
    ShippedEditor b;
    // Muting a part beforehand shows that opening a document without a trailer clears mute and
    // solo, and does not just leave them alone.
    b.multi()->setPartMute(4, true, false);
    CLibraryFile file(b.multi(), path);
    ASSERT_TRUE(file.open());
    EXPECT_FALSE(file.hasMuteSolo());
    EXPECT_FALSE(b.multi()->isPartMuted(4));
    EXPECT_FALSE(b.multi()->isPartSoloed(15));
}

TEST(LibraryFile, AForeignOrDamagedFileChangesNothing)
{
    const QString path = savedDocument("damaged", "song.prx");
    ASSERT_FALSE(path.isEmpty());
    const QByteArray good = readFile(path);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray libraryHeader = good;
    libraryHeader[3] = 'X';
    QByteArray multiHeader = good;
    // The library before this byte is intact, so this case fails only if the multi's header is
    // checked before the voices are taken over.
    multiHeader[kLibrary + 2] = 'X';
    const Case cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray(100, 'x')},
        {"library header", libraryHeader},
        {"multi header", multiHeader},
        {"cut inside the library", good.left(1000)},
        {"no converter's size", QByteArray(524673, 5)},
        {"a document of the right size", QByteArray(kDocument + 78, 9)},
    };
    for (const Case& c : cases) {
        // Each case gets its own editor with named voices, a part level and mutes, so that a
        // change made by one refused file cannot hide in the state left by another.
        ShippedEditor b;
        makeDistinct(b, "Keep");
        b.multi()->setPartMute(6, true, false);
        const QByteArray before = b.snapshot();
        writeFile(path, c.bytes);
        EXPECT_FALSE(b.memory.fileOpen(path)) << c.what;
        EXPECT_EQ(b.snapshot(), before) << c.what;
        EXPECT_TRUE(b.multi()->isPartMuted(6)) << c.what;
    }
}

TEST(LibraryFile, AVoiceLibraryOpenedAsDocumentLoadsItsVoicesOnly)
{
    ShippedEditor a;
    a.memory.setVoiceName(1, 9, "Strings");
    const QString path = testsupport::freshFolder("libonly") + "/voices.prx";
    ASSERT_TRUE(CLibraryFile(a.voices(), path).save());
    ASSERT_EQ(readFile(path).size(), kLibrary);

    ShippedEditor b;
    ASSERT_TRUE(b.memory.setValue(0x37, 5, 0x0D, 77, 0));
    CLibraryFile file(b.multi(), path);
    // open() returns false here although the voices have been loaded, because the file holds no
    // multi. A caller has to ask isLibraryOnly() to tell this from a refused file; the part level
    // of 77 shows that the multi was not touched.
    EXPECT_FALSE(file.open());
    EXPECT_TRUE(file.isLibraryOnly());
    EXPECT_EQ(b.voiceName(1, 9), "Strings");
    EXPECT_EQ(b.memory.getValue(0x37, 5, 0x0D), 77);
}

TEST(LibraryFile, ADocumentOfThePreviousGenerationIsConverted)
{
    // A ".prw" of its longest form: its library, its multi, then a trailer muting part 3.
    QByteArray prw(524750, '\0');
    // The bytes run from 3 to 11 and repeat every nine, so no byte is zero and a record read from
    // a slightly wrong offset differs from the expected one.
    for (int i = 0; i < prw.size(); ++i)
        prw[i] = char(3 + i % 9);
    // Two characters stand for each part, so the four dots skip parts 1 and 2 and the 'M' falls on
    // part 3, index 2 in the checks below.
    prw.replace(prw.size() - 78, 78, QByteArray(CLibraryFile::kTrailerTag) + "....M." + QByteArray(26, '.'));
    QByteArray converted(kDocument + 4, '\0');
    CCalyxFileConverter::registerAll();
    // The expected bytes come from the converter itself. The test therefore checks that fileOpen
    // converts and puts each record in its place, not that the conversion's values are right.
    ASSERT_TRUE(CCalyxFileConverter::convertWithAny(reinterpret_cast<const uchar*>(prw.constData()), int(prw.size()),
                                                    reinterpret_cast<uchar*>(converted.data()), kDocument + 4,
                                                    nullptr));
    const QString path = testsupport::freshFolder("prw") + "/old.prw";
    writeFile(path, prw);

    ShippedEditor b;
    b.memory.setVoiceName(2, 0, "Third");
    const QByteArray third = b.storedVoice(2, 0);
    ASSERT_TRUE(b.memory.fileOpen(path));
    EXPECT_EQ(b.storedVoice(0, 1), converted.mid(8192 + 952, 952));
    EXPECT_EQ(b.storedVoice(3, 31), converted.mid(373760 + 31 * 4138, 4138));
    // Bank 5 shares a run of 353-byte records with the 64 voices before it, so its voice 63 is
    // record 64 + 63 = 127, at 506176 + 127 * 353 = 551007.
    EXPECT_EQ(b.storedVoice(5, 63), converted.mid(506176 + 127 * 353, 353));
    EXPECT_EQ(b.storedVoice(2, 0), third) << "an older file has no third bank";
    int size = 0;
    const unsigned char* multi = b.multi()->voiceMemory()->getVoiceData(0, 0, &size);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(multi), 174), converted.mid(kLibrary + 512, 174));
    EXPECT_TRUE(b.multi()->isPartMuted(2));
    EXPECT_FALSE(b.multi()->isPartMuted(0));
}

// Three targets that cannot be written: a path that is a folder, a path below a plain file, and a
// file in a folder without write permission. Each save has to report failure and leave what was
// there.
TEST(LibraryFile, AFailedSaveKeepsTheOldFile)
{
    ShippedEditor a;
    const QString folder = testsupport::freshFolder("savefail");
    const QString aFile = folder + "/plain";
    writeFile(aFile, "old");
    QDir().mkpath(folder + "/folder.prx");
    const QString readOnly = folder + "/readonly";
    QDir().mkpath(readOnly);
    writeFile(readOnly + "/song.prx", "old");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    struct Case {
        QString path;
        bool needsUser; // a folder's permissions do not stop the superuser
    };
    for (const Case& c : {Case{folder + "/folder.prx", false}, Case{aFile + "/song.prx", false},
                          Case{readOnly + "/song.prx", true}}) {
        if (c.needsUser && geteuid() == 0)
            continue;
        EXPECT_FALSE(a.memory.fileSave(c.path)) << c.path.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folder + "/folder.prx").isDir());
    EXPECT_EQ(readFile(aFile), "old");
    EXPECT_EQ(readFile(readOnly + "/song.prx"), geteuid() == 0 ? readFile(readOnly + "/song.prx") : "old");
    // Write permission is given back because the entries of a read-only folder cannot be removed
    // by an ordinary user.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A shorter save replaces a longer file whole: no stale tail is taken for a trailer.
    const QString song = folder + "/song.prx";
    // The old file has 553972 bytes and the new one 553550, so writing over it in place without
    // truncating would leave 422 bytes of 'M' at the end.
    writeFile(song, QByteArray(kDocument + 500, 'M'));
    ASSERT_TRUE(a.memory.fileSave(song));
    EXPECT_EQ(readFile(song).size(), kDocument + 78);
}

TEST(LibraryFile, ProjectStreamCarriesBothImagesAndIsCheckedBeforeLoading)
{
    ShippedEditor a;
    makeDistinct(a, "Lead");
    const QByteArray stream = a.snapshot();
    // Three blocks, each behind a 4-byte length: the voice library, the multi and the mute and
    // solo trailer.
    ASSERT_EQ(stream.size(), 4 + kLibrary + 4 + 2048 + 4 + 78);

    ShippedEditor b;
    QDataStream in(stream);
    in.setVersion(QDataStream::Qt_3_3);
    ASSERT_TRUE(b.memory.loadViaStream(&in));
    EXPECT_EQ(b.snapshot(), stream);
    EXPECT_TRUE(b.multi()->isPartSoloed(15));

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray wrongLength = stream;
    // The length is stored with its high byte first, so byte 3 is the lowest: 551424 becomes
    // 551425. Byte 4, changed below, is the first byte of the library's header.
    wrongLength[3] = char(wrongLength[3] + 1);
    QByteArray foreign = stream;
    foreign[4] = 'x';
    // A refused stream takes neither image over and leaves mute and solo as they were.
    for (const Case& c : {Case{"length", wrongLength}, Case{"header", foreign}, Case{"short", stream.left(5000)}}) {
        ShippedEditor e;
        e.memory.setVoiceName(0, 7, "Keep");
        ASSERT_TRUE(e.memory.setValue(0x37, 5, 0x0D, 99, 0));
        e.multi()->setPartMute(3, true, false);
        const QByteArray before = e.snapshot();
        QDataStream s(c.bytes);
        s.setVersion(QDataStream::Qt_3_3);
        EXPECT_FALSE(e.memory.loadViaStream(&s)) << c.what;
        EXPECT_EQ(e.snapshot(), before) << c.what;
        EXPECT_TRUE(e.multi()->isPartMuted(3)) << c.what;
    }
}

// An image is built where a stream over bytes in memory writes; bytes that were there before
// (here 0xA5) never show through where the image has nothing to write.
TEST(LibraryFile, AnImageBuiltOverUsedBytesEqualsAFreshOne)
{
    ShippedEditor e;
    makeDistinct(e, "Used");
    for (CPrmCtrl* map : {e.voices(), e.multi()}) {
        CLibraryFile file(map, QStringLiteral("saveViaStream"));
        QByteArray fresh;
        {
            QDataStream out(&fresh, QIODevice::WriteOnly);
            ASSERT_TRUE(file.write(&out));
        }
        QByteArray used(fresh.size(), '\xA5');
        {
            // A QBuffer opened with WriteOnly and without Truncate keeps the array's size and
            // bytes, so each byte the image leaves unwritten would still read 0xA5.
            QBuffer buffer(&used);
            ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
            QDataStream out(&buffer);
            ASSERT_TRUE(file.write(&out));
        }
        EXPECT_EQ(used, fresh) << map->definitionPath().toStdString();
        // A stream that is no buffer in memory gets the same bytes.
        const QString path = testsupport::freshFolder("built-image") + "/image";
        {
            // The scope closes the file, which flushes it, before readFile reads it back.
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            QDataStream stream(&out);
            ASSERT_TRUE(file.write(&stream));
        }
        EXPECT_EQ(readFile(path), fresh);
    }
}

TEST(LibraryFile, ImportFileGivesItsVoicesAndNames)
{
    ShippedEditor a;
    a.memory.setVoiceName(0, 7, "Bass");
    const QString path = testsupport::freshFolder("import") + "/lib.vcx";
    ASSERT_TRUE(CLibraryFile(a.voices(), path).save());

    ShippedEditor b;
    CLibraryFile file(b.voices(), path);
    EXPECT_EQ(file.voiceCount(0), 0) << "nothing before the file is open";
    ASSERT_TRUE(file.openImport());
    EXPECT_EQ(file.voiceCount(0), 128);
    EXPECT_EQ(file.voiceCount(3), 32);
    EXPECT_EQ(file.voiceCount(9), 0);
    EXPECT_EQ(file.voiceName(0, 7), "Bass");
    EXPECT_TRUE(file.voiceName(0, 128).isEmpty());
    int list = -1;
    ASSERT_NE(file.getVoiceData(3, 0, &list), nullptr);
    EXPECT_EQ(list, 1);
    // Bank 3 has 32 voices, so index 32 is the first one past its end and gives null, as does a
    // bank that the library does not have.
    EXPECT_EQ(file.getVoiceData(3, 32, &list), nullptr);
    EXPECT_EQ(file.getVoiceData(6, 0, &list), nullptr);

    ASSERT_TRUE(file.importVoice(0, 7, 1, 3, true));
    ASSERT_TRUE(file.importVoice(0, 7, 1, 4, true));
    EXPECT_EQ(b.voiceName(1, 3), "Bass");
    EXPECT_NE(b.voiceName(1, 4), "Bass") << "a taken name is made unique";
    EXPECT_TRUE(b.voiceName(1, 4).startsWith("Bass"));
    EXPECT_EQ(b.storedVoice(1, 3).mid(10), a.storedVoice(0, 7).mid(10));
    EXPECT_FALSE(file.importVoice(7, 0, 1, 3, false));

    // Seven letters, six spaces and the closing zero fill the 14 bytes of a directory record. The
    // name is then read from this record, without its trailing spaces, and not from the voice's
    // own data.
    const char record[14] = "Renamed      ";
    file.setDirectoryRecord(0, 7, record);
    EXPECT_EQ(file.voiceName(0, 7), "Renamed");
}

TEST(LibraryFile, AnExtraHeaderIsAcceptedWherever)
{
    const QString data = copyOfDataFolder("extraheader");
    ASSERT_TRUE(editDefinition(voiceDefinition(data), "header=VELA ZN VOICE Ver1.00\n",
                               "header=VELA ZN VOICE Ver1.00\nex_header_size=1\n0=VELA ZN VOICE Ver0.90\n"));
    ShippedEditor a(data);
    ASSERT_NE(a.voices(), nullptr);
    a.memory.setVoiceName(0, 1, "Older");
    const QString path = testsupport::freshFolder("extraheader-files") + "/lib.vcx";
    ASSERT_TRUE(CLibraryFile(a.voices(), path).save());
    QByteArray bytes = readFile(path);
    // Both headers have 21 characters, so the replacement moves nothing behind them.
    bytes.replace(0, 21, "VELA ZN VOICE Ver0.90");
    writeFile(path, bytes);
    // read() expects the length-prefixed block of a project stream, while load() takes the bare
    // image. Together with openImport() and open(), every way in used here has to accept the extra
    // header.
    QByteArray framed;
    {
        QDataStream out(&framed, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_3_3);
        out.writeBytes(bytes.constData(), uint(bytes.size()));
    }

    ShippedEditor b(data);
    CLibraryFile file(b.voices(), path);
    EXPECT_TRUE(file.openImport());
    EXPECT_TRUE(file.load(bytes.constData()));
    QDataStream in(framed);
    in.setVersion(QDataStream::Qt_3_3);
    EXPECT_TRUE(file.read(&in, nullptr));
    EXPECT_TRUE(file.open());
    EXPECT_EQ(b.voiceName(0, 1), "Older");

    bytes.replace(0, 21, "VELA ZN VOICE Ver0.80");
    EXPECT_FALSE(file.load(bytes.constData()));

    // A voice library cut short keeps every voice of the memory.
    writeFile(path, readFile(path).left(300000));
    // The file still carries the accepted extra header, so its length of 300000 instead of 551424
    // bytes is what gets it refused.
    const QByteArray before = b.snapshot();
    EXPECT_FALSE(CLibraryFile(b.voices(), path).open());
    EXPECT_EQ(b.snapshot(), before);
}

TEST(LibraryFile, ADefinitionThatDoesNotFitItsImageIsRefused)
{
    struct Case {
        const char* what;
        const char* from;
        const char* to;
    };
    // Each edit pushes one area out of the 551424-byte image. For the record size, 64 records of
    // 3530 bytes from 520576 would end at 746496; for the header, offset 551420 leaves 4 bytes for
    // 21 characters.
    for (const Case& c : {Case{"directory", "5=5,64,6720\n", "5=5,64,999999\n"},
                          Case{"record size", "5=5,64,520576,353,2\n", "5=5,64,520576,3530,2\n"},
                          Case{"negative offset", "4=4,64,5824\n", "4=4,64,-5\n"},
                          Case{"header", "[libraryfile_Header]\nmem_offset=0", "[libraryfile_Header]\nmem_offset=551420"}}) {
        const QString data = copyOfDataFolder("badfit");
        // editDefinition returns false when the text to replace is not found, which stops the test
        // instead of letting a case run on an unchanged definition.
        ASSERT_TRUE(editDefinition(voiceDefinition(data), c.from, c.to)) << c.what;
        ShippedEditor e(data);
        ASSERT_NE(e.voices(), nullptr) << c.what;
        CLibraryFile file(e.voices(), testsupport::freshFolder("badfit-files") + "/lib.vcx");
        // The map itself still loads; only its library layout is refused. A data size of 0 marks
        // that, and save() and open() then both fail.
        EXPECT_EQ(file.dataSize(), 0) << c.what;
        EXPECT_FALSE(file.save()) << c.what;
        EXPECT_FALSE(file.open()) << c.what;
    }
}

} // namespace
