#include "BulkMapDouble.h"

#include "comm/CBulkPacer.h"
#include "comm/IBulkImportSource.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QList<QPair<int, int>> reports(const QSignalSpy& spy)
{
    QList<QPair<int, int>> out;
    for (const QList<QVariant>& args : spy)
        out.append({args.at(0).toInt(), args.at(1).toInt()});
    return out;
}

// Port 0 that notes the clock at every message it passes on.
class TimedPort : public devicesim::DevicePort {
public:
    TimedPort(devicesim::SimulatedDevice& device, const qint64& clock) : DevicePort(device), clock(clock) {}
    bool outputData(int length, const void* data) override
    {
        times.append(clock);
        return DevicePort::outputData(length, data);
    }
    QList<qint64> times;

private:
    const qint64& clock;
};

QByteArray addressOf(const QByteArray& dump)
{
    return dump.mid(7, 3);
}

// An engine on the map double of definitions.tpm whose edit buffer and six stored voices of bank
// 0 hold blocks 36 00 00 (its bytes given), 36 00 01, 36 00 02 and each part's 37 pp 00.
struct StoredVoiceRig {
    StoredVoiceRig()
    {
        bound.map.port = &port;
        setLayout(bytes({1, 2}));
        bound.map.templates = {0};
    }
    void setLayout(const QByteArray& first)
    {
        QList<MapBlock> voice = {{bytes({0x36, 0, 0}), first}, {bytes({0x36, 0, 1}), bytes({0x21})},
                                 {bytes({0x36, 0, 2}), bytes({0x22})}};
        for (int p = 0; p < 16; ++p)
            voice.append({bytes({0x37, p, 0}), bytes({p})});
        bound.map.blocks = voice;
        bound.map.voices = {QList<QList<MapBlock>>(6, voice)};
    }

    const QString file = QStringLiteral(VELA_COMM_FIXTURES "/definitions.tpm");
    BoundBulk bound{file};
    devicesim::SimulatedDevice device{devicesim::DeviceProfile{}};
    devicesim::DevicePort port{device};
};

} // namespace

TEST(BulkSend, MultiDumpLeavesTheDeviceHoldingOurMulti)
{
    BulkRig rig;
    ASSERT_TRUE(rig.load());
    QSignalSpy progress(&rig.bulk, &CBulk::bulkSendProgressChanged);
    QObject::connect(&rig.bulk, &CBulk::bulkSendProgressChanged, [&](int p, int) {
        if (p == 100)
            rig.map.calls << "progress 100";
    });

    rig.map.mutedPart = 3;
    ASSERT_TRUE(rig.bulk.sendMultiBulk());
    EXPECT_EQ(rig.bulk.engineState(), CBulk::SendingMulti);
    // One message per tick: the frame of 25, then each part's level once.
    int ticks = 1; // the job sends the first message itself
    while (rig.bulk.sendNext()) {
        ++ticks;
        ASSERT_EQ(rig.port.sent().size(), ticks);
    }
    EXPECT_EQ(ticks, 25 + 16);
    const QList<QByteArray> sent = rig.port.sent();
    EXPECT_EQ(addressOf(sent.first()), bytes({0x0E, 0x7F, 0x00}));
    EXPECT_EQ(addressOf(sent[24]), bytes({0x0F, 0x7F, 0x00}));
    for (int part = 0; part < 16; ++part)
        EXPECT_EQ(sent[25 + part].mid(5, 3), bytes({0x37, part, 0x0B})) << part;

    // The device holds our multi, with the muted part's level at zero.
    for (const MapBlock& b : rig.map.voices[0][0]) {
        QByteArray expectedData = b.data;
        if (b.address == bytes({0x37, 3, 0x00}))
            expectedData[11] = 0;
        EXPECT_EQ(rig.device.blockData(b.address), expectedData) << b.address.toHex().constData();
    }
    EXPECT_TRUE(rig.device.refused().isEmpty());

    // One report per message but the last, then 100 once, on the call that finds the queue empty.
    QList<QPair<int, int>> expected;
    for (int n = 1; n < 41; ++n)
        expected.append({n * 100 / 41, 0});
    expected.append({100, 0});
    EXPECT_EQ(reports(progress), expected);
    EXPECT_EQ(rig.bulk.sendProgress(), 100);
    EXPECT_EQ(rig.bulk.engineState(), CBulk::Idle);
    EXPECT_EQ(rig.map.calls, QStringList{"progress 100"});
}

TEST(BulkSend, AJobThatCannotBuildItsDumpSendsNothing)
{
    BulkRig rig;
    ASSERT_TRUE(rig.load());
    rig.map.voices[0][0].removeAt(9); // the stored multi lacks a part
    QSignalSpy progress(&rig.bulk, &CBulk::bulkSendProgressChanged);

    EXPECT_FALSE(rig.bulk.sendMultiBulk());
    EXPECT_FALSE(rig.bulk.sendNext());
    EXPECT_TRUE(rig.port.sent().isEmpty());
    EXPECT_EQ(rig.bulk.engineState(), CBulk::Idle);
    for (const auto& [percent, segment] : reports(progress))
        EXPECT_NE(percent, 100);
    EXPECT_EQ(rig.bulk.sendProgress(), 0);
    EXPECT_EQ(rig.bulk.sendVoice(4, 0), 0); // a bank that does not exist
}

TEST(BulkSend, UserBankSweepsItsHeadersAndAddresses)
{
    const QString file = QStringLiteral(VELA_COMM_FIXTURES "/definitions.tpm");
    BoundBulk bound(file);
    BulkMapDouble& map = bound.map;
    CBulk& bulk = bound.bulk;
    devicesim::SimulatedDevice device(devicesim::DeviceProfile{});
    devicesim::DevicePort port(device);
    map.port = &port;
    const QList<MapBlock> voice = {{bytes({0x36, 0, 0}), bytes({1, 2})},
                                   {bytes({0x36, 0, 1}), bytes({3})},
                                   {bytes({0x36, 0, 2}), bytes({4})},
                                   {bytes({0x37, 0, 2}), bytes({5, 6, 7})}};
    map.blocks = voice;
    map.voices = {{}, {}, {voice, voice}, {voice}};
    ASSERT_EQ(bulk.load(file), 1);
    QSignalSpy progress(&bulk, &CBulk::bulkSendProgressChanged);

    EXPECT_EQ(bulk.sendUserVoiceBulk(0), 1);
    while (bulk.sendNext()) {
    }
    QList<QByteArray> addresses;
    for (const QByteArray& m : port.sent())
        addresses.append(addressOf(m));
    // The row 36 00 00 to 37 00 02 runs the last byte first, then the first byte with the last
    // one kept at 02; the header's last byte counts the voices; the plain item has no frame.
    const QList<QByteArray> sweep = {bytes({0x36, 0, 0}), bytes({0x36, 0, 1}), bytes({0x36, 0, 2}),
                                     bytes({0x36, 0, 2}), bytes({0x37, 0, 2})};
    QList<QByteArray> expected = {bytes({0x0D, 0, 0})};
    for (int v = 0; v < 2; ++v)
        expected << bytes({0x0E, 0, v}) << sweep << bytes({0x0F, 0, v});
    expected << bytes({0x36, 0, 0});
    EXPECT_EQ(addresses, expected);
    EXPECT_EQ(reports(progress).last(), qMakePair(100, 0));
}

TEST(BulkSend, ThePacerKeepsTheIntervalBetweenMessages)
{
    BulkRig rig;
    ASSERT_TRUE(rig.load());
    TimedPort port(rig.device, rig.now);
    rig.map.port = &port;
    // The clock counts microseconds; sending takes 3 ms of it, which the deadlines absorb.
    qint64 micros = 0;
    auto clock = [&] { return micros; };
    auto sleepUntil = [&](qint64 due) {
        micros = std::max(micros, due);
        rig.now = micros / 1000;
    };
    auto sendTakingTime = [&] {
        const bool more = rig.bulk.sendNext();
        micros += 3000;
        return more;
    };
    CBulkPacer pacer(sendTakingTime, clock, sleepUntil);

    ASSERT_TRUE(rig.bulk.sendMultiBulk());
    EXPECT_EQ(pacer.run(15), 40);
    ASSERT_EQ(port.times.size(), 41);
    for (int i = 1; i < port.times.size(); ++i)
        EXPECT_EQ(port.times[i] - port.times[i - 1], 15) << i;
    EXPECT_EQ(rig.bulk.engineState(), CBulk::Idle);

    // A stall longer than an interval is followed by one message at once, then the interval again.
    ASSERT_TRUE(rig.bulk.sendMultiBulk());
    port.times.clear();
    int sent = 0;
    CBulkPacer stalling(
        [&] {
            const bool more = rig.bulk.sendNext();
            micros += ++sent == 3 ? 40000 : 0;
            return more;
        },
        clock, sleepUntil);
    stalling.run(10);
    ASSERT_GE(port.times.size(), 6);
    EXPECT_EQ(port.times[3] - port.times[2], 40);
    EXPECT_EQ(port.times[4] - port.times[3], 10);

    // Stopped from outside, the pacer sends nothing more.
    ASSERT_TRUE(rig.bulk.sendMultiBulk());
    CBulkPacer stopping([&] { return rig.bulk.sendNext(); }, clock, [&](qint64) { rig.bulk.stop(); });
    EXPECT_EQ(stopping.run(5), 0);
}

TEST(BulkSend, AMultipleTransferReportsOverTheWholeQueueAndEndsWithItsBankCount)
{
    const QString file = QStringLiteral(VELA_COMM_FIXTURES "/definitions.tpm");
    BoundBulk bound(file);
    devicesim::SimulatedDevice device(devicesim::DeviceProfile{});
    devicesim::DevicePort port(device);
    bound.map.port = &port;
    const QList<MapBlock> voice = {{bytes({0x36, 0, 0}), bytes({1, 2})}};
    bound.map.blocks = voice;
    bound.map.voices = {{voice}, {voice}, {voice, voice}, {voice}};
    ASSERT_EQ(bound.bulk.load(file), 1);
    QSignalSpy progress(&bound.bulk, &CBulk::bulkSendProgressChanged);

    bound.bulk.sendMultipleHeader();
    // Bank 0: two framed voices of one dump and one plain dump; bank 1: two framed voices.
    EXPECT_EQ(bound.bulk.sendUserVoiceBulk(0), 1 + 3 + 3 + 1);
    EXPECT_EQ(bound.bulk.sendUserVoiceBulk(1), 8 + 3 + 3);
    EXPECT_TRUE(port.sent().isEmpty()); // nothing leaves while the transfer is assembled
    bound.bulk.sendMultipleFooter();
    while (bound.bulk.sendNext()) {
    }
    ASSERT_EQ(port.sent().size(), 14); // the footer row 0 has no address
    EXPECT_EQ(addressOf(port.sent().first()), bytes({0x0D, 0, 0}));
    QList<QPair<int, int>> expected;
    for (int sent = 1; sent < 14; ++sent)
        expected.append({sent * 100 / 14, 0});
    expected.append({100, 2});
    EXPECT_EQ(reports(progress), expected);
}

namespace {

// A library file holding one voice laid out as the blocks of list 0, the second at the address
// of its duplicate.
class ImportFile : public IBulkImportSource {
public:
    QByteArray voice;
    QList<QByteArray> addresses;
    const uint8_t* getVoiceData(int bank, int v, int* listNo, int* size) override
    {
        if (bank != 0 || v != 0)
            return nullptr;
        *listNo = 0;
        *size = static_cast<int>(voice.size());
        return reinterpret_cast<const uint8_t*>(voice.constData());
    }
    bool getAdrs(int listNo, int index, QByteArray* address, int* midi) override
    {
        if (listNo != 0 || index < 0 || index >= addresses.size())
            return false;
        *address = addresses[index];
        *midi = 0;
        return true;
    }
};

} // namespace

TEST(BulkSend, AnImportedVoiceIsDumpedBlockByBlockFromTheFile)
{
    BulkRig rig;
    ASSERT_TRUE(rig.load());
    ImportFile file;
    file.addresses = {bytes({0x36, 0x00, 0x00}), bytes({0x38, 0x01, 0x00})};
    rig.map.addressCounts = {2};
    for (int i = 0; i < 16; ++i)
        file.voice.append(static_cast<char>(i));

    EXPECT_EQ(rig.bulk.sendImportVoice(&file, 0, 0), 1);
    while (rig.bulk.sendNext()) {
    }
    ASSERT_EQ(rig.port.sent().size(), 4);
    EXPECT_EQ(rig.device.blockData(bytes({0x36, 0x00, 0x00})), file.voice.left(8));
    EXPECT_EQ(rig.device.blockData(bytes({0x36, 0x01, 0x00})), file.voice.mid(8, 8));

    // A file whose voice is shorter than its blocks, or holds a byte that is no data byte on the
    // wire, sends nothing.
    const QByteArray whole = file.voice;
    for (const QByteArray& broken : {whole.chopped(1), QByteArray(whole).replace(9, 1, "\x80")}) {
        rig.port.clearSent();
        file.voice = broken;
        EXPECT_EQ(rig.bulk.sendImportVoice(&file, 0, 0), 0);
        EXPECT_FALSE(rig.bulk.sendNext());
        EXPECT_TRUE(rig.port.sent().isEmpty());
    }
}

TEST(BulkSend, AStoredVoiceSelectsTheEditBufferFirstAndEndsWithItsParameterChanges)
{
    StoredVoiceRig rig;
    ASSERT_EQ(rig.bound.bulk.load(rig.file), 1);

    EXPECT_EQ(rig.bound.bulk.sendVoice(0, 5), 1);
    while (rig.bound.bulk.sendNext()) {
    }
    const QList<QByteArray>& sent = rig.port.sent();
    ASSERT_EQ(sent.size(), 2 + 1 + 17 + 1 + 2);
    // Edit-buffer selection (mode 1: the bank's entry): the short message carries the voice.
    EXPECT_EQ(sent[0], bytes({0xC0, 0x05, 0x00}));
    EXPECT_EQ(sent[1], bytes({0xF0, 0x7D, 0x10, 0x4C, 0x00, 0x36, 0x00, 0x00, 0x01, 0x02, 0xF7}));
    EXPECT_EQ(addressOf(sent[2]), bytes({0x0E, 0x7F, 0x00}));
    EXPECT_EQ(addressOf(sent[3]), bytes({0x36, 0x00, 0x00}));
    EXPECT_EQ(addressOf(sent[19]), bytes({0x37, 0x0F, 0x00}));
    EXPECT_EQ(addressOf(sent[20]), bytes({0x0F, 0x7F, 0x00}));
    // After the footer, the parameter changes with the stored bytes.
    EXPECT_EQ(sent[21], bytes({0xF0, 0x7D, 0x10, 0x4C, 0x00, 0x36, 0x00, 0x01, 0x21, 0xF7}));
    EXPECT_EQ(sent[22], bytes({0xF0, 0x7D, 0x10, 0x4C, 0x00, 0x36, 0x00, 0x02, 0x22, 0xF7}));
}

TEST(BulkSend, AStoredVoiceDumpIsPlannedOncePerLayoutAndReadsTheVoiceAnewEachTime)
{
    StoredVoiceRig rig;
    BulkMapDouble& map = rig.bound.map;
    map.stamp = {1, 1};
    ASSERT_EQ(rig.bound.bulk.load(rig.file), 1);
    // The data bytes of the first block's dump.
    const auto firstDump = [&] {
        rig.port.clearSent();
        EXPECT_EQ(rig.bound.bulk.sendVoice(0, 5), 1);
        while (rig.bound.bulk.sendNext()) {
        }
        const QList<QByteArray>& sent = rig.port.sent();
        return sent.size() > 3 ? sent[3].mid(10, sent[3].size() - 12) : QByteArray();
    };
    EXPECT_EQ(firstDump(), bytes({1, 2}));

    // The voice's bytes are read at every dump.
    map.voices[0][5][0].data = bytes({3, 4});
    EXPECT_EQ(firstDump(), bytes({3, 4}));

    // The block sizes are the layout's: kept while its stamp holds, found anew when it changes
    // and when the engine reads its definition again.
    rig.setLayout(bytes({5, 6, 7}));
    EXPECT_EQ(firstDump(), bytes({5, 6})) << "the plan of the same layout is kept";
    map.stamp = {1, 2};
    EXPECT_EQ(firstDump(), bytes({5, 6, 7}));
    rig.setLayout(bytes({8}));
    ASSERT_EQ(rig.bound.bulk.load(rig.file), 1);
    EXPECT_EQ(firstDump(), bytes({8}));
}
