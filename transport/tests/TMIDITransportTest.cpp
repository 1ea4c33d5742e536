/*
 * Checks the parts of the transport that do not depend on a driver: message lengths by status
 * byte, the list of observers, termination and the reference count. Input goes in through feed()
 * or doEvent() and is judged by what the observers recorded. Several tests change the transport
 * from inside a delivery, by terminating it or by registering more observers, and rely on
 * observers being called in the order they were registered.
 */
#include "TransportDoubles.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(TMIDITransport, MessageLengthByStatus)
{
    // Channel statuses are tried at both ends and inside their range, so that the low four bits
    // are seen not to matter: 0xEF still gives 3. A data byte such as 0x45 counts as a message of
    // one byte.
    const std::pair<unsigned char, int> cases[] = {
        {0x45, 1}, {0x80, 3}, {0x90, 3}, {0xA0, 3}, {0xB0, 3}, {0xC5, 2}, {0xD0, 2}, {0xEF, 3},
        {0xF0, 1}, {0xF1, 1}, {0xF2, 3}, {0xF3, 2}, {0xF8, 1}, {0xFF, 1},
    };
    ChunkTransport transport;
    // The cast makes the stream print the status as a hexadecimal number and not as a character.
    for (const auto& [status, length] : cases)
        EXPECT_EQ(transport.midi_msg_length(status), length) << std::hex << int(status);
}

TEST(TMIDITransport, ObserverRegisteredTwiceHearsOnce)
{
    RecordingObserver first;
    RecordingObserver second;
    ChunkTransport transport;
    transport.registerMIDIobserver(&first);
    transport.registerMIDIobserver(&second);
    // Registered again after another observer, so that the duplicate is not simply the last entry.
    transport.registerMIDIobserver(&first);
    TMIDIEvent event(bytes({0xF0, 0x01, 0xF7}));
    transport.doEvent(event);
    EXPECT_EQ(first.deliveries(), (std::vector<Delivery>{{bytes({0xF0, 0x01, 0xF7}), true, false}}));
    EXPECT_EQ(second.deliveries().size(), 1u);
}

TEST(TMIDITransport, TerminatedDeliversNothing)
{
    RecordingObserver observer;
    ChunkTransport transport;
    transport.registerMIDIobserver(&observer);
    transport.feed(bytes({0xF0, 0x01}));
    transport.terminate();
    // This F7 would complete F0 01 F7 if the joiner were still at work. The bytes are still
    // reported as consumed.
    EXPECT_EQ(transport.feed(bytes({0xF7})), 1);
    EXPECT_EQ(transport.feed(bytes({0x90, 0x3C, 0x40})), 3);
    EXPECT_TRUE(observer.deliveries().empty());
}

// An observer that ends the transport while a delivery is under way.
class TerminatingObserver : public TMIDIReaderRefConInterface {
public:
    // Set by the test once the transport exists, before anything is fed.
    TMIDITransport* transport = nullptr;
    int read(int length, const void*, bool, bool) override
    {
        transport->terminate();
        return length;
    }
};

TEST(TMIDITransport, TerminationStopsTheObserverWalk)
{
    TerminatingObserver terminating;
    RecordingObserver later;
    ChunkTransport transport;
    terminating.transport = &transport;
    // Must be registered first: the later observer stays silent only if the walk stops after this
    // one.
    transport.registerMIDIobserver(&terminating);
    transport.registerMIDIobserver(&later);
    transport.feed(bytes({0x90, 0x3C, 0x40}));
    EXPECT_TRUE(later.deliveries().empty());
}

// An observer that registers others when it hears its first byte, enough to move the list's
// storage.
class RegisteringObserver : public RecordingObserver {
public:
    TMIDITransport* transport = nullptr;
    // Held in place, so the addresses handed to the transport stay valid as long as this observer
    // lives.
    std::array<RecordingObserver, 8> added;
    int read(int length, const void* data, bool sysexFlag, bool shortMessage) override
    {
        // True only in the first call, since the base class records the delivery at the end of
        // read().
        if (deliveries().empty()) {
            for (RecordingObserver& observer : added)
                transport->registerMIDIobserver(&observer);
        }
        return RecordingObserver::read(length, data, sysexFlag, shortMessage);
    }
};

TEST(TMIDITransport, ObserversRegisteredDuringARealTimeRunHearTheNextOne)
{
    RegisteringObserver registering;
    ChunkTransport transport;
    registering.transport = &transport;
    transport.registerMIDIobserver(&registering);
    // The eight observers join during the first F8 but hear neither the FE nor the second F8: one
    // chunk's run goes to those registered when it began.
    transport.feed(bytes({0xF8, 0xFE, 0xF8}));
    EXPECT_EQ(registering.deliveries().size(), 3u);
    for (const RecordingObserver& observer : registering.added)
        EXPECT_TRUE(observer.deliveries().empty());
    transport.feed(bytes({0xFE}));
    EXPECT_EQ(registering.deliveries().size(), 4u);
    for (const RecordingObserver& observer : registering.added)
        EXPECT_EQ(observer.deliveries(), (std::vector<Delivery>{{bytes({0xFE}), false, true}}));
}

TEST(TMIDITransport, ReferenceCount)
{
    // On the heap because the last Release() deletes it. The count starts at 1, so AddRef()
    // answers 2.
    auto* transport = new ChunkTransport;
    EXPECT_EQ(transport->AddRef(), 2u);
    EXPECT_EQ(transport->Release(), 1u);
    EXPECT_FALSE(transport->terminated());
    EXPECT_EQ(transport->Release(), 0u); // deleted: the sanitizer reports any later use
}

} // namespace
