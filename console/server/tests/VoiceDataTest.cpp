// The voice-data operations of the facade on the shipped definitions: clipboard, compare, the
// editor-window check, import files and the small bookkeeping operations.

#include "FacadeFixture.h"

#include "VoiceClipboard.h"

#include "memapi/CSimpleNotifier.h"

#include "model/CPrmCtrl.h"
#include "model/ILibraryFile.h"
#include "model/IVoiceMemory.h"
#include "testsupport/TestFolders.h"

#include <QCoreApplication>
#include <QFile>

#include <QSignalSpy>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The name takes up the first 10 bytes of a voice; `mid(kNameLength)` drops it where only the
// remaining data must match.
constexpr int kNameLength = 10;

// Offers two ways to the same voices: `data()` is the interface under test, `voices()` the voice
// memory behind it, against which the results are checked.
class VoiceData : public FacadeTest {
protected:
    ICalyxVoiceData* data() const { return server->facade(); }
    IVoiceMemory* voices() const { return memory()->voiceMap()->voiceMemory(); }

    // Returns a copy of the bytes, so a result kept from before an operation does not change with
    // the memory. A voice that can't be read gives an empty array.
    QByteArray storedVoice(int bank, int voice) const
    {
        int size = 0;
        const unsigned char* bytes = voices()->getVoiceData(short(bank), short(voice), &size);
        return bytes ? QByteArray(reinterpret_cast<const char*>(bytes), size) : QByteArray();
    }

    // The first editable bank after `after` whose type is (or, with sameType false, is not) the
    // type of bank `of`.
    std::optional<short> editableBank(short of, bool sameType, short after = -1) const
    {
        // The search begins one past `after`: the default -1 includes bank 0, while
        // `editableBank(0, true, 0)` starts at bank 1 and so finds a different bank of the same
        // type.
        for (short bank = after + 1; bank < voices()->bankCount(); ++bank)
            if (data()->isBankEditable(bank) && (data()->bankType(bank) == data()->bankType(of)) == sameType)
                return bank;
        return std::nullopt;
    }
};

TEST_F(VoiceData, CopyPutsTheVoiceBlockOnTheClipboardAndPasteStoresIt)
{
    ASSERT_TRUE(data()->isBankEditable(0));
    memory()->setVoiceName(0, 4, "Copied");
    // The range includes both ends: 3 to 5 is three voices, which the block holds behind a 4-byte
    // header.
    ASSERT_TRUE(data()->copyToClipboard(0, 3, 5, nullptr));
    const QByteArray block = VoiceClipboard::read();
    const int size = voices()->bankVoiceSize(0);
    ASSERT_EQ(block.size(), 4 + 3 * size);
    // Header bytes: the mark, bank 0, first voice 3, last voice 5. The explicit length is needed
    // because the zero byte would otherwise end the string.
    EXPECT_EQ(block.left(4), QByteArray("u\x00\x03\x05", 4));

    const QByteArray copied = storedVoice(0, 4);
    ASSERT_TRUE(data()->canPasteFromClipboard(0, 20));
    // The block's first voice goes to the given position, so voices 3, 4 and 5 land on 20, 21 and
    // 22; the copy of voice 4 is therefore looked up at 21.
    ASSERT_TRUE(data()->pasteFromClipboard(0, 20));
    // The pasted name is made unique in its bank; the rest of the voice is the copy.
    EXPECT_TRUE(storedVoice(0, 21).startsWith("Copied"));
    EXPECT_EQ(storedVoice(0, 21).mid(kNameLength), copied.mid(kNameLength));

    // A second bank of the same type is optional and its check is skipped without one, whereas a
    // bank of another type is required below.
    const std::optional<short> same = editableBank(0, true, 0);
    if (same) {
        EXPECT_TRUE(data()->pasteFromClipboard(*same, 0));
        EXPECT_EQ(storedVoice(*same, 1).mid(kNameLength), copied.mid(kNameLength));
    }
    const std::optional<short> other = editableBank(0, false);
    ASSERT_TRUE(other) << "the shipped library has banks of two types";
    const QByteArray before = storedVoice(*other, 0);
    EXPECT_FALSE(data()->canPasteFromClipboard(*other, 0));
    EXPECT_FALSE(data()->pasteFromClipboard(*other, 0));
    EXPECT_EQ(storedVoice(*other, 0), before);

    // Refused ranges: the last voice before the first, and a negative first voice.
    EXPECT_FALSE(data()->copyToClipboard(0, 5, 3, nullptr));
    EXPECT_FALSE(data()->copyToClipboard(0, -1, 3, nullptr));
    EXPECT_EQ(VoiceClipboard::read(), block) << "a failed copy leaves the clipboard";
}

TEST_F(VoiceData, AForeignClipboardBlockIsRefusedWithoutAChange)
{
    const int size = voices()->bankVoiceSize(0);
    const QByteArray voice(size, '\x11');
    struct Case {
        const char* name;
        QByteArray block;
    };
    // A valid block is the mark, bank, first and last voice, then exactly the voices of that
    // range. For example, a range of 0 to 1 with one voice behind it is too short. The last case
    // carries all 256 voices its header promises, so only the bank's own size can refuse it.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"mark only", QByteArray("u")},
        {"header only", QByteArray("u\x00\x00\x00", 4)},
        {"other mark", QByteArray("x\x00\x00\x00", 4) + voice},
        {"one byte short", QByteArray("u\x00\x00\x00", 4) + voice.left(size - 1)},
        {"range longer than the bytes", QByteArray("u\x00\x00\x01", 4) + voice},
        {"last before first", QByteArray("u\x00\x02\x01", 4) + voice},
        {"no such bank", QByteArray("u\xF0\x00\x00", 4) + voice},
        {"range past the bank's end", QByteArray("u\x00\x00\xFF", 4) + voice.repeated(256)},
    };
    const QByteArray before = storedVoice(0, 0);
    for (const Case& c : cases) {
        VoiceClipboard::write(c.block);
        EXPECT_FALSE(data()->pasteFromClipboard(0, 0)) << c.name;
        EXPECT_EQ(storedVoice(0, 0), before) << c.name;
    }
    // An unreadable voice would also be empty each time and pass every comparison above; the size
    // proves that real data was compared.
    EXPECT_EQ(before.size(), size);
}

TEST_F(VoiceData, CompareShowsTheStoredVoiceAndComesBackToTheEdits)
{
    ASSERT_TRUE(data()->loadToEditBuffer(0, 2, false));
    QByteArray edited;
    ASSERT_TRUE(voices()->getEditBufferData(0, &edited));
    // Keeps the bytes as loaded: the write to `edited` below detaches it from this copy.
    const QByteArray stored = edited;
    // Flipping the lowest bit changes the byte whatever its value, for instance 0x40 to 0x41, and
    // the last byte lies outside the name.
    edited[edited.size() - 1] = char(edited.at(edited.size() - 1) ^ 0x01);
    ASSERT_TRUE(voices()->setEditBufferData(0, &edited));

    QSignalSpy compare(server->facade(), &CalyxIMemAPIQObject::enterCompareMode);
    // Drops calls made so far, so that the indexes 0 and 1 below belong to entering and leaving
    // compare mode.
    services.invocations.clear();
    data()->setCompareMode(true);
    EXPECT_TRUE(data()->compareMode());
    QByteArray shown;
    ASSERT_TRUE(voices()->getEditBufferData(0, &shown));
    EXPECT_EQ(shown, stored);

    // Leaving compare mode must bring back the edited bytes, not the stored voice that was shown
    // meanwhile. The host gets action 36 on entry and 34 on exit, and the signal carries true,
    // then false.
    data()->setCompareMode(false);
    EXPECT_FALSE(data()->compareMode());
    ASSERT_TRUE(voices()->getEditBufferData(0, &shown));
    EXPECT_EQ(shown, edited);
    ASSERT_EQ(services.invocations.size(), 2u);
    EXPECT_EQ(services.invocations[0].action, 36);
    EXPECT_EQ(services.invocations[1].action, 34);
    ASSERT_EQ(compare.count(), 2);
    EXPECT_TRUE(compare.at(0).at(0).toBool());
    EXPECT_FALSE(compare.at(1).at(0).toBool());
}

TEST_F(VoiceData, LoadingAVoiceOfAnotherTypeClosesTheOtherTypesWindows)
{
    const std::optional<short> other = editableBank(0, false);
    ASSERT_TRUE(other);
    QWidget normalWindow;
    QWidget drumWindow;
    // Only these two look-ups find a window. The other 42 of the 44 counted below get null and
    // must close nothing.
    services.windows[{QUuid("{2FF2DEBB-C7AD-4FFB-BADC-C349EC4078A9}"), 4}] = &normalWindow;
    services.windows[{QUuid("{CD38DC80-836E-4644-93C8-61FC10C5F9C0}"), 35}] = &drumWindow;

    // Marked dirty first, so the check after the load can't pass just because the document started
    // out unmodified.
    server->facade()->dirty(true);
    ASSERT_TRUE(data()->loadToEditBuffer(0, 0, true));
    EXPECT_FALSE(data()->isDocDirty());
    ASSERT_TRUE(data()->loadToEditBuffer(0, 1, false));
    EXPECT_TRUE(services.lookedUp.empty()) << "the first load and the same type close nothing";
    ASSERT_EQ(services.invocations.size(), 1u);
    EXPECT_EQ(services.invocations[0].identity, QUuid("{C982C1C9-DF7D-456E-9147-E7B66A941757}"));
    EXPECT_EQ(services.invocations[0].action, 3);

    // The first load that changes the voice type, and so the first that looks for windows to
    // close.
    ASSERT_TRUE(data()->loadToEditBuffer(*other, 0, false));
    EXPECT_EQ(services.lookedUp.size(), 4u + 35u + 1u + 4u);
    EXPECT_EQ(services.closed, (std::vector<QWidget*>{&normalWindow, &drumWindow}));
}

TEST_F(VoiceData, TheEditVoiceNameIsTheEditBuffersAndIsStoredWithTheVoice)
{
    const std::optional<short> drums = editableBank(0, false);
    ASSERT_TRUE(drums);
    // Read before any renaming; the final check compares against it to show that no character was
    // written to address 0, 0, 0.
    const LONG masterVolume = server->MAPI_getValue(0, 0, 0, 0, nullptr);
    data()->ObserveEditVoiceName();
    QSignalSpy announced(facade(), &CalyxIMemAPIQObject::editVoiceNameChanged);
    // One bank of each of two types, as the name has to work for both kinds of edit buffer.
    for (const short bank : {short(0), *drums}) {
        SCOPED_TRACE(bank);
        memory()->setVoiceName(bank, 1, "Loaded");
        // Without this, the announcements of the first bank would satisfy the check for the
        // second.
        announced.clear();
        ASSERT_TRUE(data()->loadToEditBuffer(bank, 1, false));
        EXPECT_EQ(data()->getEditVoiceName(), "Loaded");
        int type = -1;
        QString typeName;
        data()->getEditVoiceType(type, typeName);
        ASSERT_FALSE(announced.isEmpty()) << "a loaded voice announces its name";
        EXPECT_EQ(announced.last(), (QVariantList{"Loaded", type}));

        data()->setEditVoiceName("Renamed", type);
        EXPECT_EQ(data()->getEditVoiceName(), "Renamed");
        EXPECT_EQ(announced.last(), (QVariantList{"Renamed", type}));
        EXPECT_EQ(voices()->voiceName(bank, 1), "Loaded") << "only the edit buffer is renamed";
        // Any type other than the loaded one will do: 1 if the loaded type is 0, else 0.
        data()->setEditVoiceName("OtherKind", type == 0 ? 1 : 0);
        EXPECT_EQ(data()->getEditVoiceName(), "Renamed") << "a name for the other kind's edit buffer";

        ASSERT_TRUE(data()->storeEditBuffer(bank, 3));
        EXPECT_EQ(voices()->voiceName(bank, 3), "Renamed");
        // Storing changes the name only; apart from its first 10 bytes, voice 3 must equal voice
        // 1, from which the edit buffer was loaded.
        EXPECT_EQ(storedVoice(bank, 3).mid(kNameLength), storedVoice(bank, 1).mid(kNameLength));
    }
    EXPECT_EQ(server->MAPI_getValue(0, 0, 0, 0, nullptr), masterVolume) << "no name character reaches the multi";
}

TEST_F(VoiceData, AnImportFileOfAnotherKindIsRefused)
{
    EXPECT_EQ(data()->loadImportFile("/nowhere/a.vcx"), nullptr);
    EXPECT_EQ(data()->loadImportFile("/nowhere/a.vcu"), nullptr);
    // One message for each failed load. Closing a null file afterwards is allowed.
    ASSERT_EQ(prompt.shown().size(), 2);
    EXPECT_EQ(prompt.shown().at(0).message.text, "Error opening file");
    EXPECT_EQ(prompt.shown().at(0).message.caption, "CALYX-VELA ZN Editor");
    data()->closeImportFile(nullptr);
}

// A voice file of the first generation lacks the second bank and the upper half of the fourth:
// the import gives them the bank's initial voice.
TEST_F(VoiceData, AnOlderImportFileGetsTheInitialVoiceWhereItHasNone)
{
    QByteArray vcu(284544, '\0');
    // Fills the file with the values 3 to 11 in a repeating pattern of nine, so its records can be
    // told from the initial voice.
    for (qsizetype i = 0; i < vcu.size(); ++i)
        vcu[i] = char(3 + i % 9);
    // Padding the 25 characters to 32 keeps the image's size and offsets, since `replace` would
    // otherwise shorten it.
    vcu.replace(0, 32, QByteArray("Z4417 TMB EDITORVer 01.00").leftJustified(32, ' '));
    vcu.replace(32, 96, QByteArray(96, char(0xFF)));
    // Must follow the 0xFF fill, which covers bytes 32 to 127 and would overwrite this mark at 48.
    vcu.replace(48, 4, "ZBKF");
    const QString path = testsupport::freshFolder("import-fill") + "/old.vcu";
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(vcu) == vcu.size());
    // Closing flushes the data to disk before the import opens the file by its path.
    out.close();

    auto* file = static_cast<ILibraryFile*>(data()->loadImportFile(path));
    ASSERT_NE(file, nullptr);
    // Tells whether a record begins with the entry's initial voice, over the shorter of the two
    // sizes. `compared > 0` is needed because memcmp over zero bytes reports a match.
    const auto filled = [&](short entry, short voice) {
        int size = 0;
        const unsigned char* init = memory()->getInitVoiceData(entry, &size);
        const int compared = std::min(size, file->recordSize(entry));
        const unsigned char* record = file->getVoiceData(entry, voice, nullptr);
        return init && record && compared > 0 && std::memcmp(record, init, size_t(compared)) == 0;
    };
    struct Case {
        short entry;
        short voice;
        bool filled;
    };
    // Samples the edges of each range: entry 1 is filled from its first to its last voice, while
    // entry 3 keeps voice 15 from the file and is filled from voice 16 on.
    for (const Case& c : {Case{0, 0, false}, Case{0, 127, false}, Case{1, 0, true}, Case{1, 127, true},
                          Case{3, 15, false}, Case{3, 16, true}, Case{3, 31, true}, Case{4, 63, false}})
        EXPECT_EQ(filled(c.entry, c.voice), c.filled) << c.entry << "/" << c.voice;
    data()->closeImportFile(file);
}

TEST_F(VoiceData, MonitorVoiceIsStoredOnlyWhenItChanges)
{
    struct Step {
        int bank;
        int voice;
        bool force;
        bool answer;
    };
    // The steps build on each other: 1/2 is new and accepted, then refused as a repeat, then
    // accepted because of `force`. Bank -2 is refused even with `force`, and 0/0 is accepted as a
    // change.
    for (const Step& s : {Step{1, 2, false, true}, Step{1, 2, false, false}, Step{1, 2, true, true},
                          Step{-2, 0, false, false}, Step{-2, 0, true, false}, Step{0, 0, false, true}})
        EXPECT_EQ(data()->setMonitorVoice(s.bank, s.voice, nullptr, s.force), s.answer) << s.bank << s.force;
    int bank = 0;
    int voice = 0;
    // Points at something so that the null given back can be seen.
    void* file = &bank;
    data()->getMonitorVoice(bank, voice, file);
    EXPECT_EQ(bank, 0);
    EXPECT_EQ(file, nullptr);
}

// The multi's copies of the edit buffers' voice names have named addresses: a notifier bound by
// name follows its character and writes it.
TEST_F(VoiceData, AVoiceNameNotifierBoundByNameFollowsItsCharacter)
{
    // Characters are numbered from 1 in the name and from 0 in the address: name 5 is at 0x04 and
    // name 10 at 0x09. The high byte selects the kind of voice.
    const struct {
        const char* address;
        int hi;
        int lo;
    } names[] = {{"00kNormalCommonExtra/kNrmComVoiceName1", 0x30, 0x00},
                 {"00kDrumCommonExtra/kDrmComVoiceName5", 0x40, 0x04},
                 {"00kPluginCommonExtra/kBrdComVoiceName10", 0x50, 0x09}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.address);
        CSimpleNotifier notifier(nullptr, nullptr);
        QSignalSpy changes(&notifier, &CSimpleNotifier::valueChanged);
        ASSERT_TRUE(CSimpleNotifier::Create(server.get(), nullptr, QString::fromLatin1(n.address), 0, nullptr,
                                            &notifier, nullptr));
        ASSERT_TRUE(memory()->setValue(n.hi, 0x00, n.lo, 'Q', 0));
        facade()->NotifyAll();
        // No event loop runs in the test, so the events posted for the facade are delivered here;
        // the signal is checked right after.
        QCoreApplication::sendPostedEvents(facade());
        ASSERT_FALSE(changes.isEmpty());
        EXPECT_EQ(changes.last()[0].toInt(), 'Q');
        EXPECT_EQ(notifier.getValue(), 'Q');
        // The opposite direction: a value set on the notifier must be in the memory at once,
        // without a further notification.
        notifier.setValue('Z');
        EXPECT_EQ(memory()->getValue(n.hi, 0x00, n.lo), 'Z');
    }
}

TEST_F(VoiceData, OneNativeParameterDialogIsClosedPerCall)
{
    QWidget qf;
    QWidget qd;
    data()->NP_setCurrentNativeParamsEditor("BRD480-QF", &qf);
    data()->NP_setCurrentNativeParamsEditor("BRD480-QD", &qd);
    // This entry must not count as an open dialog, or one of the next two calls would close `qd`
    // as well.
    data()->NP_setCurrentNativeParamsEditor("----------", &qd);
    EXPECT_TRUE(data()->NP_anyPluginNativeParamsDialogsOpen());
    // The first call closes `qf` and returns null. With nothing else left to close, the second
    // returns the dialog that was kept, `qd`; passing true afterwards leaves none open.
    EXPECT_EQ(data()->NP_closeAllButOneNativeParamsDialog("BRD480-QD", false, &services), nullptr);
    EXPECT_EQ(data()->NP_closeAllButOneNativeParamsDialog("BRD480-QD", false, &services), &qd);
    EXPECT_EQ(services.closed, std::vector<QWidget*>{&qf});
    EXPECT_EQ(data()->NP_closeAllButOneNativeParamsDialog("BRD480-QD", true, &services), nullptr);
    EXPECT_FALSE(data()->NP_anyPluginNativeParamsDialogsOpen());
}

} // namespace
