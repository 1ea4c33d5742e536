// The shipped data set as the memory-API server meets it: both maps built by the memory object
// with the shipped readers, bulk dumps between two such memories, and the texts of the voice
// lists.

#include "ShippedEditor.h"
#include "model/ByteUtils.h"
#include "model/CEditorBlk.h"
#include "utilities/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFileInfo>
#include <QList>

#include <functional>

#include <sys/stat.h>

namespace {

// One editor's memory with its device port, on the data folder beside the core library or on
// a copy of it.
struct Memory : ShippedEditor {
    using ShippedEditor::ShippedEditor;

    // Everything a dump queued, one message per pacing tick.
    QList<QByteArray> drain()
    {
        // The dump call has already sent the first message by itself; each further tick sends one
        // until bulkTimer returns false.
        while (memory.bulkTimer()) {
        }
        // Emptying the port lets the next dump or request be counted from zero.
        QList<QByteArray> out = port.sent;
        port.sent.clear();
        return out;
    }

    void receive(const QByteArray& message)
    {
        memory.receiveSysEx(reinterpret_cast<const unsigned char*>(message.constData()), int(message.size()), false);
    }
};

QByteArray addressOf(const QByteArray& dump)
{
    return dump.mid(6, 3); // F0 7D 0n 5A bh bl, then the address
}

// A header or footer message as the device sends it: a dump of no data at `address`.
QByteArray frameMark(uchar hi, uchar mid, uchar voice)
{
    // The two zeros after 5A are the byte count, as the message carries no data. The checksum
    // covers the bytes from that count onward and brings their sum to a multiple of 128: for 0E 40
    // 00 the sum is 0x4E, so the checksum is 0x32.
    QByteArray m = QByteArray::fromHex("F07D005A0000");
    m.append(char(hi)).append(char(mid)).append(char(voice));
    int sum = 0;
    for (int i = 4; i < m.size(); ++i)
        sum += uchar(m[i]);
    m.append(char((-sum) & 0x7F)).append(char(0xF7));
    return m;
}

} // namespace

TEST(ShippedMemory, ABrokenVoiceBankTableOrBoardFileIsNamedInABoxWithItsReason)
{
    // Each case damages its own copy of the data folder before the memory is built on it. The map
    // must still come up, with exactly one box that names the file and the reason.
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> breakIt;
        const char* file;
        const char* text;
    };
    // The lambda returns nothing because a failing ASSERT leaves by a plain return. That return
    // ends the lambda alone, not the test.
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    const QString multiFolder = "/TZEDITOR/CALYX-VELAZN";
    const Case cases[] = {
        {"missing", [&](const QString& f) { QFile::remove(f + multiFolder + "/parts.ini"); }, "/parts.ini",
         "The voice banks could not be read: the parts show no voice names.\n%1: it does not exist"},
        {"pipe",
         [&](const QString& f) {
             // mkfifo fails on a path that exists, so the file has to go first. Opening a pipe
             // that has no writer would normally block, so this case depends on the reader looking
             // at the file type before it opens the file.
             QFile::remove(f + multiFolder + "/parts.ini");
             ASSERT_EQ(::mkfifo(QFile::encodeName(f + multiFolder + "/parts.ini").constData(), 0600), 0);
         },
         "/parts.ini", "The voice banks could not be read: the parts show no voice names.\n%1: it is not a regular file"},
        {"broken", [&](const QString& f) { write(f + multiFolder + "/parts.ini", "[Banks]\nCategoryNum=2\n"); }, "/parts.ini",
         "The voice banks could not be read: the parts show no voice names.\n%1: it has no section [VoiceSelectType0]"},
        {"board", [&](const QString& f) { write(f + multiFolder + "/PlugIn/ZNPB9.tpm", "[PlugInBorad]\nName=Broken\n"); },
         "/PlugIn/ZNPB9.tpm", "A plug-in board file was left out.\n%1: [PlugInBorad] has no MSB"},
    };
    for (const Case& c : cases) {
        const QString folder = copyOfDataFolder(QStringLiteral("broken-") + c.name);
        c.breakIt(folder);
        // Must exist before the memory, because the boxes come up while the memory is being built.
        NS_Utilities::ScriptedPrompt prompt;
        Memory m(folder);
        ASSERT_NE(m.memory.multiMap(), nullptr) << c.name;
        ASSERT_EQ(prompt.shown().size(), 1) << c.name;
        EXPECT_EQ(prompt.shown()[0].message.text, QString::fromLatin1(c.text).arg(folder + multiFolder + c.file)) << c.name;
    }
}

TEST(ShippedMemory, BuildsBothMapsAndStartsTheSurfaceWithoutABox)
{
    NS_Utilities::ScriptedPrompt prompt;
    Memory m;
    ASSERT_NE(m.memory.multiMap(), nullptr);
    ASSERT_NE(m.memory.voiceMap(), nullptr);
    // Each box is reported with its caption and text instead of a bare count, so a failure says
    // which file or step caused it.
    for (const auto& shown : prompt.shown())
        ADD_FAILURE() << shown.message.caption.toStdString() << ": " << shown.message.text.toStdString();
}

TEST(ShippedMemory, PartsShowWhatTheirVoiceHas)
{
    Memory m;
    ASSERT_NE(m.memory.multiMap(), nullptr);
    // Selecting a kit of Drum User (7F 20) for part 3 copies the kit's voice type into the part,
    // and the element parameters then have no names.
    QString name;
    ASSERT_TRUE(m.memory.getParamName(0x4A, 2, 0x05, &name));
    EXPECT_EQ(name, "Element 2 Pan");
    // Bank MSB, bank LSB and program are the first three parameters of the part. The middle byte
    // is zero-based, so 2 is part 3.
    ASSERT_TRUE(m.memory.setValue(0x37, 2, 0x00, 0x7F, 0));
    ASSERT_TRUE(m.memory.setValue(0x37, 2, 0x01, 0x20, 0));
    ASSERT_TRUE(m.memory.setValue(0x37, 2, 0x02, 5, 0));
    EXPECT_EQ(m.memory.getValue(0x47, 2, 0x01), 1);
    // name still holds the earlier text, so this also checks that the lookup clears it. isNull is
    // stricter than isEmpty: an empty string that is not null would fail.
    m.memory.getParamName(0x4A, 2, 0x05, &name);
    EXPECT_TRUE(name.isNull());
    // The foot switch's receive switch shows while the part's filter sustain has a style, which a
    // drum bank takes away.
    bool shown = false, compare = false;
    ASSERT_TRUE(m.memory.getParamFlags(2, 4, 0x11, &shown, &compare));
    EXPECT_TRUE(shown);
    // Writing the bank MSB is enough here; bank LSB and program of this part stay as they were.
    ASSERT_TRUE(m.memory.setValue(0x37, 4, 0x00, 0x7F, 0));
    // shown is still true from the first call, so the flag has to be written, not just left alone.
    m.memory.getParamFlags(2, 4, 0x11, &shown, &compare);
    EXPECT_FALSE(shown);
}

TEST(ShippedMemory, AMultiDumpIsOneFrameOfTwentyThreeDataMessagesThatAnotherEditorTakesWhole)
{
    Memory sender, receiver;
    ASSERT_NE(sender.memory.multiMap(), nullptr);
    ASSERT_NE(receiver.memory.multiMap(), nullptr);
    ASSERT_TRUE(sender.memory.setValue(0x37, 5, 0x0D, 126, 0));
    ASSERT_TRUE(sender.memory.setValue(0x36, 0x01, 0x00, 3, 0)); // reverb Room 1
    sender.memory.multiMap()->setPartMute(7, true, false);
    // The changes above may have sent messages of their own; the counts below are to start with
    // the dump.
    sender.port.sent.clear();

    // One message per pacing tick: the frame, then each part's level once, the muted one at 0.
    sender.memory.sendMultiBulk(nullptr);
    // sendMultiBulk sends the first message itself, so after tick n the port holds n + 1 messages.
    // The whole run is 41 messages: 25 of the frame and 16 part levels.
    int ticks = 0;
    while (sender.memory.bulkTimer())
        ASSERT_EQ(sender.port.sent.size(), ++ticks + 1) << "tick " << ticks;
    QList<QByteArray> dump = sender.port.sent;
    ASSERT_EQ(dump.size(), 25 + 16);
    for (int part = 0; part < 16; ++part) {
        // The levels follow the frame in part order, as ordinary parameter changes with the value
        // in byte 7. Muting part index 7 changes what is sent for it, which is why that part is
        // compared with 0 and the others with the memory.
        const QByteArray level = dump[25 + part];
        EXPECT_EQ(level.left(4), QByteArray::fromHex("F07D105A")) << part;
        // The replace puts the part into the middle byte; part 3 gives 37 03 0D.
        EXPECT_EQ(level.mid(4, 3), QByteArray::fromHex("37000D").replace(1, 1, QByteArray(1, char(part)))) << part;
        EXPECT_EQ(uchar(level[7]), part == 7 ? 0 : sender.memory.getValue(0x37, part, 0x0D)) << part;
    }
    // The receiver gets the frame alone, so what it ends up with cannot have come from the level
    // messages.
    dump = dump.mid(0, 25);
    EXPECT_EQ(addressOf(dump.first()), QByteArray::fromHex("0E7F00"));
    EXPECT_EQ(addressOf(dump.last()), QByteArray::fromHex("0F7F00"));
    EXPECT_EQ(addressOf(dump[23]), QByteArray::fromHex("371100")) << "the second board part";

    // The editor asks in the special form, which carries the transmit interval.
    receiver.memory.requestMultiBulk(nullptr, 5);
    ASSERT_EQ(receiver.port.sent.size(), 1);
    // The address begins with 12 where the plain request has 0E, and the interval 5 follows it as
    // one more byte.
    EXPECT_EQ(receiver.port.sent[0], QByteArray::fromHex("F07D205A127F0005F7"));
    for (const QByteArray& message : dump)
        receiver.receive(message);
    EXPECT_EQ(receiver.memory.getValue(0x37, 5, 0x0D), 126);
    EXPECT_EQ(receiver.memory.getValue(0x36, 0x01, 0x00), 3);
    QString name;
    // A name is looked up as well as the value, since writing the type has to change the meaning
    // of the parameters that depend on it.
    ASSERT_TRUE(receiver.memory.getParamName(0x36, 0x01, 0x02, &name));
    EXPECT_EQ(name, "Reverb Time") << "the received type redefines its parameters";
}

TEST(ShippedMemory, AUserBankTravelsVoiceByVoice)
{
    Memory sender, receiver;
    ASSERT_NE(sender.memory.voiceMap(), nullptr);
    sender.memory.setVoiceName(0, 7, "Bass");
    sender.memory.sendUserVoiceBulk(0, nullptr);
    const QList<QByteArray> dump = sender.drain();
    // A session frame around 128 voices of header, 8 block messages and footer.
    ASSERT_EQ(dump.size(), 2 + 128 * 10);
    EXPECT_EQ(addressOf(dump.first()), QByteArray::fromHex("0E7000"));
    EXPECT_EQ(addressOf(dump[1]), QByteArray::fromHex("0E0000"));
    EXPECT_EQ(addressOf(dump[10]), QByteArray::fromHex("0F0000"));

    // The receiver asks for one voice at a time and gets that voice's frame.
    receiver.memory.requestUserVoiceBulk(0, nullptr, 5);
    for (int voice = 0; voice < 128; ++voice) {
        ASSERT_EQ(receiver.port.sent.size(), 1) << "voice " << voice;
        EXPECT_EQ(receiver.port.sent[0].mid(4, 3), QByteArray::fromHex("1200") + char(voice));
        receiver.port.sent.clear();
        for (int k = 0; k < 10; ++k)
            receiver.receive(dump[1 + 10 * voice + k]);
    }
    // The footer of voice 127 must not bring about another request.
    EXPECT_TRUE(receiver.port.sent.isEmpty());
    QString text;
    ASSERT_TRUE(receiver.memory.voiceName(0, 7, &text));
    // The list text counts voices from one, so index 7 shows as 008; the two dashes are the
    // category text.
    EXPECT_EQ(text, "008 -- Bass ");
}

TEST(ShippedMemory, VoiceListsNameBanksAndVoices)
{
    Memory m;
    ASSERT_NE(m.memory.voiceMap(), nullptr);
    QString name;
    int type = 0, msb = 0, lsb = 0, index = 0;
    // The first argument is a place in the displayed list. The index that comes back is the bank's
    // number in the voice memory, and it is this one that voiceNameCategory takes.
    ASSERT_TRUE(m.memory.nthDisplayBank(0, &name, &type, &msb, &lsb, &index));
    EXPECT_EQ(name, "PRE1") << "a library bank is listed by its short name";
    EXPECT_EQ(msb, 0x3F);
    QString voice, category;
    ASSERT_TRUE(m.memory.voiceNameCategory(index, 0, &voice, &category));
    EXPECT_EQ(voice, "Init Voice");
    EXPECT_EQ(category, "--");
    QString shortName;
    ASSERT_TRUE(m.memory.shortBankName(0x7F, 32, &shortName));
    EXPECT_EQ(shortName, "DRUS");
}

TEST(ShippedMemory, TheCurrentVoiceLandsInTheMultiMapsEditBufferOfItsKind)
{
    Memory sender, receiver;
    ASSERT_NE(sender.memory.voiceMap(), nullptr);
    ASSERT_NE(receiver.memory.multiMap(), nullptr);
    sender.memory.setVoiceName(3, 2, "Big Kit");
    // Bank 3 makes the edit buffer hold a drum kit, so the dump has the drum form of 79 blocks,
    // not the 8 of a normal voice.
    ASSERT_TRUE(sender.memory.loadToEditBuffer(3, 2)); // a drum kit of Drum User
    ASSERT_TRUE(sender.memory.monitorEditBuffVoice(nullptr, 3));
    const QList<QByteArray> dump = sender.drain();
    // The drum edit buffer: header 0E 2F 00, 79 block messages, footer 0F 2F 00.
    ASSERT_EQ(dump.size(), 81);
    EXPECT_EQ(addressOf(dump.first()), QByteArray::fromHex("0E2F00"));
    EXPECT_EQ(addressOf(dump.last()), QByteArray::fromHex("0F2F00"));

    receiver.memory.requestCurrentVoiceBulk(nullptr, -1);
    // One call puts out three requests. A single drum frame is the whole answer here, and it still
    // has to be accepted.
    ASSERT_EQ(receiver.port.sent.size(), 3);
    for (const QByteArray& message : dump)
        receiver.receive(message);
    QString name;
    // Read character by character from the multi map's drum edit buffer at 40 00; the 7 is the
    // length of "Big Kit".
    for (int i = 0; i < 7; ++i)
        name.append(QChar(receiver.memory.getValue(0x40, 0x00, i)));
    EXPECT_EQ(name, "Big Kit");
}

namespace {

// Points the user's data folder somewhere else for one test.
class UserDataFolder {
public:
    // The old value is saved in the initializer, before the body overwrites it. Objects in one
    // scope are destroyed in reverse order, so nested folders are put back step by step. A
    // variable that was unset comes back empty, which the XDG rules treat alike.
    explicit UserDataFolder(const QString& path) : m_old(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", QFile::encodeName(path)); }
    ~UserDataFolder() { qputenv("XDG_DATA_HOME", m_old); }
    // A copy would restore the variable a second time, possibly while the first object is still in
    // use.
    UserDataFolder(const UserDataFolder&) = delete;
    UserDataFolder& operator=(const UserDataFolder&) = delete;

private:
    QByteArray m_old;
};

} // namespace

TEST(ShippedMemory, PresetsAreSavedForTheUserAndTheInstalledFileIsTheFallback)
{
    const QString user = testsupport::freshFolder("user-data");
    const UserDataFolder data(user);
    const QString folder = copyOfDataFolder("presets-fallback");
    QString installed;
    {
        // The scope ends this memory before the next one is built, so what the second finds can
        // only have come from the file.
        Memory m(folder);
        ASSERT_NE(m.memory.voiceMap(), nullptr);
        EXPECT_FALSE(m.memory.voiceMap()->presetVoicesStored()) << "neither file exists";
        installed = m.memory.voiceMap()->installedPresetsPath();
        ASSERT_TRUE(m.memory.voiceMap()->savePresets(installed));
    }
    // An unreadable file gives an empty array, which the ASSERT below catches, so the later
    // comparison cannot succeed with two empty results.
    const QByteArray before = [&] {
        QFile file(installed);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());

    Memory m(folder);
    CPrmCtrl* voices = m.memory.voiceMap();
    ASSERT_NE(voices, nullptr);
    EXPECT_TRUE(voices->presetVoicesStored()) << "the installed file is read when the user has none";
    EXPECT_EQ(voices->presetsPath(), user + "/TZEDITOR/CALYX-VELAZN/CALYX-VELAPRESETS");
    // Without a path the presets go to the user's folder, although they were read from the
    // installed file.
    ASSERT_TRUE(voices->savePresets());
    EXPECT_TRUE(QFileInfo::exists(voices->presetsPath()));
    QFile file(installed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before) << "the installation is not written";

    // A user data folder that cannot be made: the save fails and says where and why.
    QFile blocker(user + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // voices was built with the earlier folder and is expected to fail now, so the path has to be
    // worked out at the time of the save.
    const UserDataFolder unusable(user + "/blocked");
    NS_Utilities::ScriptedPrompt prompt;
    EXPECT_FALSE(voices->savePresets());
    ASSERT_EQ(prompt.shown().size(), 1);
    // Just the start is compared, as the reason at the end is left open.
    EXPECT_TRUE(prompt.shown()[0].message.text.startsWith("The preset voices could not be saved.\n" + voices->presetsPath() + ": "))
        << prompt.shown()[0].message.text.toStdString();
}

TEST(ShippedMemory, ThePresetVoicesArriveBankByBankAndAreStored)
{
    // Voices as a device would send them: the data of user voices under the preset banks'
    // headers (0E 40-45 Normal Preset 1-6, 46 GM, 47 Drum Preset).
    Memory source;
    ASSERT_NE(source.memory.voiceMap(), nullptr);
    source.memory.setVoiceName(0, 7, "Bass");
    source.memory.setVoiceName(0, 127, "Zither"); // the last voice of every normal preset bank
    source.memory.sendUserVoiceBulk(0, nullptr);
    const QList<QByteArray> normal = source.drain();
    source.memory.sendUserVoiceBulk(3, nullptr);
    const QList<QByteArray> drums = source.drain();
    ASSERT_EQ(normal.size(), 2 + 128 * 10);
    ASSERT_EQ(drums.size(), 2 + 32 * 81);
    // Cuts one voice out of a recorded dump and gives it the header and footer of the preset bank;
    // the data messages in between are used unchanged. There are 64 drum presets but 32 recorded
    // kits, so kits repeat: voice 40 uses kit 8, which starts at 1 + 81 * 8 = 649. The GM bank is
    // served from the normal voices.
    const auto frame = [&](uchar mid, int voice) {
        const bool drum = mid == 0x47;
        const int length = drum ? 81 : 10;
        const QList<QByteArray>& dump = drum ? drums : normal;
        QList<QByteArray> out = dump.mid(1 + length * (drum ? voice % 32 : voice), length);
        out.first() = frameMark(0x0E, mid, uchar(voice));
        out.last() = frameMark(0x0F, mid, uchar(voice));
        return out;
    };

    const UserDataFolder data(testsupport::freshFolder("shipped-presets-user"));
    // Built after the user folder is redirected, so that it finds no stored presets and saves its
    // own into the fresh folder.
    Memory receiver(copyOfDataFolder("shipped-presets"));
    CPrmCtrl* voices = receiver.memory.voiceMap();
    ASSERT_NE(voices, nullptr);
    EXPECT_FALSE(voices->presetVoicesStored());
    receiver.memory.requestPresetVoiceBulk(nullptr, -1);
    int requests = 0;
    // A completed frame brings out the next request, so the loop runs until a frame is answered by
    // silence. Taking the request off first leaves the port empty, and the ASSERT after it shows
    // that no second one was waiting.
    while (!receiver.port.sent.isEmpty()) {
        const QByteArray request = receiver.port.sent.takeFirst();
        ASSERT_TRUE(receiver.port.sent.isEmpty());
        ++requests;
        const uchar mid = uchar(request[5]), voice = uchar(request[6]);
        ASSERT_EQ(uchar(request[4]), 0x0E) << requests;
        for (const QByteArray& message : frame(mid, voice))
            receiver.receive(message);
    }
    // Six normal banks of 128, GM with 128 and 64 drum kits: 960 requests.
    EXPECT_EQ(requests, 6 * 128 + 128 + 64);
    EXPECT_TRUE(voices->presetVoicesStored());
    // Per bank: index, voice size and count, then per voice its length and bytes.
    EXPECT_EQ(QFileInfo(voices->presetsPath()).size(), 7 * (9 + 128 * (4 + 952)) + (9 + 64 * (4 + 4138)));
    QString text;
    // Bank 6 of the voice memory is the first preset bank, after the user banks that start at 0.
    ASSERT_TRUE(receiver.memory.voiceName(6, 7, &text));
    EXPECT_EQ(text, "008 -- Bass ") << "voice 8 of Normal Preset 1";
    // No preset bank is numbered among the edit-buffer banks: the edit buffer kept its voice.
    const uchar name[3] = {0x30, 0x00, 0x00};
    uchar first = 0;
    // The buffer should still hold the first letter of "Init Voice". Had a normal preset bank been
    // loaded into it, its last voice "Zither" would have left a Z.
    ASSERT_EQ(voices->copyParamData(0, name, &first), 1);
    EXPECT_EQ(first, 'I');
}

namespace {

// Every parameter address of a map's block model, element 0 of each block, once.
QList<QByteArray> parameterAddresses(CPrmCtrl& map)
{
    QList<QByteArray> out;
    CEditorBlk* blocks = map.blocks();
    for (int b = 0; b < blocks->getBlockCount(); ++b) {
        const BLK* blk = blocks->getBlock(b);
        // The condition covers a block that comes back null, which is then skipped.
        for (int p = 0; blk && p < blk->prmCount; ++p) {
            const std::vector<uchar>& adrs = blk->prms[p].adrs;
            const QByteArray address(reinterpret_cast<const char*>(adrs.data()), qsizetype(adrs.size()));
            // Blocks can share addresses, so repeats are dropped. Other lengths are left out
            // because the tests read exactly three bytes of an address.
            if (address.size() == 3 && !out.contains(address))
                out.append(address);
        }
    }
    return out;
}

// The editor value of a parameter as it is stored now.
quint32 storedValue(CPrmCtrl& map, const uchar* address, int size)
{
    uchar* stored = nullptr;
    uchar storedSize = 0;
    uchar bytes[255] = {};
    // An unknown parameter or one of another size gives a value with all bits set, which stands
    // out in the comparisons of the test below.
    if (!map.getParamDataPtr(0, address, &stored, &storedSize) || storedSize != size)
        return 0xFFFFFFFFu;
    // toEditorValue converts in place, so it works on a copy; run on the stored bytes it would
    // change the parameter itself. The size is a uchar, so 255 bytes are enough.
    std::memcpy(bytes, stored, storedSize);
    map.toEditorValue(0, address, bytes);
    return bytesToValue(bytes, size);
}

} // namespace

TEST(ShippedMemory, EveryParameterOfBothMapsTakesAValueInItsRangeAndReadsItBack)
{
    Memory m;
    ASSERT_NE(m.memory.multiMap(), nullptr);
    for (CPrmCtrl* map : {m.memory.multiMap(), m.memory.voiceMap()}) {
        const bool multi = map == m.memory.multiMap();
        const QList<QByteArray> addresses = parameterAddresses(*map);
        ASSERT_FALSE(addresses.isEmpty());
        for (const QByteArray& address : addresses) {
            const auto* at = reinterpret_cast<const uchar*>(address.constData());
            const std::string where = (multi ? "multi " : "voice ") + address.toHex().toStdString();
            PRM_INFO info;
            ASSERT_TRUE(map->getParamInfo(0, at, &info)) << where;
            uchar bytes[255] = {};
            ASSERT_TRUE(map->getMinValue(0, at, bytes)) << where;
            const quint32 minimum = bytesToValue(bytes, info.size);
            ASSERT_TRUE(map->getMaxValue(0, at, bytes)) << where;
            const quint32 maximum = bytesToValue(bytes, info.size);
            ASSERT_LE(minimum, maximum) << where;
            // Takes the maximum, or the minimum if the maximum is already stored, so that the
            // write changes something wherever the range has more than one value.
            const quint32 value = storedValue(*map, at, info.size) == maximum ? minimum : maximum;

            // Emptied for each parameter, so that first() below is the message of this write.
            // Further messages after it are not examined.
            m.port.sent.clear();
            ASSERT_NE(map->writeValue(at, int(value), 0), CPrmCtrl::WriteResult::NotWritten) << where;
            EXPECT_EQ(storedValue(*map, at, info.size), value) << where;
            if (multi)
                EXPECT_EQ(quint32(m.memory.getValue(at[0], at[1], at[2])), value) << where;
            // The parameter change carries the address and then the stored device bytes.
            uchar* stored = nullptr;
            uchar size = 0;
            ASSERT_TRUE(map->getParamDataPtr(0, at, &stored, &size)) << where;
            const QByteArray device(reinterpret_cast<const char*>(stored), size);
            ASSERT_FALSE(m.port.sent.isEmpty()) << where;
            const QByteArray& change = m.port.sent.first();
            EXPECT_EQ(change.mid(4, 3), address) << where;
            EXPECT_EQ(change.mid(7, size), device) << where;
            // Four bytes up to the model byte and three of address make 7, then come the data and
            // the closing F7. A parameter change has no checksum.
            EXPECT_EQ(change.size(), 7 + size + 1) << where;
        }
    }
}

TEST(ShippedMemory, ThePartDetuneTravelsAsTwoNibbles)
{
    Memory m;
    ASSERT_NE(m.memory.multiMap(), nullptr);
    EXPECT_EQ(m.memory.getValue(0x37, 3, 0x10), 128);
    EXPECT_EQ(m.memory.getMaxValue(0x37, 3, 0x10), 255);
    m.port.sent.clear();
    ASSERT_TRUE(m.memory.setValue(0x37, 3, 0x10, 200, 0));
    EXPECT_EQ(m.memory.getValue(0x37, 3, 0x10), 200);
    ASSERT_EQ(m.port.sent.size(), 1);
    // 200 is 0xC8 and goes out as 0C 08, which keeps both data bytes below 0x80 as MIDI requires.
    EXPECT_EQ(m.port.sent[0], QByteArray::fromHex("F07D105A3703100C08F7"));
    QString text;
    ASSERT_TRUE(m.memory.getValueText(0x37, 3, 0x10, &text, 200));
    // 128 is the centre and one step is a tenth: (200 - 128) / 10 = 7.2.
    EXPECT_EQ(text, "+7.2");
}
