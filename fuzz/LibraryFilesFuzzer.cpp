// Documents, voice libraries (flat and chunk container), import files and project-stream images of
// any bytes, opened on the shipped maps: each open answers, and one that fails leaves the voice
// library, the multi and the mute/solo states as they were.
//
// Input: byte 0 the operation (document, voice library, import file, container library, project
// stream), byte 1 the file the rest is written into (none: the rest is the whole file; or a saved
// document, voice library, container or stream, or a source of each converter's size and header),
// bytes 2 to 4 the offset (big-endian, modulo that file's size) from which the rest overwrites it.

#include "FuzzInput.h"
#include "MemorySnapshot.h"

#include "ContainerFixture.h"
#include "FileServer.h"
#include "files/CLibraryFile.h"
#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/IVoiceMemory.h"
#include "utilities/ScriptedPrompt.h"

#include <QDataStream>
#include <QFile>

#include <memory>
#include <vector>

namespace {

struct Editor {
    FileServer server;
    CMapReaderFactory readers;
    std::unique_ptr<CSynthMemory> memory;
    std::unique_ptr<MemorySnapshot> before; // the memory as the last open that changed it left it

    explicit Editor(const QString& dataFolder)
    {
        memory = std::make_unique<CSynthMemory>(&server, &readers, dataFolder);
        if (!memory->multiMap() || !memory->voiceMap())
            fuzzinput::fail("the shipped maps do not load");
        memory->setVoiceName(0, 7, "Fuzz");
        memory->multiMap()->setPartMute(3, true, false);
        before = std::make_unique<MemorySnapshot>(memory.get());
    }

    QByteArray stream()
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_3_3);
        memory->saveViaStream(&out);
        return bytes;
    }

    QByteArray saved(CPrmCtrl* map, const QString& name)
    {
        const QString path = fuzzinput::freshFolder() + "/" + name;
        CLibraryFile(map, path).save();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

QByteArray patterned(int size, const QByteArray& header)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(3 + i % 9);
    bytes.replace(0, header.size(), header);
    return bytes;
}

struct Fixture {
    NS_Utilities::ScriptedPrompt prompt;
    Editor flat{fuzzinput::dataFolder()};
    QString containerFolder;
    std::unique_ptr<Editor> container;
    std::vector<QByteArray> bases;

    Fixture()
    {
        containerFolder = fuzzinput::freshFolder() + "/../container-data";
        copyDataSet(containerFolder);
        containerfixture::Container templ;
        if (!containerfixture::installContainer(containerFolder, &templ))
            fuzzinput::fail("the container definition cannot be installed");
        container = std::make_unique<Editor>(containerFolder);
        QByteArray vcu(128, char(0xFF));
        vcu.replace(0, 32, QByteArray("Z4417 TMB EDITORVer 01.00").leftJustified(32, ' '));
        vcu.replace(48, 4, "ZBKF");
        bases = {QByteArray(),
                 flat.saved(flat.memory->multiMap(), "song.prx"),
                 flat.saved(flat.memory->voiceMap(), "bank.vcx"),
                 container->saved(container->memory->voiceMap(), "bank.vcx"),
                 flat.stream(),
                 patterned(524750, QByteArray()),
                 patterned(522624, QByteArray()),
                 patterned(284544, vcu),
                 patterned(409088, QByteArray("Z5539 TMB V1.00", 16))};
    }
};

Fixture& fixture()
{
    fuzzinput::ensureApplication();
    static Fixture f;
    return f;
}

QByteArray fileOf(fuzzinput::Bytes& in, const std::vector<QByteArray>& bases)
{
    const QByteArray& base = bases[in.byte() % bases.size()];
    const size_t offset = (size_t(in.byte()) << 16) | (size_t(in.byte()) << 8) | in.byte();
    const QByteArray rest = in.rest();
    if (base.isEmpty())
        return rest;
    QByteArray file = base;
    const qsizetype at = qsizetype(offset % size_t(base.size()));
    file.replace(at, std::min(rest.size(), file.size() - at), rest.left(file.size() - at));
    return file;
}

// Both images of a project stream read and checked, then taken over.
bool loadStream(Editor& e, const QByteArray& bytes)
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_3_3);
    CLibraryFile voices(e.memory->voiceMap(), QStringLiteral("loadViaStream"));
    CLibraryFile multi(e.memory->multiMap(), QStringLiteral("loadViaStream"));
    QByteArray voiceImage;
    QByteArray multiImage;
    return voices.read(&stream, &voiceImage) && multi.read(&stream, &multiImage)
           && voices.load(voiceImage.constData()) && multi.load(multiImage.constData());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = fixture();
    fuzzinput::Bytes in(data, size);
    const int operation = in.byte() % 5;
    const QByteArray bytes = fileOf(in, f.bases);
    Editor& e = operation == 3 ? *f.container : f.flat;
    bool changed = false; // the open succeeded, or found a voice library alone and loaded it
    if (operation == 4) {
        changed = loadStream(e, bytes);
    } else {
        const QString path = fuzzinput::overwriteFile(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                      size_t(bytes.size()));
        CPrmCtrl* map = operation == 0 ? e.memory->multiMap() : e.memory->voiceMap();
        CLibraryFile file(map, path);
        if (operation == 2) {
            changed = file.openImport();
            if (changed && file.voiceCount(0) > 0)
                file.importVoice(0, short(bytes.size() % 128), 1, 0, true);
        } else {
            changed = file.open() || file.isLibraryOnly();
        }
    }
    if (changed)
        e.before->retake();
    else if (!e.before->unchanged())
        fuzzinput::fail("a file that failed to open changed the memory");
    return 0;
}
