// The project state the host keeps inside its own project: the preferences, the voice and multi
// maps and the window layout as one tagged block, and the older layout of an earlier editor.
//
// Current layout: "ENES" "2000", the blob's length (32-bit big-endian), the blob (a QDataStream
// at Qt 3.3's version: preferences, voice map, multi map, window layout).
// Older layout: a 240-byte header (byte 1 the device number), four pairs of a 32-bit word and a
// GUID in the host's memory layout (MIDI out, MIDI in, surface out, surface in), a 32-bit flag
// in the host's order (1: the memory image follows).
//
// A load reads what it needs before it changes anything; the memory takes over images only once
// they and the rest of the blob were read whole and checked, and preferences a damaged blob
// changed are put back, so a refused stream leaves the editor as it was.

#include "CalyxIMemAPI.h"

#include "CalyxIMemAPIQObject.h"

#include "com/Stream.h"
#include "files/HostStreamDevice.h"
#include "interfaces/IPrefsQuery.h"
#include "model/CSynthMemory.h"

#include <QByteArray>
#include <QDataStream>
#include <QUuid>
#include <QtEndian>

#include <array>
#include <cstring>

namespace {

constexpr char kTag[4] = {'E', 'N', 'E', 'S'};
constexpr char kVersion[4] = {'2', '0', '0', '0'};
// No project of the editor comes near this; a longer length is a damaged stream.
constexpr quint32 kMaxBlobSize = 64u * 1024u * 1024u;

constexpr int kOldHeaderSize = 240;
constexpr int kOldDeviceByte = 1;
constexpr int kGuidSize = 16;
// The preferences the older layout's four GUIDs go to, in the order they are stored.
constexpr int kOldPortPrefs[4] = {kPrefOutGuid, kPrefInGuid, kPrefOutRGuid, kPrefInRGuid};

// Reads exactly `count` bytes; a stream that gives fewer fails the read.
HRESULT readExactly(IStream* stream, void* buffer, ULONG count)
{
    ULONG got = 0;
    const HRESULT result = stream->Read(buffer, count, &got);
    if (FAILED(result))
        return result;
    return got == count ? S_OK : E_FAIL;
}

HRESULT writeExactly(IStream* stream, const void* buffer, ULONG count)
{
    ULONG written = 0;
    const HRESULT result = stream->Write(buffer, count, &written);
    if (FAILED(result))
        return result;
    return written == count ? S_OK : E_FAIL;
}

// A GUID as the host keeps it in memory: Data1 to Data3 little-endian, then the eight bytes.
QUuid hostGuid(const unsigned char* bytes)
{
    return QUuid(qFromLittleEndian<quint32>(bytes), qFromLittleEndian<quint16>(bytes + 4),
                 qFromLittleEndian<quint16>(bytes + 6), bytes[8], bytes[9], bytes[10], bytes[11], bytes[12],
                 bytes[13], bytes[14], bytes[15]);
}

} // namespace

// The preferences as they were before a load, put back when the load fails. The memory needs no
// copy: it takes over a stream's images only once both were read and checked.
class CalyxIMemAPI::PrefsSnapshot {
public:
    explicit PrefsSnapshot(IPrefsQuery* prefs) : m_prefs(prefs)
    {
        QDataStream out(&m_bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_3_3);
        m_taken = m_prefs->SavePrefs(&out) == S_OK && out.status() == QDataStream::Ok;
    }

    void restore()
    {
        if (!m_taken)
            return;
        QDataStream in(m_bytes);
        in.setVersion(QDataStream::Qt_3_3);
        m_prefs->LoadPrefs(&in);
    }

private:
    IPrefsQuery* m_prefs;
    QByteArray m_bytes;
    bool m_taken = false;
};

HRESULT CalyxIMemAPI::MAPI_saveState(QDataStream* stream)
{
    IPrefsQuery* prefs = MAPI_prefs();
    if (!prefs || !m_memory || !stream)
        return E_UNEXPECTED;
    stream->setVersion(QDataStream::Qt_3_3);
    if (const HRESULT result = prefs->SavePrefs(stream); result != S_OK)
        return result;
    if (!m_memory->saveViaStream(stream))
        return E_FAIL;
    // The layout belongs to the host component's windows; a host without them saves none.
    prefs->SaveLayout(stream);
    return stream->status() == QDataStream::Ok ? S_OK : E_FAIL;
}

HRESULT CalyxIMemAPI::MAPI_loadState(QDataStream* stream)
{
    IPrefsQuery* prefs = MAPI_prefs();
    if (!prefs || !m_memory || !stream)
        return E_UNEXPECTED;
    stream->setVersion(QDataStream::Qt_3_3);
    const HRESULT loaded = prefs->LoadPrefs(stream);
    MAPI_loadSettings();
    if (loaded != S_OK)
        return loaded;
    // The bytes after the images (the layout) are read whole before the memory takes the images
    // over: a stream that gives fewer bytes than it announced changes no voice.
    QByteArray rest;
    const auto readRest = [stream, &rest] {
        QIODevice* device = stream->device();
        rest = device->readAll();
        return device->bytesAvailable() == 0;
    };
    if (!m_memory->loadViaStream(stream, readRest))
        return E_FAIL;
    QDataStream layout(rest);
    layout.setVersion(stream->version());
    layout.setByteOrder(stream->byteOrder());
    prefs->LoadLayout(&layout);
    if (m_facade)
        m_facade->NotifyAll();
    return S_OK;
}

HRESULT CalyxIMemAPI::MAPI_saveToStream(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    // The tags and the length go in front of the blob in one buffer, so the host's stream gets
    // one write; a save that fails writes nothing.
    QByteArray bytes;
    bytes.append(kTag, sizeof kTag).append(kVersion, sizeof kVersion).append(qsizetype(sizeof(quint32)), '\0');
    const qsizetype blobAt = bytes.size();
    {
        QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
        if (const HRESULT result = MAPI_saveState(&out); result != S_OK)
            return result;
    }
    const qsizetype blobSize = bytes.size() - blobAt;
    if (blobSize > qsizetype(kMaxBlobSize))
        return E_FAIL;
    qToBigEndian<quint32>(quint32(blobSize), bytes.data() + blobAt - sizeof(quint32));
    const HRESULT result = writeExactly(stream, bytes.constData(), ULONG(bytes.size()));
    if (result == S_OK && m_facade)
        m_facade->DSL_setDocumentDirty(false);
    return result;
}

HRESULT CalyxIMemAPI::MAPI_loadFromStream(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    char tag[4];
    if (const HRESULT result = readExactly(stream, tag, sizeof tag); result != S_OK)
        return result;
    if (std::memcmp(tag, kTag, sizeof tag) != 0)
        return loadOlderProject(stream, reinterpret_cast<const unsigned char*>(tag));
    char version[4];
    if (readExactly(stream, version, sizeof version) != S_OK || std::memcmp(version, kVersion, sizeof version) != 0)
        return E_FAIL;
    unsigned char length[4];
    if (const HRESULT result = readExactly(stream, length, sizeof length); result != S_OK)
        return result;
    const quint32 size = qFromBigEndian<quint32>(length);
    if (size > kMaxBlobSize)
        return E_FAIL;
    IPrefsQuery* prefs = MAPI_prefs();
    if (!prefs || !m_memory)
        return E_UNEXPECTED;
    PrefsSnapshot before(prefs);
    // The blob is read from the host's stream as it is parsed: the images go straight to the
    // memory's staged voices, and a blob cut short fails the load with nothing taken over.
    HostStreamDevice blob(stream, size);
    QDataStream in(&blob);
    const HRESULT result = MAPI_loadState(&in);
    if (result != S_OK) {
        before.restore();
        MAPI_loadSettings();
        if (m_facade)
            m_facade->NotifyAll();
    }
    return result;
}

// `first` holds the four bytes already read. Every field is read before a preference changes.
HRESULT CalyxIMemAPI::loadOlderProject(IStream* stream, const unsigned char first[4])
{
    std::array<unsigned char, kOldHeaderSize> header{};
    std::memcpy(header.data(), first, 4);
    if (const HRESULT result = readExactly(stream, header.data() + 4, kOldHeaderSize - 4); result != S_OK)
        return result;
    QUuid guids[4];
    for (QUuid& guid : guids) {
        unsigned char word[4];
        unsigned char bytes[kGuidSize];
        if (readExactly(stream, word, sizeof word) != S_OK || readExactly(stream, bytes, sizeof bytes) != S_OK)
            return E_FAIL;
        guid = hostGuid(bytes);
    }
    unsigned char flagBytes[4];
    if (readExactly(stream, flagBytes, sizeof flagBytes) != S_OK)
        return E_FAIL;
    quint32 flag = 0;
    std::memcpy(&flag, flagBytes, sizeof flag);
    IPrefsQuery* prefs = MAPI_prefs();
    if (!prefs || !m_memory)
        return E_UNEXPECTED;
    PrefsSnapshot before(prefs);
    for (int i = 0; i < 4; ++i)
        prefs->SetPref(kOldPortPrefs[i], guids[i].toString());
    prefs->SetPref(kPrefConsoleID, int(header[kOldDeviceByte]));
    MAPI_loadSettings();
    if (flag != 1)
        return S_OK;
    if (m_memory->loadViaComStream(stream))
        return S_OK;
    before.restore();
    MAPI_loadSettings();
    return E_FAIL;
}
