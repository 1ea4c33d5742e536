/*
 * Exercises the object that owns both maps and gives the editor and host one entry point for
 * values, texts, voice blocks, bulk transfer, documents and the host's thru port. The fixture
 * builds it on recording readers and a fake server, so the tests can see what reached each map,
 * bulk engine and port. The creation tests build their own object, because they need a broken
 * folder or a host thread. Those tests rely on work being handed over to the GUI thread.
 */
#include "model/CSynthMemory.h"

#include "model/IHostProperties.h"

#include "FakeMemAPIServer.h"
#include "MapFixture.h"
#include "OwnerMapDouble.h"

#include "utilities/ScriptedPrompt.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QThread>
#include <QDataStream>

#include <gtest/gtest.h>

namespace {

using namespace mapfixture;

// A document image of a fixed size per map; records what was taken over.
class FakeLibraryFile : public ILibraryFile {
public:
    // The load list is borrowed and must outlive the file. It may be null only when load is never
    // called, as in the document opening test.
    FakeLibraryFile(int size, std::vector<QByteArray>* loads) : m_size(size), m_loads(loads) {}
    bool opens = false;
    bool libraryOnly = false;
    bool muteSolo = false;
    bool open() override { return opens; }
    bool isLibraryOnly() const override { return libraryOnly; }
    bool hasMuteSolo() const override { return muteSolo; }
    bool save() override { return true; }
    bool openImport() override { return false; }
    int dataSize() const override { return m_size; }
    bool read(QDataStream* stream, QByteArray* image) override
    {
        *image = QByteArray(m_size, '\0');
        // readRawData returns the number of bytes it got, so a stream that ends early makes the
        // read fail.
        return stream->readRawData(image->data(), m_size) == m_size;
    }
    bool check(const void*) const override { return true; }
    bool write(QDataStream* stream) override
    {
        return stream->writeRawData(QByteArray(m_size, 'w').constData(), m_size) == m_size;
    }
    bool load(const void* image) override
    {
        m_loads->emplace_back(static_cast<const char*>(image), m_size);
        return true;
    }
    int voiceCount(short) const override { return 0; }
    QString voiceName(short, short) const override { return QString(); }
    unsigned char* getVoiceData(short, short, int*) override { return nullptr; }
    int recordSize(short) const override { return 0; }
    int directoryRecordSize() const override { return 0; }
    bool getAdrs(LIBTMBDATA_ADRS*, int, int) const override { return false; }
    void setDirectoryRecord(short, short, const void*) override {}
    bool importVoice(short, short, short, short, bool) override { return false; }
    CPrmCtrl* setMap(CPrmCtrl*) override { return nullptr; }

private:
    int m_size;
    std::vector<QByteArray>* m_loads;
};

// Counts progress and completion and ignores the other two signals. Q_OBJECT in a source file is
// what makes the moc include at the end necessary.
class Receiver : public QObject {
    Q_OBJECT
public:
    int progress = 0;
    int received = 0;
public slots:
    void onRcvProgressChanged(int) { ++progress; }
    void OnRcvErrorOccured(int) {}
    void onRcvBulk() { ++received; }
    void onSendProgressChanged(int, int) {}
};

class SynthMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be set before the memory is constructed, since loading the maps prepares the
        // voices. Bank 0 gets eight voices of 100 bytes, and the first byte of each is its own
        // number.
        readers.prepareVoices = [](FakeVoiceMemory* voices) { voices->addBank(0, 8, 100, "User"); };
        memory = std::make_unique<CSynthMemory>(&server, &readers, writeDataFolder());
        ASSERT_NE(memory->multiMap(), nullptr);
        ASSERT_NE(memory->voiceMap(), nullptr);
        memory->multiMap()->setOutPort(&port, 0);
    }

    // The multi map is created before the voice map here, so index 0 is the multi side and index 1
    // the voice side.
    FakeBulk* multiBulk() const { return readers.bulks[0]; }
    FakeBulk* voiceBulk() const { return readers.bulks[1]; }
    FakeVoiceMemory* voiceStore() const { return readers.voiceMemories[1]; }

    FakeMemAPIServer server;
    FakeMapReaders readers;
    ByteRecordingPort port;
    std::unique_ptr<CSynthMemory> memory;
};

TEST_F(SynthMemoryTest, PseudoAddressesReachPartSwitchesAndReceiveBits)
{
    EXPECT_TRUE(memory->setValue(1, 4, 0, 1, 0));
    EXPECT_EQ(memory->getValue(1, 4, 0), 1);
    // Setting 1, 4, 0 mutes part 4. The pseudo-address never reaches the device, which gets level
    // zero at 37 04 0D instead.
    EXPECT_EQ(port.messages.back(), (std::vector<uchar>{0xF0, 0x7D, 0x10, 0x5C, 0x37, 0x04, 0x0D, 0x00, 0xF7}));
    int hi, mid, lo;
    ASSERT_TRUE(memory->multiMap()->getNextChange(&hi, &mid, &lo));
    EXPECT_EQ(CChangeQueue::key(hi, mid, lo), (1u << 20) | 4u);

    memory->setValue(2, 3, 9, 1, 0);
    EXPECT_EQ(memory->getValue(2, 3, 9), 1);
    EXPECT_EQ(memory->getValue(0x37, 3, 0x20), 0x02) << "bit 1 of 37 03 20";
    EXPECT_TRUE(memory->isValidAddress(1, 0, 0, 0));
    EXPECT_FALSE(memory->isValidAddress(0x37, 0, 0x7F, 0));
    EXPECT_EQ(memory->getMaxValue(2, 0, 0), 1);
    EXPECT_EQ(memory->getMinValue(1, 0, 1), 0);
    // Pseudo-addresses have no block behind them, so there are no byte flags to return.
    EXPECT_EQ(memory->getBlockByteFlags(1, 0), -1);
}

TEST_F(SynthMemoryTest, ValuesNamesAndTexts)
{
    EXPECT_TRUE(memory->setParamValue(0x37, 0x01, 0x0D, 77, 0));
    EXPECT_EQ(memory->getValue(0x37, 0x01, 0x0D), 77);
    EXPECT_FALSE(memory->setParamValue(0x37, 0x01, 0x7E, 1, 0));
    QString text;
    EXPECT_TRUE(memory->getValueText(0x36, 0x00, 0x30, &text, 0));
    EXPECT_EQ(text, "Off");
    EXPECT_TRUE(memory->getParamName(0x36, 0x00, 0x70, &text));
    EXPECT_EQ(text, "Switch A");
    EXPECT_TRUE(memory->getParamName(0x36, 0x00, 0x60, &text));
    // The call succeeds but clears the text, which still held "Switch A" from before.
    EXPECT_TRUE(text.isNull()) << "no display style, no name";
}

TEST(SynthMemoryLimits, AStyleThatFillsFewerBytesReadsItsLimitsLikeItsValues)
{
    // A two-byte parameter of style 2: two device nibbles make one editor byte.
    QByteArray multi = multiText();
    // Both counts have to grow with the rows: one more parameter, 9 to 10, but two more rows, 11
    // to 13, because each byte has a row of its own.
    multi.replace("BlkPrmSize=9\nsize=11\n", "BlkPrmSize=10\nsize=13\n");
    multi.replace("10=36007A,0,122,1,00,7F,00,0,0,-1,Kind C\n",
                  "10=36007A,0,122,1,00,7F,00,0,0,-1,Kind C\n"
                  "11=360040,0,64,2,00,0F,08,2,0,-1,Fine\n12=360040,0,65,2,00,0F,00,2,0,-1,Fine\n");
    FakeMemAPIServer server;
    FakeMapReaders readers;
    CSynthMemory memory(&server, &readers, writeDataFolder(multi));
    ASSERT_NE(memory.multiMap(), nullptr);
    const unsigned char address[3] = {0x36, 0x00, 0x40};
    // Puts the limit's own device bytes into the image and reads them back as a value. The limit
    // must come out equal, whatever number the style makes of the bytes.
    for (const auto& [device, maximum] : {std::pair{QByteArray::fromHex("0F0F"), true}, {QByteArray::fromHex("0000"), false}}) {
        uchar* stored = nullptr;
        uchar size = 0;
        ASSERT_TRUE(memory.multiMap()->getParamDataPtr(0, address, &stored, &size));
        // Guards the two-byte copy that follows, which writes straight into the map's image.
        ASSERT_EQ(size, 2);
        std::memcpy(stored, device.constData(), 2);
        EXPECT_EQ(maximum ? memory.getMaxValue(0x36, 0x00, 0x40) : memory.getMinValue(0x36, 0x00, 0x40),
                  memory.getValue(0x36, 0x00, 0x40))
            << device.toHex().constData();
    }
}

TEST_F(SynthMemoryTest, ClipboardBlockCarriesTheVoicesBehindItsHeader)
{
    QByteArray block;
    ASSERT_TRUE(memory->getVoiceData(0, 3, 5, &block));
    // A four-byte header and three voices of 100 bytes: 4 + 3 * 100 = 304. The header is the mark
    // 0x75, a zero, and the first and last voice, 3 and 5.
    ASSERT_EQ(block.size(), 304);
    EXPECT_EQ(block.left(4).toHex(), "75000305");
    EXPECT_EQ(block.at(4), 3);
    // The third voice starts after the header and two whole voices, and its first byte names voice
    // 5.
    EXPECT_EQ(block.at(4 + 200), 5);
    EXPECT_FALSE(memory->getVoiceData(0, 5, 3, &block));
    EXPECT_FALSE(memory->getVoiceData(0, 7, 8, &block)) << "voice 8 does not exist";

    // Voices 3 and 4 land on 6 and 7. The third has no slot left and is dropped, yet the call
    // still succeeds.
    ASSERT_TRUE(memory->setVoiceData(0, 6, &block)) << "two of three voices fit from voice 6";
    EXPECT_EQ(voiceStore()->banks[0].data[6].at(0), 3);
    EXPECT_EQ(voiceStore()->banks[0].data[7].at(0), 4);

    // One byte less than the header promises. The length is checked before the first voice is
    // stored, so voice 0 keeps its contents.
    const QByteArray shorter = block.left(303);
    EXPECT_FALSE(memory->setVoiceData(0, 0, &shorter));
    EXPECT_EQ(voiceStore()->banks[0].data[0].at(0), 0) << "nothing stored";
    QByteArray wrongMark = block;
    wrongMark[0] = 'v';
    EXPECT_FALSE(memory->setVoiceData(0, 0, &wrongMark));
}

TEST_F(SynthMemoryTest, SystemExclusiveGoesToBothEnginesMultiFirst)
{
    const uchar data[] = {0x7D, 0x10, 0xF7};
    // The last argument tells that the leading F0 is missing: 7D 10 F7 has to arrive as F0 7D 10
    // F7.
    memory->receiveSysEx(data, 3, true);
    const uchar whole[] = {0xF0, 0x7D, 0x11, 0xF7};
    memory->receiveSysEx(whole, 4, false);
    ASSERT_EQ(multiBulk()->received.size(), 2u);
    ASSERT_EQ(voiceBulk()->received.size(), 2u);
    EXPECT_EQ(multiBulk()->received[0].toHex(), "f07d10f7") << "the F0 put in front";
    EXPECT_EQ(multiBulk()->received[1].toHex(), "f07d11f7") << "a whole message as it came";
    EXPECT_EQ(voiceBulk()->received[1].toHex(), "f07d11f7");
}

TEST_F(SynthMemoryTest, RepeatedRequestsConnectTheReceiverOnce)
{
    Receiver receiver;
    memory->requestMultiBulk(&receiver, 5);
    // Qt delivers a signal once per connection, so a second connection would make both counters
    // read 2. The request itself still goes to the engine twice.
    memory->requestMultiBulk(&receiver, 5);
    emit multiBulk()->bulkRcvProgressChanged(50);
    emit multiBulk()->bulkRecieved();
    EXPECT_EQ(receiver.progress, 1);
    EXPECT_EQ(receiver.received, 1);
    EXPECT_EQ(multiBulk()->calls, (std::vector<QString>{"requestMultiBulk", "requestMultiBulk"}));
}

// The voice image reads whole, the multi image does not: neither is taken over, nothing reloads.
TEST_F(SynthMemoryTest, ProjectStreamThatEndsAfterTheVoiceImageChangesNothing)
{
    std::vector<QByteArray> multiLoads;
    std::vector<QByteArray> voiceLoads;
    // The map that asks decides the size: 8 bytes for the multi image and 4 for the voice image.
    server.libraryFiles = [&](CPrmCtrl* map, const QString&) -> std::unique_ptr<ILibraryFile> {
        if (map == memory->multiMap())
            return std::make_unique<FakeLibraryFile>(8, &multiLoads);
        return std::make_unique<FakeLibraryFile>(4, &voiceLoads);
    };
    // Four bytes satisfy the voice image, which comes first in the stream, and leave none for the
    // multi image. Both must be read before either is loaded, or the maps would come from
    // different projects.
    QByteArray bytes("vvvv");
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    const size_t reloads = readers.voiceMemories[0]->editBufferLoads.size();
    EXPECT_FALSE(memory->loadViaStream(&stream));
    EXPECT_TRUE(voiceLoads.empty());
    EXPECT_TRUE(multiLoads.empty());
    EXPECT_EQ(readers.voiceMemories[0]->editBufferLoads.size(), reloads);

    QByteArray whole("vvvvmmmmmmmm");
    QDataStream wholeStream(&whole, QIODevice::ReadOnly);
    EXPECT_TRUE(memory->loadViaStream(&wholeStream));
    EXPECT_EQ(voiceLoads, std::vector<QByteArray>{"vvvv"});
    EXPECT_EQ(multiLoads, std::vector<QByteArray>{"mmmmmmmm"});
    EXPECT_EQ(readers.voiceMemories[0]->editBufferLoads.size(), reloads + 1) << "the edit buffer reloads";
}

TEST_F(SynthMemoryTest, OpeningADocumentRefreshesTheEditBufferSurfaceAndSwitches)
{
    struct Case {
        bool opens, libraryOnly, muteSolo;
        bool answer, muteKept;
    };
    // Each row gives what the file reports, then the expected answer and whether the mute
    // survives. A file that opens without mute and solo data clears the mute. A file that does not
    // open but is library-only still answers true and leaves the mute alone.
    for (const Case& c : {Case{true, false, false, true, false}, Case{true, false, true, true, true},
                          Case{false, true, false, true, true}, Case{false, false, false, false, true}}) {
        server.libraryFiles = [&](CPrmCtrl*, const QString&) -> std::unique_ptr<ILibraryFile> {
            auto file = std::make_unique<FakeLibraryFile>(0, nullptr);
            file->opens = c.opens;
            file->libraryOnly = c.libraryOnly;
            file->muteSolo = c.muteSolo;
            return file;
        };
        // The mute is set before each open and cleared at the end of the loop, so each case starts
        // alike. The fake file brings no mute of its own, so a mute that remains was simply not
        // reset.
        memory->setValue(1, 2, 0, 1, 0);
        const size_t updates = readers.remotes[0]->updates.size();
        EXPECT_EQ(memory->fileOpen(QStringLiteral("song.prx")), c.answer);
        EXPECT_EQ(memory->getValue(1, 2, 0) == 1, c.muteKept);
        // The surface is refreshed once on success and not at all on failure.
        EXPECT_EQ(readers.remotes[0]->updates.size(), updates + (c.answer ? 1 : 0));
        memory->setValue(1, 2, 0, 0, 0);
    }
}

class RecordingHost : public IHostProperties {
public:
    // Twelve bytes in three groups of four with different values, so that a write touching more
    // than the first group would show. Reads and writes must not ask for more than these twelve.
    unsigned char property[12] = {2, 0, 0, 0, 9, 9, 9, 9, 7, 7, 7, 7};
    int calls = 0;
    HRESULT getProperty(const GUID&, ULONG, void* data, ULONG size) override
    {
        ++calls;
        std::memcpy(data, property, size);
        return S_OK;
    }
    HRESULT setProperty(const GUID&, ULONG, const void* data, ULONG size) override
    {
        ++calls;
        std::memcpy(property, data, size);
        return S_OK;
    }
};

TEST_F(SynthMemoryTest, ThruPortIsSwitchedOffOnceAndRestored)
{
    RecordingHost host;
    EXPECT_TRUE(memory->turnOffThruPort(&host, true));
    // Only the first four bytes become zero; the other eight go back to the host as they were
    // read.
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(host.property), 12).toHex(), "000000000909090907070707");
    EXPECT_FALSE(memory->turnOffThruPort(&host, true));
    // One read and one write. The second switch-off returned false without calling the host again.
    EXPECT_EQ(host.calls, 2);
    EXPECT_TRUE(memory->turnOffThruPort(&host, false));
    // The value 2 can only come from what was remembered at the switch-off, since the host itself
    // held zero by then.
    EXPECT_EQ(host.property[0], 2);
    // The port has just been restored, so this refusal comes from the null host and not from being
    // off already.
    EXPECT_FALSE(memory->turnOffThruPort(nullptr, true));
}

TEST(SynthMemoryCreation, AMissingDefinitionIsReportedInABox)
{
    // The prompt has to exist before the memory, because the box is raised inside the constructor.
    NS_Utilities::ScriptedPrompt prompt;
    FakeMemAPIServer server;
    FakeMapReaders readers;
    const QString folder = testsupport::freshFolder("nothing");
    CSynthMemory memory(&server, &readers, folder);
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.shown()[0].message.caption, "CALYX-VELA ZN Ensemble Editor");
    // The box's own text, then the file and the reason on a line of their own.
    EXPECT_EQ(prompt.shown()[0].message.text,
              "Failed creating memory map!\n - Check your TZEditor folder is installed correctly\n" + folder
                  + "/TZEDITOR/CALYX-VELAZN/MECALYX-VELAZN.tpm: it does not exist");
    EXPECT_EQ(memory.voiceMap(), nullptr);
}

TEST(SynthMemoryCreation, AFailureOnAHostThreadIsShownOnTheGuiThread)
{
    NS_Utilities::ScriptedPrompt prompt;
    FakeMemAPIServer server;
    FakeMapReaders readers;
    const QString empty = testsupport::freshFolder("nothing");
    // The memory lives only inside the thread's function and is gone before the box appears, so
    // the pending report must carry its own text.
    QThread* host = QThread::create([&] { CSynthMemory memory(&server, &readers, empty); });
    host->start();
    host->wait();
    delete host;
    EXPECT_TRUE(prompt.shown().isEmpty()) << "no box off the GUI thread";
    // Runs the call queued for the GUI thread; without it the box would never be shown.
    QCoreApplication::processEvents();
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.shown()[0].message.caption, "CALYX-VELA ZN Ensemble Editor");
}

TEST(SynthMemoryCreation, MapsMadeOnAHostThreadHandTheirEnginesToTheGuiThread)
{
    FakeMemAPIServer server;
    FakeMapReaders readers;
    const QString folder = writeDataFolder();
    std::unique_ptr<CSynthMemory> memory;
    QThread* host = QThread::create([&] { memory = std::make_unique<CSynthMemory>(&server, &readers, folder); });
    host->start();
    host->wait();
    delete host;
    ASSERT_NE(memory->multiMap(), nullptr);
    for (FakeBulk* bulk : readers.bulks)
        EXPECT_EQ(bulk->thread(), QCoreApplication::instance()->thread());
    EXPECT_EQ(readers.remotes[0]->thread(), QCoreApplication::instance()->thread());
}

} // namespace

#include "CSynthMemoryTest.moc"
