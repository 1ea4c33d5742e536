// Project streams of any bytes loaded by the memory-API server (the host's load of a project):
// each load answers, and one that is refused leaves the preferences, the voice library, the
// multi and the mute/solo states as they were.
//
// Input: byte 0 the stream the rest is written into (none: the rest is the whole stream; or a
// saved stream of the current layout, an older-layout stream without and one with its memory
// image), bytes 1 to 3 the offset (big-endian, modulo that stream's size) from which the rest
// overwrites it.

#include "FuzzInput.h"
#include "HostDoubles.h"
#include "MemorySnapshot.h"

#include "CalyxIMemAPI.h"
#include "CalyxMemAPIFactory.h"

#include "com/Stream.h"
#include "interfaces/IPrefsQuery.h"
#include "model/CSynthMemory.h"
#include "utilities/ScriptedPrompt.h"

#include <QDataStream>
#include <QIODevice>
#include <QMap>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QByteArray readAll(IStream* stream)
{
    stream->Seek({0}, STREAM_SEEK_SET, nullptr);
    QByteArray all;
    char buffer[65536];
    ULONG got = 0;
    do {
        got = 0;
        stream->Read(buffer, sizeof buffer, &got);
        all.append(buffer, qsizetype(got));
    } while (got == sizeof buffer);
    return all;
}

// An older project: the 240-byte header, four pairs of a word and a GUID, the flag word, then
// the two raw images of a current stream's blob when `image` is set.
QByteArray olderStream(const QByteArray& current, bool image)
{
    QByteArray bytes(240, '\0');
    bytes[1] = 2;
    for (int i = 0; i < 4; ++i) {
        bytes.append(4, '\0');
        bytes.append(QUuid::createUuidV5(QUuid(), QString::number(i)).toRfc4122());
    }
    const quint32 flag = image ? 1 : 0;
    bytes.append(reinterpret_cast<const char*>(&flag), sizeof flag);
    if (!image)
        return bytes;
    QDataStream blob(current.mid(12));
    blob.setVersion(QDataStream::Qt_3_3);
    QMap<int, QVariant> prefs;
    blob >> prefs;
    for (int i = 0; i < 2; ++i) {
        char* data = nullptr;
        uint size = 0;
        blob.readBytes(data, size);
        bytes.append(data, qsizetype(size));
        delete[] data;
    }
    return bytes;
}

struct Fixture {
    NS_Utilities::ScriptedPrompt prompt;
    PrefsDouble prefs;
    CalyxIMemAPI* server = nullptr;
    std::vector<QByteArray> bases;

    Fixture()
    {
        IUnknown* factory = MemAPI_Factory();
        void* out = nullptr;
        factory->QueryInterface(IID_IMemAPI, &out);
        server = static_cast<CalyxIMemAPI*>(static_cast<IMemAPI*>(out));
        if (!server || !server->memory())
            fuzzinput::fail("the server has no memory");
        for (int id : {kPrefInGuid, kPrefOutGuid, kPrefInRGuid, kPrefOutRGuid})
            prefs.values[id] = QUuid().toString();
        prefs.values[kPrefConsoleID] = 1;
        prefs.values[kPrefDumpTransmitInterval] = 5;
        prefs.layout = QStringLiteral("layout");
        server->MAPI_setMIDIPort(nullptr, &prefs, 0, nullptr);
        server->memory()->setVoiceName(0, 7, "Fuzz");
        const QByteArray current = save();
        bases = {QByteArray(), current, olderStream(current, false), olderStream(current, true)};
        memory = std::make_unique<MemorySnapshot>(server->memory());
        retake();
    }

    QByteArray save()
    {
        IStream* stream = createMemoryStream();
        if (server->MAPI_saveToStream(stream) != S_OK)
            fuzzinput::fail("the project does not save");
        QByteArray bytes = readAll(stream);
        stream->Release();
        return bytes;
    }

    // The preferences, the layout and the memory as the last accepted stream left them.
    bool unchanged() { return prefs.values == values && prefs.layout == layout && memory->unchanged(); }

    void retake()
    {
        values = prefs.values;
        layout = prefs.layout;
        memory->retake();
    }

    QMap<int, QVariant> values;
    QString layout;
    std::unique_ptr<MemorySnapshot> memory;
};

Fixture& fixture()
{
    fuzzinput::ensureApplication();
    static Fixture f;
    return f;
}

QByteArray streamOf(fuzzinput::Bytes& in, const std::vector<QByteArray>& bases)
{
    const QByteArray& base = bases[in.byte() % bases.size()];
    const size_t offset = (size_t(in.byte()) << 16) | (size_t(in.byte()) << 8) | in.byte();
    const QByteArray rest = in.rest();
    if (base.isEmpty())
        return rest;
    QByteArray bytes = base;
    const qsizetype at = qsizetype(offset % size_t(base.size()));
    bytes.replace(at, std::min(rest.size(), bytes.size() - at), rest.left(bytes.size() - at));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = fixture();
    fuzzinput::Bytes in(data, size);
    const QByteArray bytes = streamOf(in, f.bases);
    IStream* stream = createMemoryStream(bytes.constData(), size_t(bytes.size()));
    const HRESULT result = f.server->MAPI_loadFromStream(stream);
    stream->Release();
    if (result == S_OK)
        f.retake();
    else if (!f.unchanged())
        fuzzinput::fail("a refused project stream changed the editor");
    return 0;
}
