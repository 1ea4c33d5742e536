// Documents, voice libraries (flat and chunk container), import files and project-stream images of
// any bytes, opened on the shipped maps with banks of a few voices: each open answers, and one that
// fails leaves the voice library, the multi and the mute/solo states as they were. The converters
// of older files take sources of fixed sizes near half a megabyte; the file_converters target
// feeds them.
//
// Input: byte 0 the operation (document, voice library, import file, container library, project
// stream), byte 1 the file the rest is written into (none: the rest is the whole file; or a saved
// document, voice library, container or stream), bytes 2 to 4 the offset (big-endian, modulo that
// file's size) from which the rest overwrites it.

#include "FuzzInput.h"
#include "MemorySnapshot.h"
#include "SmallDataSet.h"

#include "ContainerFixture.h"
#include "FileServer.h"
#include "files/CLibraryFile.h"
#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/IVoiceMemory.h"
#include "utilities/ScriptedPrompt.h"

#include <QDataStream>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

constexpr int kVoices = fuzzinput::kSmallBankVoices;

// The container of the files tests cut to kVoices voices a bank: the normal banks' names and data
// from slots 0, 2 and 4, the drum bank's and the board banks' likewise.
const containerfixture::Chunk kSmallChunks[] = {{"ELST", 1 + 6 * kVoices, 0}, {"NLST", 3 * kVoices, 0},
                                                 {"NDAT", 3 * kVoices, 952},   {"DLST", kVoices, 0},
                                                 {"DDAT", kVoices, 4138},      {"BLST", 2 * kVoices, 0},
                                                 {"GONE", 0, 0},               {"GONE", 1, 0}};

QByteArray smallContainerDefinition()
{
    QByteArray text(containerfixture::kDefinition);
    text.truncate(text.indexOf("[ZBKF_DATA_INFO]"));
    text += "[ZBKF_DATA_INFO]\nsize=6\n";
    const int entries[6][2] = {{0, 0}, {0, kVoices}, {0, 2 * kVoices}, {1, 0}, {2, 0}, {2, kVoices}};
    for (int i = 0; i < 6; ++i)
        text += QByteArray::number(i) + '=' + QByteArray::number(entries[i][0]) + ',' + QByteArray::number(entries[i][1]) + '\n';
    return text + '\n';
}

// The shipped data set with banks of kVoices voices (and the small container's template beside
// its voice definition).
QString smallDataSet(const QString& name, bool container)
{
    const QString folder = fuzzinput::smallDataSet(name, container ? smallContainerDefinition() : QByteArray());
    if (container) {
        const QString at = QFileInfo(voiceDefinition(folder)).absolutePath();
        writeFile(at + "/zntest.bin", containerfixture::makeTemplate(kSmallChunks).bytes);
        writeFile(at + "/zntest.xyz", "companion");
    }
    return folder;
}

// Every library file is made over the sections and record plans the editor's server keeps, as the
// server makes its documents, imports and stream images: reading them per file would cost about
// as much as the open.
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
        if (memory->voiceMap()->voiceMemory()->bankVoiceCount(0) != kVoices)
            fuzzinput::fail("the small voice definition does not load");
        memory->setVoiceName(0, 1, "Fuzz");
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

    // The map's library file as saved; it opens again, or the small definition lays out something
    // other than what the memory holds.
    QByteArray saved(CPrmCtrl* map, const QString& name)
    {
        const QString path = fuzzinput::freshFolder() + "/" + name;
        CLibraryFile file(map, path, server.layouts);
        const QByteArray bytes = file.save() && file.open() ? readFile(path) : QByteArray();
        if (bytes.isEmpty())
            fuzzinput::fail("a small library file does not save and open again");
        before->retake();
        return bytes;
    }
};

// Both images of a project stream read and checked, then taken over.
bool loadStream(Editor& e, const QByteArray& bytes)
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_3_3);
    CLibraryFile voices(e.memory->voiceMap(), QStringLiteral("loadViaStream"), e.server.layouts);
    CLibraryFile multi(e.memory->multiMap(), QStringLiteral("loadViaStream"), e.server.layouts);
    QByteArray voiceImage;
    QByteArray multiImage;
    return voices.read(&stream, &voiceImage) && multi.read(&stream, &multiImage)
           && voices.load(voiceImage.constData()) && multi.load(multiImage.constData());
}

struct Fixture {
    NS_Utilities::ScriptedPrompt prompt;
    Editor flat{smallDataSet(QStringLiteral("flat-data"), false)};
    Editor container{smallDataSet(QStringLiteral("container-data"), true)};
    std::vector<QByteArray> bases;

    Fixture()
    {
        bases = {QByteArray(),
                 flat.saved(flat.memory->multiMap(), "song.prx"),
                 flat.saved(flat.memory->voiceMap(), "bank.vcx"),
                 container.saved(container.memory->voiceMap(), "bank.vcx"),
                 flat.stream()};
        if (!loadStream(flat, bases.back()))
            fuzzinput::fail("a saved project stream does not load again");
        flat.before->retake();
    }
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
    fuzzinput::Bytes in(data, size);
    const int operation = in.byte() % 5;
    const QByteArray bytes = fuzzinput::overwrittenBase(in, f.bases);
    Editor& e = operation == 3 ? f.container : f.flat;
    bool changed = false; // the open succeeded, or found a voice library alone and loaded it
    if (operation == 4) {
        changed = loadStream(e, bytes);
    } else {
        const QString path = fuzzinput::overwriteFile(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                      size_t(bytes.size()));
        CPrmCtrl* map = operation == 0 ? e.memory->multiMap() : e.memory->voiceMap();
        CLibraryFile file(map, path, e.server.layouts);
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
