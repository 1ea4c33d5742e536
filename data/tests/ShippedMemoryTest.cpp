// The shipped data set as the memory-API server meets it: both maps built by the memory object
// with the shipped readers, bulk dumps between two such memories, and the texts of the voice
// lists.

#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/ILibraryFile.h"
#include "model/IMemAPIServer.h"
#include "transport/TMIDIProxyInOut.h"
#include "utilities/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

namespace {

class QuietServer : public IMemAPIServer {
    class Task : public INotificationTask {
    public:
        void alert() override {}
    };

public:
    INotificationTask* MAPI_notificationTask() override { return &m_task; }
    void MAPI_lock() override {}
    void MAPI_unlock() override {}
    std::unique_ptr<ILibraryFile> createLibraryFile(CPrmCtrl*, const QString&) override { return nullptr; }

private:
    Task m_task;
};

class RecordingPort : public TMIDIProxyInOut {
public:
    int read(int, const void*, bool, bool) override { return 0; }
    bool outputData(int length, const void* data) override
    {
        sent.append(QByteArray(static_cast<const char*>(data), length));
        return true;
    }
    QUuid selectedPort(int) override { return {}; }
    int selectPorts(const QUuid[2], int) override { return 0; }
    void setRemote(bool) override {}
    bool isRemote() override { return false; }

    QList<QByteArray> sent;
};

// One editor's memory with its device port.
struct Memory {
    QuietServer server;
    CMapReaderFactory readers;
    CSynthMemory memory{&server, &readers};
    RecordingPort port;

    Memory()
    {
        if (memory.multiMap() && memory.voiceMap()) {
            memory.multiMap()->setOutPort(&port, 0);
            memory.voiceMap()->setOutPort(&port, 0);
        }
    }

    // Everything a dump queued, one message per pacing tick.
    QList<QByteArray> drain()
    {
        while (memory.bulkTimer()) {
        }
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

} // namespace

TEST(ShippedMemory, BuildsBothMapsAndStartsTheSurfaceWithoutABox)
{
    NS_Utilities::ScriptedPrompt prompt;
    Memory m;
    ASSERT_NE(m.memory.multiMap(), nullptr);
    ASSERT_NE(m.memory.voiceMap(), nullptr);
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
    ASSERT_TRUE(m.memory.setValue(0x37, 2, 0x00, 0x7F, 0));
    ASSERT_TRUE(m.memory.setValue(0x37, 2, 0x01, 0x20, 0));
    ASSERT_TRUE(m.memory.setValue(0x37, 2, 0x02, 5, 0));
    EXPECT_EQ(m.memory.getValue(0x47, 2, 0x01), 1);
    m.memory.getParamName(0x4A, 2, 0x05, &name);
    EXPECT_TRUE(name.isNull());
    // The foot switch's receive switch shows while the part's filter sustain has a style, which a
    // drum bank takes away.
    bool shown = false, compare = false;
    ASSERT_TRUE(m.memory.getParamFlags(2, 4, 0x11, &shown, &compare));
    EXPECT_TRUE(shown);
    ASSERT_TRUE(m.memory.setValue(0x37, 4, 0x00, 0x7F, 0));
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
    sender.port.sent.clear();

    sender.memory.sendMultiBulk(nullptr);
    QList<QByteArray> dump = sender.drain();
    // After the frame the parts' levels follow again as parameter changes (mute and solo).
    ASSERT_GE(dump.size(), 25);
    for (const QByteArray& change : dump.mid(25))
        EXPECT_EQ(change.left(4), QByteArray::fromHex("F07D105A"));
    dump = dump.mid(0, 25);
    EXPECT_EQ(addressOf(dump.first()), QByteArray::fromHex("0E7F00"));
    EXPECT_EQ(addressOf(dump.last()), QByteArray::fromHex("0F7F00"));
    EXPECT_EQ(addressOf(dump[23]), QByteArray::fromHex("371100")) << "the second board part";

    // The editor asks in the special form, which carries the transmit interval.
    receiver.memory.requestMultiBulk(nullptr, 5);
    ASSERT_EQ(receiver.port.sent.size(), 1);
    EXPECT_EQ(receiver.port.sent[0], QByteArray::fromHex("F07D205A127F0005F7"));
    for (const QByteArray& message : dump)
        receiver.receive(message);
    EXPECT_EQ(receiver.memory.getValue(0x37, 5, 0x0D), 126);
    EXPECT_EQ(receiver.memory.getValue(0x36, 0x01, 0x00), 3);
    QString name;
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
    EXPECT_TRUE(receiver.port.sent.isEmpty());
    QString text;
    ASSERT_TRUE(receiver.memory.voiceName(0, 7, &text));
    EXPECT_EQ(text, "008 -- Bass ");
}

TEST(ShippedMemory, VoiceListsNameBanksAndVoices)
{
    Memory m;
    ASSERT_NE(m.memory.voiceMap(), nullptr);
    QString name;
    int type = 0, msb = 0, lsb = 0, index = 0;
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
    ASSERT_TRUE(sender.memory.loadToEditBuffer(3, 2)); // a drum kit of Drum User
    ASSERT_TRUE(sender.memory.monitorEditBuffVoice(nullptr, 3));
    const QList<QByteArray> dump = sender.drain();
    // The drum edit buffer: header 0E 2F 00, 79 block messages, footer 0F 2F 00.
    ASSERT_EQ(dump.size(), 81);
    EXPECT_EQ(addressOf(dump.first()), QByteArray::fromHex("0E2F00"));
    EXPECT_EQ(addressOf(dump.last()), QByteArray::fromHex("0F2F00"));

    receiver.memory.requestCurrentVoiceBulk(nullptr, -1);
    ASSERT_EQ(receiver.port.sent.size(), 3);
    for (const QByteArray& message : dump)
        receiver.receive(message);
    QString name;
    for (int i = 0; i < 7; ++i)
        name.append(QChar(receiver.memory.getValue(0x40, 0x00, i)));
    EXPECT_EQ(name, "Big Kit");
}
