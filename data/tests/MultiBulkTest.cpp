// A multi dump of the shipped multi map through the real bulk engine: what one engine sends,
// another takes back whole.

#include "comm/CBulk.h"
#include "comm/IBulkMap.h"
#include "transport/TMIDIProxyInOut.h"

#include "LoadedMap.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QSignalSpy>

#include <cstring>

namespace {

// Stands in for the device. Reporting success for each message keeps the engine sending, and read
// delivers nothing because the tests hand incoming messages to the engine themselves.
class RecordingPort : public TMIDIProxyInOut {
public:
    int read(int, const void*, bool, bool) override { return 0; }
    bool outputData(int length, const void* data) override
    {
        // The bytes are copied with their length: zeros inside a message survive, and the
        // recording does not depend on the caller's buffer.
        sent.append(QByteArray(static_cast<const char*>(data), length));
        return true;
    }
    QUuid selectedPort(int) override { return {}; }
    int selectPorts(const QUuid[2], int) override { return 0; }
    void setRemote(bool) override {}
    bool isRemote() override { return false; }

    QList<QByteArray> sent;
};

// The multi map's voice memory as far as a multi dump reaches it: bank 0 holds one voice, the
// multi, laid out like the edit buffer that every dump and request starts from.
class EditBufferBulkMap : public IBulkMap {
public:
    explicit EditBufferBulkMap(LoadedMap& map) : m_map(map) {}

    // Hands out pointers to the block's live images, not copies, so the engine works on the map's
    // own memory. The stride comes from the address range that the parameter's adrsInfoIndex
    // selects.
    bool findParam(int midi, const uint8_t* address, BulkParam* out) override
    {
        PRM_LOCATION at;
        if (!m_map.blocks.locateParam(midi, address, &at))
            return false;
        const BLKADRINFO& range = at.blk.adrsInfo[at.prm->adrsInfoIndex];
        *out = {at.blk.midi, at.blk.midiformat, at.blk.size, at.prm->offset, at.prm->byteSize,
                range.stride, at.element, at.blk.currentImage, at.blk.thirdImage, at.blk.MemSize};
        return true;
    }
    Store setBlockData(int midi, const uint8_t* address, const uint8_t* data, int len) override
    {
        return m_map.blocks.setBlockData(midi, address, data, len) ? Store::Stored : Store::NoSuchParameter;
    }
    void loadVoiceToEditBuffer(int, int, bool) override {}
    void refreshCopyParams() override {}
    void refreshInitLinks() override { m_map.blocks.refreshInitLinks(); }
    void clearMuteSolo() override {}
    void updateRemote(int) override {}
    void savePresets() override {}
    bool isPartMuted(int) const override { return false; }
    bool isPartSoloed(int) const override { return false; }
    void setPartMute(int, bool, bool) override {}
    void setPartSolo(int, bool, bool) override {}
    int bankCount() const override { return 1; }
    int voiceCount(int bank) const override { return bank == 0 ? 1 : 0; }
    // Template 0 is list 0 of the multi map, the document record; -1 stands for no template.
    int bankTemplate(int bank) const override { return bank == 0 ? 0 : -1; }
    int templateAddressCount(int templ) const override { return m_map.lists.getAdrsCount(templ); }
    const uint8_t* findVoiceParam(int bank, int voice, const uint8_t* address, bool, int, int* size) override
    {
        PRM_LOCATION at;
        if (bank != 0 || voice != 0 || !m_map.blocks.locateParam(0, address, &at))
            return nullptr;
        *size = at.blk.size;
        // The engine wants the start of the block, not the parameter. position is the parameter's
        // place in the whole image and offset its place within the block, so a parameter at
        // position 213 with offset 13 gives byte 200.
        return at.blk.currentImage + at.position - at.prm->offset;
    }
    Store storeVoiceParam(int bank, int voice, const uint8_t* address, const uint8_t* data, int len,
                          bool* changed) override
    {
        int size = 0;
        // The false and the 3 fill parameters that findVoiceParam ignores.
        uint8_t* at = const_cast<uint8_t*>(findVoiceParam(bank, voice, address, false, 3, &size));
        if (!at)
            return Store::NoSuchParameter;
        // Data shorter than the block is refused before anything is written; bytes beyond the
        // block's size are ignored. The comparison must come before the copy, since afterwards old
        // and new would be equal.
        if (len < size)
            return Store::TooShort;
        *changed = std::memcmp(at, data, size_t(size)) != 0;
        std::memcpy(at, data, size_t(size));
        return Store::Stored;
    }

private:
    LoadedMap& m_map;
};

// The order of the members matters: bulkMap takes a reference to map, so map is built first. The
// constructor reaches through map.owner, which exists only if the formats were loaded.
struct Engine {
    LoadedMap map{kMultiMap};
    EditBufferBulkMap bulkMap{map};
    RecordingPort port;
    CBulk bulk;

    Engine()
    {
        map.owner->port = &port;
        bulk.setOwner(&bulkMap, map.owner.get());
    }
};

QByteArray addressOf(const QByteArray& dump)
{
    return dump.mid(6, 3); // F0 7D 0n 5A bh bl, then the address
}

} // namespace

TEST(DefinitionBulk, AMultiDumpIsOneFrameOfTwentyThreeDataMessages)
{
    Engine sender;
    ASSERT_TRUE(sender.map.loaded);
    ASSERT_EQ(sender.bulk.load(dataFile(kMultiMap)), 1);
    const uchar part6Volume[3] = {0x37, 0x05, 0x0D}, loud = 0x7E;
    int applied = 0;
    // Written in the sender alone, so finding 126 in the receiver at the end shows that it
    // travelled in the dump.
    ASSERT_EQ(sender.map.blocks.writeParam(0, part6Volume, &loud, &applied, 0, 0, 1, 0), 1);

    ASSERT_TRUE(sender.bulk.sendMultiBulk());
    // One call sends one message, and false means that the queue is empty. Header, 23 data
    // messages and footer make 25, which puts the last data message at index 23.
    while (sender.bulk.sendNext()) {
    }
    const QList<QByteArray>& dump = sender.port.sent;
    ASSERT_EQ(dump.size(), 25);
    EXPECT_EQ(addressOf(dump.first()), QByteArray::fromHex("0E7F00"));
    EXPECT_EQ(addressOf(dump.last()), QByteArray::fromHex("0F7F00"));
    EXPECT_EQ(addressOf(dump[1]), QByteArray::fromHex("360000"));
    EXPECT_EQ(addressOf(dump[23]), QByteArray::fromHex("371100")) << "the second board part";

    Engine receiver;
    ASSERT_EQ(receiver.bulk.load(dataFile(kMultiMap)), 1);
    // The spies are connected before the request, so that no signal of the transfer is missed.
    QSignalSpy progress(&receiver.bulk, &CBulk::bulkRcvProgressChanged);
    QSignalSpy errors(&receiver.bulk, &CBulk::bulkRcvErrorOccurred);
    // With -1 the request is in the plain form, which names the same address as the header of the
    // dump: 0E 7F 00.
    receiver.bulk.requestMultiBulk(-1);
    ASSERT_EQ(receiver.port.sent.size(), 1);
    EXPECT_EQ(receiver.port.sent[0], QByteArray::fromHex("F07D205A0E7F00F7"));
    for (const QByteArray& message : dump)
        receiver.bulk.receive(reinterpret_cast<const uint8_t*>(message.constData()), int(message.size()));
    EXPECT_EQ(errors.count(), 0);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toInt(), 100);
    uchar received = 0;
    ASSERT_EQ(receiver.map.blocks.copyParamData(0, part6Volume, &received), 1);
    EXPECT_EQ(received, loud);
}

TEST(DefinitionBulk, AMultiFrameMissingADataMessageIsANumberError)
{
    Engine sender, receiver;
    ASSERT_EQ(sender.bulk.load(dataFile(kMultiMap)), 1);
    ASSERT_EQ(receiver.bulk.load(dataFile(kMultiMap)), 1);
    sender.bulk.sendMultiBulk();
    while (sender.bulk.sendNext()) {
    }
    QList<QByteArray> dump = sender.port.sent;
    // Indexes 1 to 23 are data messages, so this removes one block while the header, the footer
    // and the other messages stay intact. What gives the gap away is the number of messages, and
    // it is reported once.
    dump.removeAt(12);
    QSignalSpy errors(&receiver.bulk, &CBulk::bulkRcvErrorOccurred);
    receiver.bulk.requestMultiBulk(-1);
    for (const QByteArray& message : dump)
        receiver.bulk.receive(reinterpret_cast<const uint8_t*>(message.constData()), int(message.size()));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0].at(0).toInt(), CBulk::NumberError);
}
