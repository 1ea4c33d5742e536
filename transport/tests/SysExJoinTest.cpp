/*
 * Feeds chunks of MIDI input to a ChunkTransport and compares what its observer hears with the
 * deliveries expected. Most checks are rows of one table, run by a single parameterised test that
 * uses a new transport for each row, so no half-joined message passes from one row to the next.
 * Separate tests cover the size limit, at its exact value and lowered, and an observer that feeds
 * the transport again from inside a delivery. Order counts throughout: real-time bytes and short
 * messages come out while a message is still being joined.
 */
#include "TransportDoubles.h"

#include <gtest/gtest.h>

namespace {

// The flag defaults to true, so a row spells it out only where its absence changes the result.
struct Chunk {
    QByteArray bytes;
    bool sysexFlag = true;
};

struct JoinCase {
    const char* name;
    std::vector<Chunk> chunks;
    std::vector<Delivery> expected;
    friend void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }
};

// A message that starts and then loses its F7 while it grows past the limit; the tail that
// follows must not surface as a message of its own.
std::vector<Chunk> oversizeThenTail()
{
    // With the sixteen chunks below this makes 17 * 65536 = 1114112 bytes without an F7, so the
    // case works only while the limit is below that.
    QByteArray start(64 * 1024, '\x11');
    start[0] = '\xF0';
    std::vector<Chunk> chunks{{start}};
    for (int i = 0; i < 16; ++i)
        chunks.push_back({QByteArray(64 * 1024, '\x22')});
    // Sent without the flag because an idle joiner drops flagged data anyway. Unflagged, these
    // bytes would come out as a message 01 F7 if the joiner had gone back to idle after the
    // overflow.
    chunks.push_back({bytes({0x01, 0xF7}), false});
    // A whole message after the tail shows that the next F0 ends the dropping.
    chunks.push_back({bytes({0xF0, 0x09, 0xF7})});
    return chunks;
}

QByteArray run(int byte, int count)
{
    return QByteArray(count, static_cast<char>(byte));
}

// Runs of real-time bytes longer than a word, inside a message and across its chunks: each byte
// comes out on its own and in order, the message without any of them.
JoinCase realTimeRuns()
{
    // The first chunk is F0 01, twelve F8 and 02; the second is nine FE, then FF 03 F7. That gives
    // 12 + 9 + 1 single bytes and one message, 23 deliveries in all.
    JoinCase c{"RealTimeRunsInsideAMessage", {{bytes({0xF0, 0x01}) + run(0xF8, 12) + bytes({0x02})},
                                              {run(0xFE, 9) + bytes({0xFF, 0x03, 0xF7})}}, {}};
    for (int i = 0; i < 12; ++i)
        c.expected.push_back({bytes({0xF8}), false, true});
    for (int i = 0; i < 9; ++i)
        c.expected.push_back({bytes({0xFE}), false, true});
    c.expected.push_back({bytes({0xFF}), false, true});
    // Last, because its F7 comes after every real-time byte.
    c.expected.push_back({bytes({0xF0, 0x01, 0x02, 0x03, 0xF7}), true, false});
    return c;
}

// Some rows differ only in where a byte stands. A channel message that is a chunk of its own is
// delivered at once as a short message, while status bytes in the middle of a SysEx chunk stay in
// the message. With nothing begun, flagged data such as 00 00 00 is dropped, but unflagged data
// begins a message, so 00 00 00 and then 01 F7 come out as one. An F0 inside a message discards
// what was gathered: F0 01 F0 02 and then 03 F7 gives F0 02 03 F7.
const JoinCase kCases[] = {
    {"Whole", {{bytes({0xF0, 0x7D, 0x01, 0xF7})}}, {{bytes({0xF0, 0x7D, 0x01, 0xF7}), true, false}}},
    {"WholeKeepsItsFlag", {{bytes({0xF0, 0x01, 0xF7}), false}}, {{bytes({0xF0, 0x01, 0xF7}), false, false}}},
    {"Split", {{bytes({0xF0, 0x7D, 0x01})}, {bytes({0x02, 0x03, 0xF7})}},
     {{bytes({0xF0, 0x7D, 0x01, 0x02, 0x03, 0xF7}), true, false}}},
    {"SplitInThree", {{bytes({0xF0})}, {bytes({0x01})}, {bytes({0xF7})}}, {{bytes({0xF0, 0x01, 0xF7}), true, false}}},
    {"ChannelMessageBetweenChunks",
     {{bytes({0xF0, 0x7D, 0x01})}, {bytes({0x90, 0x3C, 0x40})}, {bytes({0x02, 0xF7})}},
     {{bytes({0x90, 0x3C, 0x40}), false, true}, {bytes({0xF0, 0x7D, 0x01, 0x02, 0xF7}), true, false}}},
    {"IdleDataDroppedWithSysExFlag", {{bytes({0xF8, 0x00, 0x00, 0x00})}, {bytes({0x01, 0xF7})}},
     {{bytes({0xF8}), false, true}}},
    {"IdleDataBeginsWithoutSysExFlag", {{bytes({0xF8, 0x00, 0x00, 0x00}), false}, {bytes({0x01, 0xF7}), false}},
     {{bytes({0xF8}), false, true}, {bytes({0x00, 0x00, 0x00, 0x01, 0xF7}), false, false}}},
    {"RealTimeBetweenChunks", {{bytes({0xF0, 0x7D, 0x01})}, {bytes({0xF8})}, {bytes({0xFE})}, {bytes({0x02, 0xF7})}},
     {{bytes({0xF8}), false, true}, {bytes({0xFE}), false, true}, {bytes({0xF0, 0x7D, 0x01, 0x02, 0xF7}), true, false}}},
    {"RealTimeInsideChunks", {{bytes({0xF0, 0x01, 0xF8, 0x02})}, {bytes({0x03, 0xFF, 0xF7, 0xFE})}},
     {{bytes({0xF8}), false, true}, {bytes({0xFF}), false, true}, {bytes({0xF0, 0x01, 0x02, 0x03, 0xF7}), true, false},
      {bytes({0xFE}), false, true}}},
    {"EndAndStartInOneChunk", {{bytes({0xF0, 0x01})}, {bytes({0x02, 0xF7, 0xF0, 0x03})}, {bytes({0x04, 0xF7})}},
     {{bytes({0xF0, 0x01, 0x02, 0xF7}), true, false}, {bytes({0xF0, 0x03, 0x04, 0xF7}), true, false}}},
    {"TwoWholeMessagesInOneChunk", {{bytes({0xF0, 0x01, 0xF7, 0xF0, 0x02, 0xF7})}},
     {{bytes({0xF0, 0x01, 0xF7}), true, false}, {bytes({0xF0, 0x02, 0xF7}), true, false}}},
    {"NewF0InsideChunkRestarts", {{bytes({0xF0, 0x01, 0xF0, 0x02})}, {bytes({0x03, 0xF7})}},
     {{bytes({0xF0, 0x02, 0x03, 0xF7}), true, false}}},
    {"LostF7NewF0Restarts", {{bytes({0xF0, 0x01, 0x02})}, {bytes({0xF0, 0x03})}, {bytes({0x04, 0xF7})}},
     {{bytes({0xF0, 0x03, 0x04, 0xF7}), true, false}}},
    {"LostF7WholeMessageAfter", {{bytes({0xF0, 0x01, 0x02})}, {bytes({0xF0, 0x05, 0xF7})}, {bytes({0x06, 0xF7})}},
     {{bytes({0xF0, 0x05, 0xF7}), true, false}}},
    {"OversizeDroppedWithItsTail", oversizeThenTail(), {{bytes({0xF0, 0x09, 0xF7}), true, false}}},
    realTimeRuns(),
    {"RunOfF0KeepsTheLast", {{bytes({0xF0, 0x01}) + run(0xF0, 11) + bytes({0x02})}, {run(0xF0, 3) + bytes({0x03, 0xF7})}},
     {{bytes({0xF0, 0x03, 0xF7}), true, false}}},
    {"RunOfF7EndsOneMessage", {{bytes({0xF0, 0x01}) + run(0xF7, 10) + bytes({0xF0, 0x02, 0xF7})}},
     {{bytes({0xF0, 0x01, 0xF7}), true, false}, {bytes({0xF0, 0x02, 0xF7}), true, false}}},
    {"LoneF7sWithoutFlagEachPass", {{run(0xF7, 3), false}},
     {{bytes({0xF7}), false, false}, {bytes({0xF7}), false, false}, {bytes({0xF7}), false, false}}},
    {"StatusBytesInsideAChunkStayInTheMessage",
     {{bytes({0xF0, 0x01, 0x90, 0x3C, 0xF3, 0x02, 0xB0, 0x07, 0xE0, 0xF1, 0x7F, 0xF6, 0x04}) + run(0xC0, 9) + bytes({0xF7})}},
     {{bytes({0xF0, 0x01, 0x90, 0x3C, 0xF3, 0x02, 0xB0, 0x07, 0xE0, 0xF1, 0x7F, 0xF6, 0x04}) + run(0xC0, 9) + bytes({0xF7}),
       true, false}}},
};

class SysExJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(SysExJoin, DeliversWholeMessages)
{
    // Declared before the transport, so it is destroyed after it; the transport is given only its
    // address.
    RecordingObserver observer;
    ChunkTransport transport;
    transport.registerMIDIobserver(&observer);
    // The full size is expected for every chunk, also for one whose bytes are dropped: the answer
    // tells what was consumed, not what was delivered.
    for (const Chunk& chunk : GetParam().chunks)
        EXPECT_EQ(transport.feed(chunk.bytes, chunk.sysexFlag), chunk.bytes.size());
    // Comparing the whole list also catches extra deliveries, a wrong order and wrong flags.
    EXPECT_EQ(observer.deliveries(), GetParam().expected);
}

// The row names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Chunks, SysExJoin, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SysExJoinLimit, MessageOfExactlyTheLimitIsDelivered)
{
    RecordingObserver observer;
    ChunkTransport transport;
    transport.registerMIDIobserver(&observer);
    transport.feed(bytes({0xF0}));
    // The F0 before and the F7 after take the other two bytes, so the message has exactly
    // kMaxMessageSize bytes.
    transport.feed(QByteArray(TMIDITransport::kMaxMessageSize - 2, '\x33'));
    transport.feed(bytes({0xF7}));
    // Stops the test here if nothing came, since the next line reads the first element.
    ASSERT_EQ(observer.deliveries().size(), 1u);
    EXPECT_EQ(observer.deliveries()[0].bytes.size(), TMIDITransport::kMaxMessageSize);
}

TEST(SysExJoinLimit, LoweredLimitDropsALongerMessageAndKeepsTheNext)
{
    RecordingObserver observer;
    ChunkTransport transport;
    // The first message has 5 + 4 = 9 bytes and passes the limit only with its F7; the second has
    // 5 + 3 = 8 and just fits.
    transport.setMaxMessageSize(8);
    transport.registerMIDIobserver(&observer);
    for (const QByteArray& chunk : {bytes({0xF0, 0x01, 0x02, 0x03, 0x04}), bytes({0x05, 0x06, 0x07, 0xF7}),
                                    bytes({0xF0, 0x01, 0x02, 0x03, 0x04}), bytes({0x05, 0x06, 0xF7})})
        transport.feed(chunk);
    ASSERT_EQ(observer.deliveries().size(), 1u);
    EXPECT_EQ(observer.deliveries()[0].bytes, bytes({0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xF7}));
}

// An observer that feeds the transport from inside a delivery, as one that answers a message by
// injecting input would: the message it holds must stay as delivered while the nested chunks
// are joined, and the joiner goes on with both messages whole.
class FeedingObserver : public TMIDIReaderRefConInterface {
public:
    explicit FeedingObserver(ChunkTransport& transport) : m_transport(transport) {}

    int read(int length, const void* data, bool sysexFlag, bool shortMessage) override
    {
        // A deep copy taken before the nested feeds, to compare with the delivered memory
        // afterwards.
        const QByteArray delivered(static_cast<const char*>(data), length);
        // Set before feeding, because the nested message calls read() again; without it every
        // delivery would feed another one.
        if (!m_fed) {
            m_fed = true;
            m_transport.feed(bytes({0xF0, 0x55, 0x56}));
            m_transport.feed(bytes({0x57, 0xF7}));
        }
        if (QByteArray(static_cast<const char*>(data), length) != delivered)
            changedDuringDelivery = true;
        // Recorded only after the nested feeds have returned, so the nested message stands before
        // the one that caused it.
        recorder.read(length, data, sysexFlag, shortMessage);
        return length;
    }

    RecordingObserver recorder;
    bool changedDuringDelivery = false;

private:
    ChunkTransport& m_transport;
    bool m_fed = false;
};

TEST(SysExJoinReentry, MessageStaysWholeWhileAnObserverFeedsMore)
{
    ChunkTransport transport;
    FeedingObserver observer(transport);
    transport.registerMIDIobserver(&observer);
    // Completing this message triggers the nested one; the message after it shows that the joiner
    // still works once the outer call has returned.
    transport.feed(bytes({0xF0, 0x11, 0x12}));
    transport.feed(bytes({0x13, 0xF7}));
    transport.feed(bytes({0xF0, 0x21}));
    transport.feed(bytes({0x22, 0xF7}));
    EXPECT_FALSE(observer.changedDuringDelivery);
    const std::vector<Delivery> expected = {{bytes({0xF0, 0x55, 0x56, 0x57, 0xF7}), true, false},
                                            {bytes({0xF0, 0x11, 0x12, 0x13, 0xF7}), true, false},
                                            {bytes({0xF0, 0x21, 0x22, 0xF7}), true, false}};
    EXPECT_EQ(observer.recorder.deliveries(), expected);
}

} // namespace
