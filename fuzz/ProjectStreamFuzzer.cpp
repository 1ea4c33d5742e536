// Project streams of any bytes loaded by the memory-API server (the host's load of a project):
// each load answers, and one that is refused leaves the preferences, the voice library, the
// multi and the mute/solo states as they were; one that is taken over can be shown on the surface
// (with no surface attached, its restart waits for the surface's next entry, which the target then
// makes at once). The server runs on the shipped definitions with a few voices per bank: the images, the
// checks of a load and the comparison after a refused one are kilobytes, and every kind of bank,
// block and surface entry is still there.
//
// Input: byte 0 the stream the rest is written into (its value modulo 4: none, the rest is the whole
// stream; or a saved stream of the current layout, an older-layout stream without and one with its
// memory image) and, in bit 7, whether a stream taken over is shown on the surface; bytes 1 to 3
// the offset (big-endian, modulo that stream's size) from which the rest overwrites it.

#include "FuzzInput.h"
#include "HostDoubles.h"
#include "MemorySnapshot.h"
#include "SmallDataSet.h"

#include "CalyxIMemAPI.h"

#include "com/Stream.h"
#include "comm/CRemoteCtrlMng.h"
#include "interfaces/IPrefsQuery.h"
#include "model/CSynthMemory.h"
#include "model/IRemoteControl.h"
#include "utilities/ScriptedPrompt.h"

#include <QDataStream>
#include <QIODevice>
#include <QMap>
#include <QUuid>
#include <QVariant>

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
        server = new CalyxIMemAPI(nullptr, fuzzinput::smallDataSet(QStringLiteral("small-data")));
        CSynthMemory* memory = server->memory();
        if (!memory || !memory->voiceMap() || !memory->multiMap()
            || memory->voiceMap()->voiceMemory()->bankVoiceCount(0) != fuzzinput::kSmallBankVoices)
            fuzzinput::fail("the server does not run on the small data set");
        if (!prompt.shown().isEmpty())
            fuzzinput::fail(qPrintable("the small data set loads with a message: " + prompt.shown().first().message.text));
        // Ports chosen, as a host's project has them: a load reads the user's settings only for
        // preferences a stream leaves empty.
        for (int id : {kPrefInGuid, kPrefOutGuid, kPrefInRGuid, kPrefOutRGuid})
            prefs.values[id] = QUuid::createUuidV5(QUuid(), QString::number(id)).toString();
        prefs.values[kPrefConsoleID] = 1;
        prefs.values[kPrefDumpTransmitInterval] = 5;
        prefs.layout = QStringLiteral("layout");
        server->MAPI_setMIDIPort(nullptr, &prefs, 0, nullptr);
        memory->setVoiceName(0, fuzzinput::kSmallBankVoices - 1, "Fuzz");
        const QByteArray current = save();
        bases = {QByteArray(), current, olderStream(current, false), olderStream(current, true)};
        for (const QByteArray& base : bases)
            if (!base.isEmpty() && load(base) != S_OK)
                fuzzinput::fail("a saved project stream does not load");
        IRemoteControl* remote = memory->multiMap()->remote();
        surface = remote ? qobject_cast<CRemoteCtrlMng*>(remote->signalSource()) : nullptr;
        if (!surface)
            fuzzinput::fail("the small data set has no control surface");
        snapshot = std::make_unique<MemorySnapshot>(memory);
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

    HRESULT load(const QByteArray& bytes)
    {
        IStream* stream = createMemoryStream(bytes.constData(), size_t(bytes.size()));
        const HRESULT result = server->MAPI_loadFromStream(stream);
        stream->Release();
        return result;
    }

    // The surface's display of the loaded multi, made as its next entry makes it.
    void showOnSurface() { surface->lcdLine(0); }

    // The preferences, the layout and the memory as the last accepted stream left them.
    bool unchanged() { return prefs.values == values && prefs.layout == layout && snapshot->unchanged(); }

    void retake()
    {
        values = prefs.values;
        layout = prefs.layout;
        snapshot->retake();
    }

    CRemoteCtrlMng* surface = nullptr;
    QMap<int, QVariant> values;
    QString layout;
    std::unique_ptr<MemorySnapshot> snapshot;
};

Fixture& fixture()
{
    fuzzinput::ensureApplication();
    static Fixture f;
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = fixture();
    const bool shown = size > 0 && (data[0] & 0x80) != 0;
    fuzzinput::Bytes in(data, size);
    const HRESULT result = f.load(fuzzinput::overwrittenBase(in, f.bases));
    if (result == S_OK) {
        if (shown)
            f.showOnSurface();
        f.retake();
    }
    else if (!f.unchanged())
        fuzzinput::fail("a refused project stream changed the editor");
    return 0;
}
