/*
 * Checks the exact bytes CMidiCtrl builds from a set number, an address and data, and which port
 * receives them. The fixture loads templates.tpm into an owner map double that serves two
 * recording ports, so a controller made for index 0 or 1 leaves its output where the test can read
 * it. Parameter messages run through one table of cases; requests, dumps, capture and absent ports
 * have tests of their own. The last two tests call the checksum and the data byte check directly
 * over many lengths.
 */
#include "model/CMidiCtrl.h"

#include "OwnerMapDouble.h"

#include <gtest/gtest.h>

namespace {

const QString kTemplates = QStringLiteral(VELA_MODEL_FIXTURES "/templates.tpm");

// These values are row numbers of the set list in templates.tpm, so their order must follow that
// file. They run from 0 to 12, which makes 13 the first number outside the table.
enum Set { Plain, Checksum, Request, Dump, StatusHigh, StatusLow, PerPart, ChannelA1, ChannelA2, ShortA1, ShortA0, UnknownKind, SumPastEnd };

struct ParamCase
{
    const char* what;
    int set;
    Bytes address;
    Bytes data;
    // -1 stands for a message that belongs to no part.
    int part;
    uchar device;
    uchar channel;
    Bytes expected; // empty: nothing is sent
};

class MidiCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(map.format.load(kTemplates), 1);
        map.port0 = &port0;
        map.port1 = &port1;
        // Part 2 alone has a rule, so part 3 can show that a per-part set without one leaves the
        // address unchanged.
        map.rules[2] = ASSIGN_RULE_DATA{"Part3", {{1, 3}}};
    }

    OwnerMapDouble map;
    ByteRecordingPort port0;
    ByteRecordingPort port1;
};

} // namespace

TEST_F(MidiCtrlTest, ParameterChangesMatchTheDeviceBytes)
{
    const Bytes a = {0x36, 0x00, 0x14};
    // In hex, the checksum row adds 36 + 00 + 14 + 05 = 4F, and 80 - 4F gives 31. Device 81 loses
    // its top bit, then 10 OR 01 gives 11. Channel 12 keeps its low four bits, so the status is
    // B2. With a rule, channel 5 replaces the middle address byte. A short message carries the
    // data value if it is below 80, otherwise the address byte when there is one.
    const ParamCase cases[] = {
        {"device number ORed in", Plain, a, {0x05}, -1, 1, 0, {0xF0, 0x7D, 0x11, 0x5C, 0x36, 0x00, 0x14, 0x05, 0xF7}},
        {"device number kept to 7 bits", Plain, a, {0x05}, -1, 0x81, 0, {0xF0, 0x7D, 0x11, 0x5C, 0x36, 0x00, 0x14, 0x05, 0xF7}},
        {"checksum from the address", Checksum, a, {0x05}, -1, 1, 0, {0xF0, 0x7D, 0x11, 0x5C, 0x36, 0x00, 0x14, 0x05, 0x31, 0xF7}},
        {"checksum start past the data", SumPastEnd, a, {0x05}, -1, 0, 0, {0xF0, 0x7D, 0x10, 0x5C, 0x36, 0x00, 0x14, 0x05, 0x00, 0xF7}},
        {"setting into the high nibble", StatusHigh, a, {0x05}, -1, 0, 0, {0xF0, 0x7D, 0x10, 0x35, 0x36, 0x00, 0x14, 0x05, 0xF7}},
        {"setting into the low nibble", StatusLow, a, {0x05}, -1, 0, 0, {0xF0, 0x7D, 0x10, 0xF3, 0x36, 0x00, 0x14, 0x05, 0xF7}},
        {"per-part form without a part", PerPart, a, {0x05}, -1, 1, 5, {0xF0, 0x7D, 0x11, 0x5C, 0x36, 0x00, 0x14, 0x05, 0xF7}},
        {"per-part rule writes the channel", PerPart, a, {0x05}, 2, 1, 5, {0xF0, 0x7D, 0x11, 0x5C, 0x36, 0x05, 0x14, 0x05, 0xF7}},
        {"per-part form, part without a rule", PerPart, a, {0x05}, 3, 1, 5, {0xF0, 0x7D, 0x11, 0x5C, 0x36, 0x00, 0x14, 0x05, 0xF7}},
        {"channel, two data bytes", ChannelA1, {0xB0}, {0x07, 0x64}, -1, 0, 2, {0xB2, 0x07, 0x64}},
        {"channel, one address byte", ChannelA1, {0x07}, {0x64}, -1, 0, 0x12, {0xB2, 0x07, 0x64}},
        {"channel, two address bytes", ChannelA2, {0xB0, 0x0A}, {0x40}, -1, 0, 2, {0xB2, 0x0A, 0x40}},
        {"channel, three data bytes", ChannelA1, {0xB0}, {1, 2, 3}, -1, 0, 2, {}},
        {"short message, data value", ShortA1, {0x11}, {0x10}, -1, 0, 2, {0xC2, 0x10, 0x00}},
        {"short message, value above 7F", ShortA1, {0x11}, {0x90}, -1, 0, 2, {0xC2, 0x11, 0x00}},
        {"short message without address", ShortA0, {}, {0x90}, -1, 0, 2, {0xC2, 0x90, 0x00}},
        {"short message without data", ShortA1, {0x11}, {}, -1, 0, 2, {}},
        {"unknown kind", UnknownKind, a, {0x05}, -1, 0, 0, {}},
        {"set outside the table", 13, a, {0x05}, -1, 0, 0, {}},
        {"negative set", -1, a, {0x05}, -1, 0, 0, {}},
    };
    for (const ParamCase& c : cases) {
        // Without this, the count of one below would include messages from earlier rows.
        port0.messages.clear();
        map.settings.deviceNumber = c.device;
        map.settings.midiChannel = c.channel;
        // The settings are in place before the controller exists, so a row holds whether they are
        // read on construction or on sending.
        CMidiCtrl ctrl(&map, 0);
        ctrl.sendParam(c.set, c.address.data(), c.data.data(), int(c.data.size()), c.part);
        if (c.expected.empty()) {
            EXPECT_TRUE(port0.messages.empty()) << c.what;
        } else {
            ASSERT_EQ(port0.messages.size(), 1u) << c.what;
            EXPECT_EQ(port0.messages[0], c.expected) << c.what;
        }
    }
    // The loop never clears port1, so this one check covers every row.
    EXPECT_TRUE(port1.messages.empty());
}

TEST_F(MidiCtrlTest, RequestsDumpsAndIdentityRequest)
{
    map.settings.deviceNumber = 1;
    CMidiCtrl ctrl(&map, 1);
    const Bytes a = {0x36, 0x00, 0x14};
    // Set 0 uses template 2 for requests and template 3 for dumps, so with device 1 the third byte
    // is 21 here and 01 in the dumps below.
    ctrl.sendRequest(Plain, a.data(), nullptr, 0);
    ctrl.sendIdentityRequest(0x7F);
    ASSERT_EQ(port1.messages.size(), 2u);
    EXPECT_EQ(port1.messages[0], (Bytes{0xF0, 0x7D, 0x21, 0x5C, 0x36, 0x00, 0x14, 0xF7}));
    EXPECT_EQ(port1.messages[1], (Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));

    // The byte count is the number of data bytes in two 8-bit halves; the checksum covers it.
    const Bytes data = {0x01, 0x02};
    EXPECT_EQ(ctrl.buildDump(Plain, a.data(), data.data(), 2),
              (Bytes{0xF0, 0x7D, 0x01, 0x5C, 0x00, 0x02, 0x36, 0x00, 0x14, 0x01, 0x02, 0x31, 0xF7}));
    const Bytes big(300, 0);
    const Bytes dump = ctrl.buildDump(Plain, a.data(), big.data(), 300);
    // Four template bytes and two count bytes, the address, the data, then checksum and F7. 300 is
    // 0x012C, which needs the high half of the count as well.
    ASSERT_EQ(dump.size(), 6u + 3 + 300 + 2);
    EXPECT_EQ(dump[4], 0x01);
    EXPECT_EQ(dump[5], 0x2C);
    EXPECT_TRUE(ctrl.buildDump(13, a.data(), data.data(), 2).empty());
    EXPECT_EQ(port1.messages.size(), 2u); // building a dump sends nothing
}

TEST_F(MidiCtrlTest, CaptureHoldsTheNextMessageInsteadOfSendingIt)
{
    CMidiCtrl ctrl(&map, 0);
    const Bytes a = {0x36, 0x00, 0x14};
    const Bytes v = {0x05};
    ctrl.captureNext();
    ctrl.sendParam(Plain, a.data(), v.data(), 1, -1);
    EXPECT_TRUE(port0.messages.empty());
    EXPECT_EQ(ctrl.takeCaptured(), (Bytes{0xF0, 0x7D, 0x10, 0x5C, 0x36, 0x00, 0x14, 0x05, 0xF7}));
    // Taking the message also empties the capture.
    EXPECT_TRUE(ctrl.takeCaptured().empty());

    ctrl.sendParam(Plain, a.data(), v.data(), 1, -1); // the capture held one message only
    EXPECT_EQ(port0.messages.size(), 1u);
}

TEST_F(MidiCtrlTest, MissingPortDropsTheMessage)
{
    map.port0 = nullptr;
    CMidiCtrl toDevice(&map, 0);
    toDevice.sendIdentityRequest(0x10);
    // The double has no port for index 2 and returns null, as it does for index 0 once port0 is
    // cleared.
    CMidiCtrl toNowhere(&map, 2);
    toNowhere.sendIdentityRequest(0x10);
    EXPECT_TRUE(port0.messages.empty());
    EXPECT_TRUE(port1.messages.empty());
}

TEST(MidiChecksum, IsTheNegatedSumInSevenBits)
{
    const Bytes data = {0x10, 0x20};
    EXPECT_EQ(midiChecksum(data.data(), 2), 0x50);
    EXPECT_EQ(midiChecksum(data.data(), 0), 0x00);
    // 3 * 0x7F is 0x17D; its low seven bits are 0x7D, and 0x80 - 0x7D is 3.
    const Bytes wraps = {0x7F, 0x7F, 0x7F};
    EXPECT_EQ(midiChecksum(wraps.data(), 3), 0x03);
    // Every length across several words and from every start, with bytes up to FF: the sum
    // is taken a word at a time, with the bytes left over one by one.
    Bytes bytes(40);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uchar(0xFF - i * 37);
    // Eight starts put the first byte at each offset within an eight-byte word.
    for (int start = 0; start < 8; ++start) {
        for (int len = 0; start + len <= int(bytes.size()); ++len) {
            unsigned sum = 0;
            for (int i = start; i < start + len; ++i)
                sum += bytes[size_t(i)];
            EXPECT_EQ(midiChecksum(bytes.data() + start, len), uchar((0u - sum) & 0x7F)) << start << " " << len;
        }
    }
}

TEST(AllDataBytes, FindsAByteOfEightyOrAboveAnywhere)
{
    // A status byte at each place of three words and the bytes left over, alone among data bytes.
    EXPECT_TRUE(allDataBytes(nullptr, 0));
    for (int len = 1; len <= 27; ++len) {
        Bytes bytes(size_t(len), 0x7F);
        EXPECT_TRUE(allDataBytes(bytes.data(), len)) << len;
        for (int at = 0; at < len; ++at) {
            bytes[size_t(at)] = 0x80;
            EXPECT_FALSE(allDataBytes(bytes.data(), len)) << len << " " << at;
            // Put back, so that the next round again has a single status byte.
            bytes[size_t(at)] = 0x7F;
        }
    }
}
