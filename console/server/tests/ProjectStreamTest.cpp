#include "DeviceRig.h"

#include "CalyxIMemAPIQObject.h"

#include "com/Stream.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace {

QByteArray streamBytes(IStream* stream)
{
    stream->Seek({0}, STREAM_SEEK_SET, nullptr);
    QByteArray all;
    char buffer[4096];
    ULONG got = 0;
    while (stream->Read(buffer, sizeof buffer, &got) == S_OK || got > 0) {
        all.append(buffer, int(got));
        if (got < sizeof buffer)
            break;
    }
    return all;
}

// A host's stream whose medium takes at most `room` more bytes; a write that does not fit stores
// none of its bytes.
class FullStream final : public IStream {
public:
    explicit FullStream(ULONG room) : m_room(room) {}
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Read(void*, ULONG, ULONG* read) override
    {
        *read = 0;
        return S_FALSE;
    }
    HRESULT Write(const void*, ULONG count, ULONG* written) override
    {
        *written = count <= m_room ? count : 0;
        m_room -= *written;
        m_stored += *written;
        return *written == count ? S_OK : STG_E_MEDIUMFULL;
    }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return STG_E_INVALIDFUNCTION; }
    ULONG stored() const { return m_stored; }

private:
    ULONG m_room;
    ULONG m_stored = 0;
};

class ProjectStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.prefs.values[kPrefConsoleID] = 3;
        // The host keeps every port preference; the settings fill none of them here.
        for (int id : {kPrefInGuid, kPrefOutGuid, kPrefInRGuid, kPrefOutRGuid})
            rig.prefs.values[id] = QUuid::createUuid().toString();
        rig.prefs.values[kPrefDumpTransmitInterval] = 12;
        rig.prefs.layout = QStringLiteral("two windows");
    }

    QByteArray save()
    {
        IStream* stream = createMemoryStream();
        EXPECT_EQ(rig.server->MAPI_saveToStream(stream), S_OK);
        QByteArray bytes = streamBytes(stream);
        stream->Release();
        return bytes;
    }
    HRESULT load(const QByteArray& bytes)
    {
        IStream* stream = createMemoryStream(bytes.constData(), size_t(bytes.size()));
        const HRESULT result = rig.server->MAPI_loadFromStream(stream);
        stream->Release();
        return result;
    }
    QByteArray memoryImage()
    {
        QByteArray image;
        QDataStream out(&image, QIODevice::WriteOnly);
        EXPECT_TRUE(rig.server->memory()->saveViaStream(&out));
        return image;
    }
    void edit()
    {
        CSynthMemory* memory = rig.server->memory();
        ASSERT_TRUE(memory->setValue(0x37, 0x02, 0x0D, 11, 0));
        memory->setVoiceName(firstEditableBank(), 0, QStringLiteral("Edited"));
        memory->multiMap()->setPartMute(4, true, false);
        rig.prefs.values[kPrefConsoleID] = 9;
        rig.prefs.layout = QStringLiteral("other");
    }
    int firstEditableBank()
    {
        for (int bank = 0; bank < 64; ++bank)
            if (rig.server->memory()->isBankEditable(bank))
                return bank;
        ADD_FAILURE() << "no editable bank";
        return 0;
    }

    DeviceRig rig;
};

TEST_F(ProjectStream, StartsWithItsTagsAndTheBlobsLengthAndClearsTheProjectFlag)
{
    rig.server->facade()->DSL_setDocumentDirty(true);
    const QByteArray bytes = save();
    ASSERT_GT(bytes.size(), 12);
    EXPECT_EQ(bytes.left(8), QByteArray("ENES2000"));
    EXPECT_EQ(qFromBigEndian<quint32>(bytes.constData() + 8), quint32(bytes.size() - 12));
    EXPECT_FALSE(rig.server->facade()->DSL_documentDirty());
    // The preferences lead the blob at Qt 3.3's stream version: a map's count, then int keys and
    // variants with the old type ids (int 16).
    QDataStream blob(bytes.mid(12));
    blob.setVersion(QDataStream::Qt_3_3);
    QMap<int, QVariant> prefs;
    blob >> prefs;
    EXPECT_EQ(prefs.value(kPrefConsoleID).toInt(), 3);
}

TEST_F(ProjectStream, ARoundTripBringsBackPreferencesVoicesMultiMuteAndLayout)
{
    const QByteArray saved = save();
    const QByteArray image = memoryImage();
    const auto prefs = rig.prefs.values;
    edit();
    ASSERT_NE(memoryImage(), image);
    ASSERT_EQ(load(saved), S_OK);
    EXPECT_EQ(memoryImage(), image);
    EXPECT_FALSE(rig.server->memory()->multiMap()->isPartMuted(4));
    EXPECT_EQ(rig.prefs.values.value(kPrefConsoleID), prefs.value(kPrefConsoleID));
    EXPECT_EQ(rig.prefs.values.value(kPrefDumpTransmitInterval), prefs.value(kPrefDumpTransmitInterval));
    EXPECT_EQ(rig.prefs.layout, QStringLiteral("two windows"));
    EXPECT_EQ(rig.server->memory()->multiMap()->deviceSettings().deviceNumber, 3);
}

// Every refused stream leaves the preferences and the memory as they were; the voices a refused
// load read never reach the memory, and whole streams after refused ones load as they were saved.
TEST_F(ProjectStream, DamagedAndForeignStreamsAreRefusedWithNothingChanged)
{
    const QByteArray saved = save();
    const QByteArray savedImage = memoryImage();
    edit();
    const QByteArray edited = save();
    const QByteArray image = memoryImage();
    const auto prefs = rig.prefs.values;

    QByteArray foreign = saved;
    foreign.replace(4, 4, "1999");
    QByteArray huge = saved;
    qToBigEndian<quint32>(0xFFFFFFF0u, huge.data() + 8);
    QByteArray longer = saved;
    qToBigEndian<quint32>(quint32(saved.size()), longer.data() + 8);
    // The blob's preferences read cleanly; the voice image after them declares a wrong size.
    QByteArray badImage = saved;
    QDataStream probe(saved.mid(12));
    probe.setVersion(QDataStream::Qt_3_3);
    QMap<int, QVariant> skipped;
    probe >> skipped;
    const qint64 imageAt = 12 + probe.device()->pos();
    qToBigEndian<quint32>(7u, badImage.data() + imageAt);
    // The voice image is whole and the map's; the multi image after it has a foreign header.
    QByteArray badMulti = saved;
    const qint64 multiAt = imageAt + 4 + qFromBigEndian<quint32>(saved.constData() + imageAt) + 4;
    badMulti[multiAt] = char(badMulti[multiAt] ^ 0x20);

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"tagOnly", saved.left(4)},
        {"noLength", saved.left(10)},
        {"halfBlob", saved.left(12 + (saved.size() - 12) / 2)},
        {"lastByteMissing", saved.left(saved.size() - 1)},
        {"foreignVersion", foreign},
        {"lengthPastTheLimit", huge},
        {"lengthPastTheStream", longer},
        {"damagedImage", badImage},
        {"damagedMultiImage", badMulti},
        {"cutAfterTheVoiceImage", saved.left(multiAt - 4)},
    };
    for (const auto& c : cases) {
        EXPECT_NE(load(c.bytes), S_OK) << c.name;
        EXPECT_EQ(memoryImage(), image) << c.name;
        EXPECT_EQ(rig.prefs.values, prefs) << c.name;
    }
    ASSERT_EQ(load(saved), S_OK);
    EXPECT_EQ(memoryImage(), savedImage);
    EXPECT_NE(load(badMulti), S_OK);
    ASSERT_EQ(load(edited), S_OK);
    EXPECT_EQ(memoryImage(), image);
}

// The older layout: a 240-byte header with the device number in byte 1, four pairs of a word
// and a GUID (MIDI out, MIDI in, surface out, surface in), the flag word.
QByteArray olderProject(quint32 flag)
{
    QByteArray bytes(240, '\0');
    bytes[1] = 6;
    for (int i = 0; i < 4; ++i) {
        bytes.append(4, '\0');
        unsigned char guid[16];
        qToLittleEndian<quint32>(0x11111111u * quint32(i + 1), guid);
        qToLittleEndian<quint16>(0x2222, guid + 4);
        qToLittleEndian<quint16>(0x3333, guid + 6);
        for (int b = 8; b < 16; ++b)
            guid[b] = static_cast<unsigned char>(b);
        bytes.append(reinterpret_cast<const char*>(guid), 16);
    }
    unsigned char word[4];
    std::memcpy(word, &flag, 4);
    bytes.append(reinterpret_cast<const char*>(word), 4);
    return bytes;
}

TEST_F(ProjectStream, AnOlderProjectWithoutImageSetsThePortsAndTheDeviceNumberOnly)
{
    const QByteArray image = memoryImage();
    ASSERT_EQ(load(olderProject(0)), S_OK);
    const auto guid = [](quint32 first) {
        return QUuid(first, 0x2222, 0x3333, 8, 9, 10, 11, 12, 13, 14, 15).toString();
    };
    EXPECT_EQ(rig.prefs.values.value(kPrefOutGuid).toString(), guid(0x11111111u));
    EXPECT_EQ(rig.prefs.values.value(kPrefInGuid).toString(), guid(0x22222222u));
    EXPECT_EQ(rig.prefs.values.value(kPrefOutRGuid).toString(), guid(0x33333333u));
    EXPECT_EQ(rig.prefs.values.value(kPrefInRGuid).toString(), guid(0x44444444u));
    EXPECT_EQ(rig.prefs.values.value(kPrefConsoleID).toInt(), 6);
    EXPECT_EQ(memoryImage(), image);

    // An image announced but cut short changes nothing.
    const auto prefs = rig.prefs.values;
    QByteArray cut = olderProject(1);
    cut.append(100, '\x01');
    rig.prefs.values[kPrefConsoleID] = 2;
    const auto before = rig.prefs.values;
    EXPECT_EQ(load(cut), E_FAIL);
    EXPECT_EQ(rig.prefs.values, before);
    EXPECT_EQ(memoryImage(), image);
}

TEST_F(ProjectStream, WithoutPreferencesTheStateSlotsAreRefused)
{
    ServerHolder bare;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    EXPECT_EQ(bare->MAPI_saveState(&stream), E_UNEXPECTED);
    EXPECT_EQ(bare->MAPI_loadState(&stream), E_UNEXPECTED);
    FullStream host(1u << 30);
    EXPECT_EQ(bare->MAPI_saveToStream(&host), E_UNEXPECTED);
    EXPECT_EQ(host.stored(), 0u) << "a refused save writes nothing";
}

// A host's stream that cannot take the whole project fails the save, and the project stays
// unsaved: neither the tags nor a part of the blob are left behind.
TEST_F(ProjectStream, AStreamThatCannotTakeTheProjectFailsTheSave)
{
    const ULONG size = ULONG(save().size());
    rig.server->facade()->DSL_setDocumentDirty(true);
    for (ULONG room : {0u, 8u, size - 1}) {
        FullStream host(room);
        EXPECT_EQ(rig.server->MAPI_saveToStream(&host), STG_E_MEDIUMFULL) << room;
        EXPECT_EQ(host.stored(), 0u) << room;
        EXPECT_TRUE(rig.server->facade()->DSL_documentDirty()) << room;
    }
    FullStream host(size);
    EXPECT_EQ(rig.server->MAPI_saveToStream(&host), S_OK);
    EXPECT_EQ(host.stored(), size);
    EXPECT_FALSE(rig.server->facade()->DSL_documentDirty());
}

} // namespace
