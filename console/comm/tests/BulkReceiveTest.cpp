/*
 * Runs the engine's receiving side against a simulated device and against messages built by hand.
 * A request leaves through the map's port, the device queues its replies, and pump() hands them to
 * the engine, which stores into the map double and signals progress or an error. Nothing arrives
 * before the pump, so a test can look at the state between request and reply. With the fault set
 * to Silence the device stays out of the way, and deliver() feeds the engine single messages
 * instead. Time stands still unless a test moves the rig's clock.
 */
#include "BulkMapDouble.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

using Fault = devicesim::SimulatedDevice::Fault;

namespace {

// Flattens a spy on a signal with one int into the list of its values, in the order they were
// emitted.
QList<int> values(const QSignalSpy& spy)
{
    QList<int> out;
    for (const QList<QVariant>& args : spy)
        out.append(args.at(0).toInt());
    return out;
}

void deliver(CBulk& bulk, const QByteArray& m)
{
    // An exact copy, so that a read past the message is caught.
    const std::vector<uint8_t> exact(m.begin(), m.end());
    bulk.receive(exact.data(), static_cast<int>(exact.size()));
}

// Builds a complete dump: the template, with the data length in its last two bytes, then address,
// data, checksum and F7. The checksum covers everything from the length bytes on and brings the
// low seven bits of the sum to zero. For address 0E 7F 00 without data the sum is 8D and the
// checksum 73, which together make 100 hex.
QByteArray dump(const QByteArray& address, const QByteArray& data)
{
    QByteArray m = bytes({0xF0, 0x7D, 0x10, 0x4C, 0x02, static_cast<int>(data.size() >> 8), static_cast<int>(data.size() & 0xFF)})
        + address + data;
    unsigned sum = 0;
    for (qsizetype i = 5; i < m.size(); ++i)
        sum += static_cast<uint8_t>(m[i]);
    return m + bytes({static_cast<int>((0u - sum) & 0x7F), 0xF7});
}

} // namespace

TEST(BulkReceive, MultiRequestFillsEveryBlockWithTheDevicesMemory)
{
    BulkRig rig;
    ASSERT_TRUE(rig.load());
    QSignalSpy errors(&rig.bulk, &CBulk::bulkRcvErrorOccurred);
    QSignalSpy dumps(&rig.bulk, &CBulk::bulkRecieved);
    // Progress goes into the same list as the map's calls, so that the comparison at the end can
    // check the order between the two.
    QObject::connect(&rig.bulk, &CBulk::bulkRcvProgressChanged,
                     [&](int p) { rig.map.calls << QStringLiteral("progress %1").arg(p); });

    rig.bulk.requestMultiBulk(-1);
    // A single request, by the multi's header address, asks for the whole multi, and it is out
    // before any reply is pumped.
    EXPECT_EQ(rig.device.requests(), QList<QByteArray>{bytes({0x0E, 0x7F, 0x00})});
    EXPECT_EQ(rig.bulk.engineState(), CBulk::ReceivingMulti);
    rig.device.pump();

    const QList<devicesim::Frame> memory = rig.device.memory();
    for (const devicesim::Block& b : memory[0].blocks) {
        // False when the list has no block at this address, so a missing block fails like a
        // differing one. The device is filled from seed 11 and the map from seed 50, so the data
        // can't match before the transfer.
        const auto same = [&](const QList<MapBlock>& list) {
            for (const MapBlock& m : list)
                if (m.address == b.address)
                    return m.data == b.data;
            return false;
        };
        EXPECT_TRUE(same(rig.map.blocks)) << b.address.toHex().constData();
        EXPECT_TRUE(same(rig.map.voices[0][0])) << b.address.toHex().constData();
    }
    // The header, 23 data blocks (7 common and 16 parts) and the footer make 25 dumps.
    EXPECT_EQ(dumps.size(), 25);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(rig.bulk.engineState(), CBulk::Idle);
    // The edit buffer and everything that follows it are refreshed before the end is reported.
    EXPECT_EQ(rig.map.calls, QStringList({"load 0 0", "copy", "links", "remote 15", "mutesolo", "progress 100"}));
}

TEST(BulkReceive, EachDeviceFaultReportsItsErrorAndStoresNothing)
{
    struct Case {
        Fault fault;
        int error;
    };
    const Case cases[] = {
        {Fault::BadChecksum, CBulk::ChecksumError},
        {Fault::WrongByteCount, CBulk::ByteCountError},
        {Fault::ShortDump, CBulk::ByteCountError},
        {Fault::MissingDataMessage, CBulk::NumberError},
    };
    for (const Case& c : cases) {
        // A new rig for each fault, so that no state of an earlier broken transfer can carry over.
        BulkRig rig;
        ASSERT_TRUE(rig.load());
        QSignalSpy errors(&rig.bulk, &CBulk::bulkRcvErrorOccurred);
        QSignalSpy progress(&rig.bulk, &CBulk::bulkRcvProgressChanged);
        const QList<MapBlock> blocksBefore = rig.map.blocks;
        const QList<MapBlock> voiceBefore = rig.map.voices[0][0];

        rig.device.setFault(c.fault, 5);
        rig.bulk.requestMultiBulk(-1);
        rig.device.pump();

        EXPECT_EQ(values(errors), QList<int>{c.error}) << static_cast<int>(c.fault);
        EXPECT_FALSE(values(progress).contains(100)) << static_cast<int>(c.fault);
        // An error does not bring the engine back to Idle: it stays in the receiving state until
        // it is stopped or gets a new request.
        EXPECT_EQ(rig.bulk.engineState(), CBulk::ReceivingMulti);
        for (int i = 0; i < blocksBefore.size(); ++i)
            EXPECT_EQ(rig.map.blocks[i].data, blocksBefore[i].data) << static_cast<int>(c.fault);
        for (int i = 0; i < voiceBefore.size(); ++i)
            EXPECT_EQ(rig.map.voices[0][0][i].data, voiceBefore[i].data) << static_cast<int>(c.fault);

        // Later dumps of the broken transfer are ignored; a new request starts afresh.
        QSignalSpy dumps(&rig.bulk, &CBulk::bulkRecieved);
        // This dump has a correct length and checksum and names a block the map has, so only the
        // broken transfer can be the reason why it is ignored.
        deliver(rig.bulk, dump(bytes({0x36, 0x00, 0x00}), QByteArray(8, '\x01')));
        EXPECT_TRUE(dumps.isEmpty());
        rig.device.setFault(Fault::None);
        rig.bulk.requestMultiBulk(-1);
        rig.device.pump();
        // The spy has been running since before the fault, so only the last value belongs to the
        // second request. value() gives 0 for an index outside the list, so a transfer without
        // progress fails here and does not read past the list.
        EXPECT_EQ(values(progress).value(progress.size() - 1), 100) << static_cast<int>(c.fault);
        EXPECT_EQ(rig.map.blocks[0].data, rig.device.blockData(bytes({0x36, 0x00, 0x00})));
    }
}

TEST(BulkReceive, SilenceLeavesTheTransferWaiting)
{
    BulkRig rig;
    ASSERT_TRUE(rig.load());
    QSignalSpy progress(&rig.bulk, &CBulk::bulkRcvProgressChanged);
    QSignalSpy errors(&rig.bulk, &CBulk::bulkRcvErrorOccurred);
    rig.device.setFault(Fault::Silence);
    rig.bulk.requestMultiBulk(-1);
    EXPECT_EQ(rig.device.pump(), 0);
    EXPECT_EQ(rig.bulk.engineState(), CBulk::ReceivingMulti);
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
    // With no reply the engine neither finishes nor reports an error here; stop() is what returns
    // it to Idle.
    rig.bulk.stop();
    EXPECT_EQ(rig.bulk.engineState(), CBulk::Idle);
}

TEST(BulkReceive, RangeRequestAsksOneAddressPerReplyAndReportsWhatItSent)
{
    BulkRig rig;
    ASSERT_TRUE(rig.load());
    // The rig's map has no 40 mm ll blocks of its own. All eight are added zeroed, though the
    // request covers only six addresses, and the device's data differ from zero in each.
    for (int mid = 0; mid < 2; ++mid)
        for (int low = 0; low < 4; ++low)
            rig.map.blocks.append({bytes({0x40, mid, low}), bytes({0, 0})});
    QSignalSpy progress(&rig.bulk, &CBulk::bulkRcvProgressChanged);

    rig.bulk.requestUserVoiceBulk(1, -1);
    EXPECT_EQ(rig.bulk.requestTotal(), 6);
    // One request out, one reply back, then the next request; the clock moves past the
    // progress interval before every reply but the third.
    for (int reply = 1; reply <= 6; ++reply) {
        // The request for the next address is sent while the previous reply is being received, so
        // before reply n there have been n requests and one reply is waiting.
        EXPECT_EQ(rig.device.requests().size(), reply);
        EXPECT_EQ(rig.device.pendingReplies(), 1u);
        if (reply != 3)
            rig.now += 501;
        EXPECT_EQ(rig.device.pump(1), 1);
    }
    EXPECT_EQ(rig.device.requests(),
              QList<QByteArray>({bytes({0x40, 0, 0}), bytes({0x40, 0, 1}), bytes({0x40, 0, 2}), bytes({0x40, 0, 3}),
                                 bytes({0x40, 0, 0}), bytes({0x40, 1, 0})}));
    // Progress is the share of six replies, rounded down: 16, 33, then 66 and 83. The third
    // reply's 50 is missing because the clock did not move before it. The sixth reply gives 99,
    // and 100 follows only as the report of the end.
    EXPECT_EQ(values(progress), QList<int>({16, 33, 66, 83, 99, 100}));
    EXPECT_EQ(rig.bulk.engineState(), CBulk::Idle);
    for (const MapBlock& b : rig.map.blocks) {
        // Picks the addresses that were asked for: 40 00 00 to 40 00 03 and 40 01 00. The three
        // others of the second group were never requested.
        if (b.address[0] == 0x40 && (b.address[1] == 0 || b.address[2] == 0)) {
            EXPECT_EQ(b.data, rig.device.blockData(b.address)) << b.address.toHex().constData();
        }
    }
}

TEST(BulkReceive, AShortUnframedDumpIsRefused)
{
    BulkRig rig;
    ASSERT_TRUE(rig.load());
    rig.map.blocks.append({bytes({0x40, 0, 0}), bytes({0, 0})});
    QSignalSpy errors(&rig.bulk, &CBulk::bulkRcvErrorOccurred);
    rig.device.setFault(Fault::ShortDump, 0);
    rig.bulk.requestUserVoiceBulk(1, -1);
    rig.device.pump();
    EXPECT_EQ(values(errors), QList<int>{CBulk::ByteCountError});
    // The block added above is still zeroed, so nothing of the short dump was stored.
    EXPECT_EQ(rig.map.blocks.last().data, bytes({0, 0}));
}

TEST(BulkReceive, SpecialRequestFormCarriesTheExtraValue)
{
    struct Case {
        int extra;
        QByteArray request;
    };
    // With -1 the request carries the plain address. Any other value here changes the first
    // address byte from 0E to 12 and adds the value before F7. The value is limited, not masked:
    // 200 goes out as 7F, while masking C8 to seven bits would give 48.
    const Case cases[] = {
        {-1, bytes({0xF0, 0x7D, 0x10, 0x4C, 0x01, 0x0E, 0x7F, 0x00, 0xF7})},
        {5, bytes({0xF0, 0x7D, 0x10, 0x4C, 0x01, 0x12, 0x7F, 0x00, 0x05, 0xF7})},
        {200, bytes({0xF0, 0x7D, 0x10, 0x4C, 0x01, 0x12, 0x7F, 0x00, 0x7F, 0xF7})}, // kept a data byte
    };
    for (const Case& c : cases) {
        BulkRig rig;
        ASSERT_TRUE(rig.load());
        QSignalSpy progress(&rig.bulk, &CBulk::bulkRcvProgressChanged);
        rig.bulk.requestMultiBulk(c.extra);
        ASSERT_FALSE(rig.port.sent().isEmpty());
        EXPECT_EQ(rig.port.sent()[0], c.request) << c.extra;
        rig.device.pump();
        EXPECT_EQ(values(progress), QList<int>{100}) << c.extra;
    }
    // requestExtra is static and outlives the rigs, so it is put back to -1 for the tests that run
    // after this one.
    CBulk::requestExtra = -1;
}

TEST(BulkReceive, IdentityReplyIsRecognisedInEveryState)
{
    struct Case {
        const char* what;
        int device;
        int revision;
        int length;
        bool recognised;
    };
    // A full reply is 15 bytes long, so a length of 14 cuts off just the closing F7. The device
    // number is set to 3 below, which makes 03 and 7F the accepted device bytes.
    const Case cases[] = {
        {"our device number", 0x03, 0x7F, 15, true},
        {"any device", 0x7F, 0x7F, 15, true},
        {"another device", 0x04, 0x7F, 15, false},
        {"another revision", 0x03, 0x7E, 15, false},
        {"cut short", 0x03, 0x7F, 14, false},
    };
    for (const Case& c : cases) {
        // Each reply is tried on an idle engine and in the middle of a multi transfer, as it must
        // be recognised in both.
        for (bool receiving : {false, true}) {
            BulkRig rig;
            ASSERT_TRUE(rig.load());
            rig.map.settings.deviceNumber = 3;
            if (receiving)
                rig.bulk.requestMultiBulk(-1);
            QSignalSpy spy(&rig.bulk, &CBulk::identityReplyRecieved);
            QByteArray reply = bytes({0xF0, 0x7E, c.device, 0x06, 0x02, kMakerId, kFamilyCode[0], kFamilyCode[1],
                                      kMemberCode[0], kMemberCode[1], 0x00, 0x00, 0x00, c.revision, 0xF7});
            deliver(rig.bulk, reply.left(c.length));
            EXPECT_EQ(spy.size(), c.recognised ? 1 : 0) << c.what;
        }
    }
}

// The engine and the simulated device judge a dump's device byte by the same rule: 7F, or the
// device number under the template's high four bits.
struct DeviceByteCase {
    const char* what;
    int deviceByte;
    bool taken;
};
// With device number 3 and the template's 10, the byte of our own device is 13. 1F has the right
// high half, but its low half is not 3.
const DeviceByteCase kDeviceBytes[] = {
    {"our device number", 0x13, true},
    {"any device", 0x7F, true},
    {"another device", 0x14, false},
    {"a low nibble F is no device number", 0x1F, false},
    {"another high nibble", 0x03, false},
};

TEST(BulkReceive, ADumpIsTakenForOurDeviceNumberOrAnyDevice)
{
    for (const DeviceByteCase& c : kDeviceBytes) {
        BulkRig rig;
        ASSERT_TRUE(rig.load());
        rig.map.settings.deviceNumber = 3;
        // The request only puts the engine into its receiving state; the silent device leaves the
        // message below as the only one it gets.
        rig.device.setFault(Fault::Silence);
        rig.bulk.requestMultiBulk(-1);
        QSignalSpy errors(&rig.bulk, &CBulk::bulkRcvErrorOccurred);
        // The template alone: a dump that is taken fails its checksum.
        deliver(rig.bulk, bytes({0xF0, 0x7D, c.deviceByte, 0x4C, 0x02, 0x00, 0x00}));
        EXPECT_EQ(values(errors), c.taken ? QList<int>{CBulk::ChecksumError} : QList<int>{}) << c.what;
    }
}

TEST(BulkReceive, TheSimulatedDeviceTakesTheDumpsTheEngineTakes)
{
    for (const DeviceByteCase& c : kDeviceBytes) {
        devicesim::DeviceProfile profile = multiDevice(multiBlocks(11));
        profile.deviceNumber = 3;
        devicesim::SimulatedDevice device(profile);
        QByteArray m = dump(bytes({0x36, 0x00, 0x00}), QByteArray(8, '\x05'));
        // The device byte stands before the part the checksum covers, so changing it leaves the
        // dump valid. The block starts as 11 to 18 from seed 11, so eight bytes of 05 show that
        // the dump was taken.
        m[2] = char(c.deviceByte);
        device.receive(reinterpret_cast<const uint8_t*>(m.constData()), size_t(m.size()));
        EXPECT_EQ(device.blockData(bytes({0x36, 0x00, 0x00})) == QByteArray(8, '\x05'), c.taken) << c.what;
    }
}

TEST(BulkReceive, MalformedDumpsAreRefusedWithoutReadingPastThem)
{
    struct Case {
        const char* what;
        QByteArray message;
        int error; // 0: not taken for a dump at all
    };
    QByteArray noEnd = dump(bytes({0x0E, 0x7F, 0x00}), {});
    noEnd[noEnd.size() - 1] = 0x00;
    // The messages expected to fail on their count have a correct checksum, so that the count is
    // what refuses them. In the third row 0E + 72 makes 80 hex, and in the fifth 05 + 0E + 7F + 00
    // + 6E makes 100 hex; the low seven bits are zero in both. A message without F7 is reported as
    // a checksum error.
    const Case cases[] = {
        {"shorter than the template", bytes({0xF0, 0x7D, 0x10, 0x4C, 0x02}), 0},
        {"the template alone", bytes({0xF0, 0x7D, 0x10, 0x4C, 0x02, 0x00, 0x00}), CBulk::ChecksumError},
        {"no room for the address", bytes({0xF0, 0x7D, 0x10, 0x4C, 0x02, 0x00, 0x00, 0x0E, 0x72, 0xF7}), CBulk::ByteCountError},
        {"no F7 at its end", noEnd, CBulk::ChecksumError},
        {"a count past its end", bytes({0xF0, 0x7D, 0x10, 0x4C, 0x02, 0x00, 0x05, 0x0E, 0x7F, 0x00, 0x6E, 0xF7}),
         CBulk::ByteCountError},
        {"another kind of message", bytes({0xF0, 0x7D, 0x10, 0x4C, 0x01, 0xF7}), 0},
    };
    for (const Case& c : cases) {
        BulkRig rig;
        ASSERT_TRUE(rig.load());
        rig.device.setFault(Fault::Silence);
        rig.bulk.requestMultiBulk(-1);
        QSignalSpy errors(&rig.bulk, &CBulk::bulkRcvErrorOccurred);
        const QList<MapBlock> before = rig.map.blocks;
        deliver(rig.bulk, c.message);
        EXPECT_EQ(values(errors), c.error ? QList<int>{c.error} : QList<int>{}) << c.what;
        for (int i = 0; i < before.size(); ++i)
            EXPECT_EQ(rig.map.blocks[i].data, before[i].data) << c.what;
    }
}

TEST(BulkReceive, CurrentVoiceTakesTheFirstEditBufferThatAnswers)
{
    struct Case {
        QList<int> answering; // the edit buffers the device has
        int type;             // the voice type the engine records
    };
    const Case cases[] = {{{0x0F, 0x1F, 0x2F}, 0}, {{0x1F}, 2}, {{0x2F, 0x1F}, 2}, {{0x2F}, 1}};
    for (const Case& c : cases) {
        BulkRig rig;
        ASSERT_TRUE(rig.load());
        devicesim::DeviceProfile profile = multiDevice(multiBlocks(11));
        // Removes the edit buffers this case leaves out. The multi stays because its header has 7F
        // in the middle, and the range frames stay because their header is empty. The size is
        // tested first, so that the empty headers are not indexed.
        profile.frames.removeIf([&](const devicesim::Frame& f) {
            return f.header.size() == 3 && f.header[0] == 0x0E && f.header[1] != 0x7F && !c.answering.contains(f.header[1]);
        });
        devicesim::SimulatedDevice device(profile);
        devicesim::DevicePort port(device);
        // The rig's own port leads to the full device, so the map is pointed at the reduced one
        // before the request.
        rig.map.port = &port;
        device.setSink([&](const QByteArray& m) {
            rig.bulk.receive(reinterpret_cast<const uint8_t*>(m.constData()), static_cast<int>(m.size()));
        });
        QSignalSpy progress(&rig.bulk, &CBulk::bulkRcvProgressChanged);

        rig.bulk.requestCurrentVoiceBulk(-1);
        // All three edit buffers are asked for at once, before any answer is in, whether or not
        // the device has them.
        EXPECT_EQ(device.requests(),
                  QList<QByteArray>({bytes({0x0E, 0x0F, 0}), bytes({0x0E, 0x1F, 0}), bytes({0x0E, 0x2F, 0})}));
        device.pump();
        EXPECT_EQ(rig.bulk.editBufferVoiceType(), c.type) << c.type;
        // One report of 100 even when all three buffers answer: the later answers do not end the
        // transfer a second time.
        EXPECT_EQ(values(progress), QList<int>{100}) << c.type;
        // Turns the recorded type back into the middle address byte: 0 is 0F, 1 is 2F and 2 is 1F.
        // The types do not follow the order of the requests.
        const int kind = QList<int>{0x0F, 0x2F, 0x1F}[c.type];
        const QByteArray address = bytes({0x30, kind, 0});
        for (const MapBlock& b : rig.map.blocks) {
            if (b.address == address) {
                EXPECT_EQ(b.data, device.blockData(address)) << c.type;
            }
        }
    }
}

TEST(BulkReceive, PresetVoicesAreSavedWhenTheirTransferEnds)
{
    BoundBulk bound(QStringLiteral(VELA_COMM_FIXTURES "/definitions.tpm"));
    devicesim::SimulatedDevice device(multiDevice(multiBlocks(11)));
    devicesim::DevicePort port(device);
    // This test binds the engine to definitions.tpm, which has a preset section, so port, blocks
    // and sink are wired by hand here.
    bound.map.port = &port;
    for (int low = 0; low < 4; ++low)
        bound.map.blocks.append({bytes({0x40, 0, low}), bytes({0, 0})});
    ASSERT_EQ(bound.bulk.load(QStringLiteral(VELA_COMM_FIXTURES "/definitions.tpm")), 1);
    device.setSink([&](const QByteArray& m) {
        bound.bulk.receive(reinterpret_cast<const uint8_t*>(m.constData()), static_cast<int>(m.size()));
    });
    QObject::connect(&bound.bulk, &CBulk::bulkRcvProgressChanged,
                     [&](int p) { bound.map.calls << QStringLiteral("progress %1").arg(p); });

    bound.bulk.requestPresetVoiceBulk(0, -1);
    EXPECT_EQ(bound.bulk.engineState(), CBulk::ReceivingPresets);
    device.pump();
    // One pump carries the whole list: four addresses are asked for and answered before it
    // returns.
    EXPECT_EQ(device.requests().size(), 4);
    // The presets are saved before 100 is reported, so a listener that sees the end can count on
    // the save having been called.
    EXPECT_EQ(bound.map.calls, QStringList({"presets", "progress 100"}));
    for (int low = 0; low < 4; ++low)
        EXPECT_EQ(bound.map.blocks[low].data, device.blockData(bytes({0x40, 0, low})));
    bound.bulk.requestPresetVoiceBulk(1, -1); // no such list: nothing starts
    EXPECT_EQ(bound.bulk.engineState(), CBulk::Idle);
}
