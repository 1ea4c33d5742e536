/*
 * Drives the simulated device with handmade messages and checks its replies, its stored blocks and
 * its log of refused messages. A small profile of two frames serves as the memory, and Harness
 * gathers what the sink receives, which is nothing until a test calls pump. decode and dumpMessage
 * work out count and checksum on their own instead of using the device's code, so a mistake on one
 * side shows up against the other. The last test leaves the pumping to the device's own thread.
 */
#include "devicesim/SimulatedDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <initializer_list>

using devicesim::DeviceProfile;
using devicesim::SimulatedDevice;
using Fault = SimulatedDevice::Fault;

namespace {

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(static_cast<char>(v));
    return b;
}

// Dumps: F0 7D 1n 4C 02 cnt cnt a a a data.. sum F7, summed from the count on.
DeviceProfile profile()
{
    DeviceProfile p;
    p.deviceNumber = 3;
    p.makerId = 0x7D;
    p.family[0] = 0x21;
    p.member[1] = 0x05;
    // After the head come the positions of the device byte, count and address, the address length
    // and the start of the checksum. In the two layouts below, -1 means that the message has no
    // count and no checksum.
    p.bulkDump = {bytes({0xF0, 0x7D, 0x10, 0x4C, 0x02, 0, 0}), 2, 5, 7, 3, 5};
    p.bulkRequest = {bytes({0xF0, 0x7D, 0x10, 0x4C, 0x01}), 2, -1, 5, 3, -1};
    p.parameterChange = {bytes({0xF0, 0x7D, 0x10, 0x4C, 0x00}), 2, -1, 5, 3, -1};
    devicesim::Frame multi{bytes({0x0E, 0x7F, 0x00}), bytes({0x0E, 0x7F, 0x00}), bytes({0x0F, 0x7F, 0x00}),
                           {{bytes({0x36, 0x00, 0x00}), bytes({1, 2, 3, 4})},
                            {bytes({0x37, 0x00, 0x00}), bytes({5, 6, 7, 8, 9, 10})}}};
    // With neither header nor footer, this frame is answered by a single dump.
    devicesim::Frame single{bytes({0x40, 0x00, 0x00}), {}, {}, {{bytes({0x40, 0x00, 0x00}), bytes({0x11, 0x22})}}};
    p.frames = {multi, single};
    p.brackets = {bytes({0x0E, 0x70, 0x00}), bytes({0x0F, 0x70, 0x00})};
    return p;
}

struct Dump {
    QByteArray address;
    QByteArray data;
    bool checksumOk = false;
    int declared = -1;
};

// Takes a dump apart by fixed positions: count at 5, address at 7, data from 10. The 12 bytes that
// aren't data include the checksum and F7, so a message of 16 bytes holds 4 of data. It needs at
// least 12 bytes.
Dump decode(const QByteArray& m)
{
    Dump d;
    d.address = m.mid(7, 3);
    d.data = m.mid(10, m.size() - 12);
    d.declared = static_cast<uint8_t>(m[5]) * 256 + static_cast<uint8_t>(m[6]);
    unsigned sum = 0;
    for (qsizetype i = 5; i < m.size() - 2; ++i)
        sum += static_cast<uint8_t>(m[i]);
    d.checksumOk = static_cast<uint8_t>(m[m.size() - 2]) == ((0u - sum) & 0x7F);
    return d;
}

struct Harness {
    SimulatedDevice device{profile()};
    QList<QByteArray> got;
    Harness()
    {
        // The sink captures this, so a Harness must stay where it was built.
        device.setSink([this](const QByteArray& m) { got.append(m); });
    }
    void send(const QByteArray& m)
    {
        device.receive(reinterpret_cast<const uint8_t*>(m.constData()), static_cast<size_t>(m.size()));
    }
    // A special value of 0 or more goes out as the one byte after the address; the default leaves
    // it out.
    void request(const QByteArray& address, int special = -1)
    {
        QByteArray m = bytes({0xF0, 0x7D, 0x13, 0x4C, 0x01}) + address;
        if (special >= 0)
            m.append(static_cast<char>(special));
        send(m + bytes({0xF7}));
    }
};

// countDelta falsifies the declared count before the checksum is taken, so the count is the one
// thing wrong with the message.
QByteArray dumpMessage(const QByteArray& address, const QByteArray& data, int countDelta = 0)
{
    const int count = static_cast<int>(data.size()) + countDelta;
    QByteArray m = bytes({0xF0, 0x7D, 0x13, 0x4C, 0x02, count >> 8, count & 0xFF}) + address + data;
    unsigned sum = 0;
    for (qsizetype i = 5; i < m.size(); ++i)
        sum += static_cast<uint8_t>(m[i]);
    return m + bytes({static_cast<int>((0u - sum) & 0x7F), 0xF7});
}

} // namespace

TEST(SimulatedDevice, AnswersTheIdentityRequestOnlyWhenPumped)
{
    Harness h;
    h.send(bytes({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
    EXPECT_TRUE(h.got.isEmpty());
    EXPECT_EQ(h.device.pendingReplies(), 1u);
    EXPECT_EQ(h.device.pump(), 1);
    ASSERT_EQ(h.got.size(), 1);
    EXPECT_EQ(h.got[0], bytes({0xF0, 0x7E, 0x03, 0x06, 0x02, 0x7D, 0x21, 0x00, 0x00, 0x05, 0, 0, 0, 0x7F, 0xF7}));

    h.send(bytes({0xF0, 0x7E, 0x04, 0x06, 0x01, 0xF7})); // another device number
    EXPECT_EQ(h.device.pump(), 0);
}

TEST(SimulatedDevice, AnswersARequestWithHeaderDumpsAndFooter)
{
    Harness h;
    h.request(bytes({0x0E, 0x7F, 0x00}));
    h.device.pump();
    ASSERT_EQ(h.got.size(), 4);
    const QList<QByteArray> addresses = {bytes({0x0E, 0x7F, 0}), bytes({0x36, 0, 0}), bytes({0x37, 0, 0}), bytes({0x0F, 0x7F, 0})};
    const QList<QByteArray> data = {{}, bytes({1, 2, 3, 4}), bytes({5, 6, 7, 8, 9, 10}), {}};
    for (int i = 0; i < 4; ++i) {
        const Dump d = decode(h.got[i]);
        EXPECT_EQ(d.address, addresses[i]);
        EXPECT_EQ(d.data, data[i]);
        EXPECT_EQ(d.declared, data[i].size());
        EXPECT_TRUE(d.checksumOk);
        EXPECT_EQ(static_cast<uint8_t>(h.got[i][2]), 0x13);
    }

    h.got.clear();
    // 12 00 00 is compared by its last two bytes, which fit 40 00 00 but not the multi's 0E 7F 00.
    h.request(bytes({0x12, 0x00, 0x00}), 5); // special form of the unframed request 40 00 00
    h.device.pump();
    ASSERT_EQ(h.got.size(), 1);
    EXPECT_EQ(decode(h.got[0]).data, bytes({0x11, 0x22}));
    EXPECT_EQ(h.device.requests().size(), 2);
    EXPECT_TRUE(h.device.refused().isEmpty());
}

TEST(SimulatedDevice, MisbehavesAsTold)
{
    struct Case {
        Fault fault;
        int messages;
        bool checksumOk;
        int declared;
        QByteArray data;
    };
    // The fault is set for index 1, the block of six bytes at 37 00 00. ShortDump therefore sends
    // 3 bytes with a matching count, and WrongByteCount declares 7 under a checksum that is still
    // right.
    const Case cases[] = {
        {Fault::BadChecksum, 4, false, 6, bytes({5, 6, 7, 8, 9, 10})},
        {Fault::WrongByteCount, 4, true, 7, bytes({5, 6, 7, 8, 9, 10})},
        {Fault::ShortDump, 4, true, 3, bytes({5, 6, 7})},
        {Fault::MissingDataMessage, 3, true, 0, {}}, // the footer takes the second data message's place
        {Fault::Silence, 0, true, 0, {}},
    };
    for (const Case& c : cases) {
        Harness h;
        h.device.setFault(c.fault, 1);
        h.request(bytes({0x0E, 0x7F, 0x00}));
        h.device.pump();
        ASSERT_EQ(h.got.size(), c.messages) << static_cast<int>(c.fault);
        if (c.messages < 3)
            continue;
        // Message 0 is the header and 1 the first block, so 2 is where the faulty block shows.
        const Dump d = decode(h.got[2]);
        EXPECT_EQ(d.checksumOk, c.checksumOk) << static_cast<int>(c.fault);
        EXPECT_EQ(d.declared, c.declared) << static_cast<int>(c.fault);
        EXPECT_EQ(d.data, c.data) << static_cast<int>(c.fault);
    }
}

TEST(SimulatedDevice, StoresWhatItIsSentAndRefusesBadDumps)
{
    Harness h;
    // A transfer of several banks: its own header and footer around the framed banks.
    h.send(dumpMessage(bytes({0x0E, 0x70, 0}), {}));
    h.send(dumpMessage(bytes({0x0E, 0x7F, 0}), {}));
    h.send(dumpMessage(bytes({0x36, 0, 0}), bytes({9, 9, 9, 9})));
    h.send(dumpMessage(bytes({0x0F, 0x7F, 0}), {}));
    h.send(dumpMessage(bytes({0x0F, 0x70, 0}), {}));
    EXPECT_EQ(h.device.blockData(bytes({0x36, 0, 0})), bytes({9, 9, 9, 9}));
    EXPECT_TRUE(h.device.refused().isEmpty());

    const QByteArray before = h.device.blockData(bytes({0x37, 0, 0}));
    QByteArray badSum = dumpMessage(bytes({0x37, 0, 0}), bytes({0, 0, 0, 0, 0, 0}));
    // Flipping the lowest bit keeps the value within seven bits but makes the checksum wrong.
    badSum[badSum.size() - 2] = static_cast<char>(badSum[badSum.size() - 2] ^ 1);
    h.send(badSum);
    h.send(dumpMessage(bytes({0x37, 0, 0}), bytes({0, 0, 0, 0, 0, 0}), 1)); // wrong count
    h.send(dumpMessage(bytes({0x37, 0, 0}), bytes({0, 0, 0})));              // wrong size for the block
    h.send(dumpMessage(bytes({0x55, 0, 0}), bytes({0})));                    // no such block
    h.send(dumpMessage(bytes({0x0E, 0x70, 0}), bytes({0})));                 // a bracket carries no data
    h.send(bytes({0xF0, 0x7D, 0xF7}));                                       // truncated
    EXPECT_EQ(h.device.blockData(bytes({0x37, 0, 0})), before);
    EXPECT_EQ(h.device.refused().size(), 6);

    // The block starts at 37 00 00, so its third and fourth bytes, 7 and 8, change and the rest
    // stay.
    h.send(bytes({0xF0, 0x7D, 0x13, 0x4C, 0x00, 0x37, 0x00, 0x02, 0x44, 0x45, 0xF7})); // parameter change at offset 2
    EXPECT_EQ(h.device.blockData(bytes({0x37, 0, 0})), bytes({5, 6, 0x44, 0x45, 9, 10}));
    h.send(bytes({0xF0, 0x7D, 0x13, 0x4C, 0x00, 0x37, 0x00, 0x05, 0x44, 0x45, 0xF7})); // runs past the block
    EXPECT_EQ(h.device.refused().size(), 7);
}

TEST(SimulatedDevice, ItsOwnThreadDeliversTheReplies)
{
    SimulatedDevice device{profile()};
    std::promise<QList<QByteArray>> frame;
    // While the device runs, got is touched by its thread alone; the test reads the copy passed
    // through the promise.
    QList<QByteArray> got;
    device.setSink([&](const QByteArray& m) {
        got.append(m);
        // The fourth message is the footer. A promise takes a value just once, and testing for the
        // exact size sees to that.
        if (got.size() == 4)
            frame.set_value(got);
    });
    device.startPumping();
    const QByteArray request = bytes({0xF0, 0x7D, 0x13, 0x4C, 0x01, 0x0E, 0x7F, 0x00, 0xF7});
    device.receive(reinterpret_cast<const uint8_t*>(request.constData()), static_cast<size_t>(request.size()));
    auto done = frame.get_future();
    // The time limit turns a lost reply into a failure instead of a hang.
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(decode(done.get()[1]).data, bytes({1, 2, 3, 4}));
    device.stopPumping();
    EXPECT_EQ(device.pendingReplies(), 0u);
}
