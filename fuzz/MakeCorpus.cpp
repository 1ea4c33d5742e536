// Writes the seed corpora of the message targets from a dialogue of our own engines with the
// simulated device built from the shipped definition set: what the device answers to every kind
// of request, as bulk-receive inputs and as driver chunks for the system-exclusive joiner; and
// what the simulated surface sends when its keys, faders and encoders are used; and the preset
// voices as the voice memory writes them; and the shipped multi and voice maps cut as small as
// they still load, and the tests' small surface file, as seeds of the definition-file targets.
// The fuzz build runs it, so the seeds always fit the code they are for; make_corpus.py writes
// the other definition-file seeds.
//   vela_fuzz_make_corpus <seed folder>

#include "BulkReceiveInput.h"
#include "FuzzInput.h"
#include "JoinInput.h"
#include "RemoteCtrlFixture.h"
#include "ListedPortAccessor.h"
#include "SmallDataSet.h"

#include "devicesim/DefinitionProfile.h"
#include "devicesim/DevicePort.h"
#include "devicesim/SimulatedDevice.h"
#include "comm/CRemoteCtrlMng.h"
#include "model/CBlkAdrs.h"
#include "model/CDataFolder.h"
#include "model/DeviceIdentity.h"
#include "model/IRemoteControl.h"
#include "model/IVoiceMemory.h"
#include "surfacesim/SimulatedSurface.h"
#include "transport/TWinMIDI.h"
#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/IBulkEngine.h"
#include "utilities/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Seeds stay at a few kilobytes: a long reply is cut after the messages that fit.
constexpr qsizetype kSeedLimit = 6 * 1024;

void writeSeed(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fuzzinput::fail("cannot write a seed");
}

// The replies as driver chunks of `size` bytes (1 to 60) with or without the system-exclusive
// flag, a channel message after the first chunk.
QByteArray asChunks(const QList<QByteArray>& replies, int size, bool sysexFlag)
{
    QByteArray out;
    bool channelMessageSent = false;
    for (const QByteArray& reply : replies) {
        for (qsizetype at = 0; at < reply.size(); at += size) {
            const QByteArray chunk = reply.mid(at, size);
            if (out.size() + chunk.size() + 5 > kSeedLimit)
                return out;
            out.append(joininput::control(static_cast<int>(chunk.size()), sysexFlag));
            out.append(chunk);
            if (!channelMessageSent) {
                out.append(joininput::control(3, false));
                out.append("\x90\x3C\x40", 3);
                channelMessageSent = true;
            }
        }
    }
    return out;
}

// Key taps, encoder turns and fader moves on the simulated surface wired as the shipped surface
// file says, as surface-message inputs: one record per message, a display tick after every
// eighth.
void writeSurfaceSeeds(const QString& corpus, CPrmCtrl& multi)
{
    auto* manager = qobject_cast<CRemoteCtrlMng*>(multi.remote() ? multi.remote()->signalSource() : nullptr);
    if (!manager || manager->definition().keyList.size() < surfacesim::SimulatedSurface::kKeyCount)
        fuzzinput::fail("the shipped surface file did not load");
    surfacesim::SurfaceWiring wiring;
    for (int k = 0; k < surfacesim::SimulatedSurface::kKeyCount; ++k)
        wiring.keyNotes[k] = manager->definition().keyList.at(k).keyId;
    wiring.makerId = kMakerId;
    wiring.modelId = kSurfaceModelId;
    surfacesim::SimulatedSurface surface(wiring);
    QByteArray seed;
    int count = 0;
    surface.setSink([&](std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
        seed.append('\x03');
        seed.append(static_cast<char>(status));
        seed.append(static_cast<char>(data1));
        seed.append(static_cast<char>(data2));
        if (++count % 8 == 0)
            seed.append('\x00');
    });
    const auto take = [&](const QString& name) {
        writeSeed(corpus + "/surface_messages", name, seed);
        seed.clear();
        count = 0;
    };
    for (int k = 0; k < surfacesim::SimulatedSurface::kKeyCount; ++k)
        surface.tap(k);
    take(QStringLiteral("every-key"));
    for (int key : {8, 0, 26, 27, 51, 50, 38, 48, 47})
        surface.tap(key);
    for (int e = 0; e < surfacesim::SimulatedSurface::kEncoderCount; ++e) {
        surface.turn(e, 1);
        surface.turn(e, -3);
    }
    take(QStringLiteral("windows-and-encoders"));
    for (int f = 0; f < surfacesim::SimulatedSurface::kFaderCount; ++f) {
        surface.moveFader(f, 0);
        surface.moveFader(f, 800);
    }
    take(QStringLiteral("faders"));
}

// The preset-voice file of the presets target's voice map (the small data set's) as the voice
// memory writes it: whole, with every voice cut to its first two bytes (a voice may be shorter
// than the bank's voice size), and the file's first bytes, which end inside a record.
void writePresetSeeds(const QString& corpus, CMapReaderFactory& readers)
{
    CPrmCtrl voice(nullptr, &readers);
    if (!voice.create(CPrmCtrl::VoiceMap, fuzzinput::smallDataSet(QStringLiteral("small-data"))))
        fuzzinput::fail("the small voice map does not load");
    const QString path = fuzzinput::freshFolder() + "/presets";
    if (!voice.voiceMemory() || !voice.voiceMemory()->writePresets(path))
        fuzzinput::fail("the preset voices cannot be written");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fuzzinput::fail("the preset voices cannot be read back");
    const QByteArray presets = file.readAll();
    QDataStream in(presets);
    in.setVersion(QDataStream::Qt_3_3);
    QByteArray cut;
    QDataStream out(&cut, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_3_3);
    while (!in.atEnd()) {
        qint32 bank = 0, size = 0;
        qint8 count = 0;
        in >> bank >> size >> count;
        out << bank << size << count;
        for (int v = 0; v < quint8(count); ++v) {
            quint32 length = 0;
            in >> length;
            QByteArray data(static_cast<qsizetype>(length), '\0');
            in.readRawData(data.data(), static_cast<int>(length));
            out << quint32(2);
            out.writeRawData(data.constData(), 2);
        }
        if (in.status() != QDataStream::Ok)
            fuzzinput::fail("the preset voices the voice memory wrote do not read back");
    }
    if (voice.voiceMemory()->readPresets(path) != 1)
        fuzzinput::fail("the voice memory does not read its own preset voices");
    writeSeed(corpus + "/presets", QStringLiteral("short-voices"), cut);
    if (voice.voiceMemory()->readPresets(corpus + "/presets/short-voices") != 1)
        fuzzinput::fail("the cut preset voices do not load");
    if (presets.size() <= kSeedLimit)
        writeSeed(corpus + "/presets", QStringLiteral("whole"), presets);
    writeSeed(corpus + "/presets", QStringLiteral("start"), presets.left(kSeedLimit / 4));
}

// A definition's sections in file order, each header with its rows, without comments and blank
// lines.
using Sections = QList<QPair<QByteArray, QList<QByteArray>>>;

Sections sectionsOf(const QByteArray& text)
{
    Sections sections;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray row = line.trimmed();
        if (row.isEmpty() || row.startsWith(';'))
            continue;
        if (row.startsWith('['))
            sections.append({row, {}});
        else if (!sections.isEmpty())
            sections.last().second.append(row);
    }
    return sections;
}

QByteArray textOf(const Sections& sections)
{
    QByteArray out;
    for (const auto& [header, rows] : sections)
        out += header + '\n' + rows.join('\n') + (rows.isEmpty() ? "" : "\n");
    return out;
}

QByteArray keyOf(const QByteArray& row)
{
    return row.left(row.indexOf('='));
}

// A shipped map cut small: every section kept, but the numbered rows of a section of more than
// `whole` rows cut to its first row (a block to its first parameter, one row per byte of it), and
// its size key to match. Short sections are tables that other sections index into.
QByteArray cutDefinition(const QByteArray& text, int whole)
{
    Sections sections = sectionsOf(text);
    for (auto& [header, rows] : sections) {
        int keep = -1;
        bool block = false;
        for (const QByteArray& row : rows) {
            const QByteArray key = keyOf(row);
            if (key == "size")
                keep = row.mid(row.indexOf('=') + 1).toInt();
            block = block || key == "BlkPrmSize";
        }
        if (keep > whole)
            keep = 1;
        for (const QByteArray& row : rows)
            if (block && row.startsWith("0="))
                keep = std::max(1, row.split(',').value(3).toInt());
        QList<QByteArray> kept;
        for (const QByteArray& row : rows) {
            const QByteArray key = keyOf(row);
            bool numbered = false;
            const int number = key.toInt(&numbered);
            if (key == "size" && keep >= 0)
                kept.append("size=" + QByteArray::number(keep));
            else if (!numbered || keep < 0 || number < keep)
                kept.append(row);
        }
        rows = kept;
    }
    return textOf(sections);
}

// What kind of row a value is, for telling rows of one table apart: each comma or TAB separated
// field as zero, negative, a number or text; a value that names a section as the kinds of that
// section's keys and rows (its own name aside), so lists of sections alike count as alike.
QByteArray kindOf(const QByteArray& value, const QMap<QByteArray, QList<QByteArray>>& byName, int depth = 0)
{
    const QByteArray name = value.trimmed();
    if (depth < 3 && byName.contains(name)) {
        QSet<QByteArray> kinds;
        for (const QByteArray& row : byName.value(name)) {
            const QByteArray key = keyOf(row);
            bool numbered = false;
            key.toInt(&numbered);
            kinds.insert((numbered ? QByteArray("#") : key) + '=' + kindOf(row.mid(key.size() + 1), byName, depth + 1));
        }
        QList<QByteArray> sorted(kinds.begin(), kinds.end());
        std::sort(sorted.begin(), sorted.end());
        return "[" + sorted.join(';') + "]";
    }
    QByteArray kind;
    for (const QByteArray& field : QByteArray(value).replace('\t', ',').split(',')) {
        const QByteArray f = field.trimmed();
        bool number = !f.isEmpty();
        for (char c : f)
            number = number && (std::isxdigit(uchar(c)) || c == '-');
        if (f.isEmpty())
            kind += 'e';
        else if (!number)
            kind += 't';
        else if (f.startsWith('-'))
            kind += '-';
        else
            kind += f.count('0') == f.size() ? '0' : 'n';
    }
    return kind;
}

// Cuts each section in turn to the first of its numbered rows of each kind, renumbered, with
// every count key of the section ("size", "bank_size", "copy_param_size" ...) that gave the
// number of its rows set to match, where the map still loads so: a row of a kind read before is
// read by the same code, and every byte of a seed costs each run. A table that other sections
// index into keeps its rows, as the cut of it no longer loads.
template <typename Loads>
QByteArray cutEachSection(const QByteArray& text, Loads loads)
{
    Sections sections = sectionsOf(text);
    QMap<QByteArray, QList<QByteArray>> byName;
    for (const auto& [header, rows] : sections)
        byName.insert(header.mid(1, header.indexOf(']') - 1), rows);
    for (auto& [header, rows] : sections) {
        int numbered = 0;
        QSet<QByteArray> kinds;
        QList<QByteArray> kept;
        for (const QByteArray& row : rows) {
            const QByteArray key = keyOf(row);
            bool isNumber = false;
            key.toInt(&isNumber);
            if (!isNumber)
                continue;
            ++numbered;
            const QByteArray value = row.mid(key.size() + 1);
            const QByteArray kind = kindOf(value, byName);
            if (!kinds.contains(kind)) {
                kinds.insert(kind);
                kept.append(QByteArray::number(kept.size()) + '=' + value);
            }
        }
        if (kept.size() == numbered)
            continue;
        QList<QByteArray> cut;
        for (const QByteArray& row : rows) {
            const QByteArray key = keyOf(row);
            bool isNumber = false;
            key.toInt(&isNumber);
            if (isNumber)
                continue;
            if (key.toLower().endsWith("size") && row.mid(key.size() + 1).toInt() == numbered)
                cut.append(key + '=' + QByteArray::number(kept.size()));
            else
                cut.append(row);
        }
        cut += kept;
        const QList<QByteArray> whole = rows;
        rows = cut;
        if (!loads(textOf(sections)))
            rows = whole;
    }
    return textOf(sections);
}

// The names a definition's values give: each value and each of its comma or TAB separated fields.
QSet<QByteArray> namedInValues(const QByteArray& text)
{
    QSet<QByteArray> names;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (line.startsWith('[') || equals < 0)
            continue;
        const QByteArray value = line.mid(equals + 1).trimmed();
        names.insert(value);
        for (const QByteArray& field : QByteArray(value).replace('\t', ',').split(','))
            names.insert(field.trimmed());
    }
    return names;
}

// Drops the sections that the shipped map names in a value but the cut no longer does (a block
// whose list row was cut, say): nothing reads them, and every byte of a seed costs each run. A
// section the readers look up by its own name is named by no value and stays, and so does one
// without which the cut no longer loads.
template <typename Loads>
QByteArray dropUnnamedSections(const QByteArray& shipped, QByteArray cut, Loads loads)
{
    const QSet<QByteArray> named = namedInValues(shipped);
    for (bool dropped = true; dropped;) {
        // A dropped section may have been the last to name another.
        dropped = false;
        qsizetype start = 0;
        while (start < cut.size()) {
            qsizetype next = cut.indexOf("\n[", start);
            next = next < 0 ? cut.size() : next + 1;
            const QByteArray header = cut.mid(start, cut.indexOf('\n', start) - start);
            const QByteArray name = header.mid(1, header.indexOf(']') - 1);
            const QByteArray smaller = cut.left(start) + cut.mid(next);
            // A block names itself in its own rows: only the other sections count.
            if (named.contains(name) && !namedInValues(smaller).contains(name)) {
                if (loads(smaller)) {
                    cut = smaller;
                    dropped = true;
                    continue;
                }
            }
            start = next;
        }
    }
    return cut;
}

// The shipped map cut as small as it still loads with the shipped readers, as a seed of its map
// target; the build fails when no cut of it loads.
void writeMapSeed(const QString& corpus, const QString& target, CPrmCtrl& shipped, int kind)
{
    QFile file(shipped.definitionPath());
    if (!file.open(QIODevice::ReadOnly))
        fuzzinput::fail("a shipped map cannot be read");
    const QByteArray text = file.readAll();
    const QString relative = QDir(fuzzinput::dataFolder()).relativeFilePath(shipped.definitionPath());
    const auto loads = [&](const QByteArray& cut) {
        const QString folder = fuzzinput::freshFolder();
        const QString path = folder + "/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(cut) != cut.size())
            fuzzinput::fail("cannot write a cut map");
        out.close();
        CMapReaderFactory readers;
        CPrmCtrl map(nullptr, &readers);
        return map.create(kind, folder) == 1;
    };
    for (int whole : {1, 2, 4, 8, 16, 32}) {
        const QByteArray cut = cutDefinition(text, whole);
        if (loads(cut)) {
            writeSeed(corpus + "/" + target, QFileInfo(relative).fileName(),
                      dropUnnamedSections(text, cutEachSection(cut, loads), loads));
            return;
        }
    }
    fuzzinput::fail("no cut of a shipped map loads");
}

// Small definitions as the definition-file targets read them: the shipped maps cut small, and
// the small surface file of the surface tests.
void writeDefinitionSeeds(const QString& corpus, CPrmCtrl& multi, CPrmCtrl& voice)
{
    writeMapSeed(corpus, QStringLiteral("multi_map"), multi, CPrmCtrl::MultiMap);
    writeMapSeed(corpus, QStringLiteral("voice_map"), voice, CPrmCtrl::VoiceMap);
    const QByteArray tpr = remotetest::TprFile::standard().text();
    writeSeed(corpus + "/surface_file", QStringLiteral("small.tpr"), tpr);
    writeSeed(corpus + "/surface_file", QStringLiteral("small-with-parts"),
              tpr + '\0' + remotetest::standardPartsIni().toLatin1());
}

// Saved port-identity lists as the port accessor writes them, and with the devices named in the
// file as the port-identity target reads them.
void writePortIdentitySeeds(const QString& corpus)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const auto written = [&](const QString& product) {
        QFile file(config.path() + "/vela-tests/" + product + ".conf");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    (new ListedPortAccessor("stored", {"Synth<[Inp]>", "Surface<[Inp]>"}, {"Synth<[Out]>", "Surface<[Out]>"}))->Release();
    writeSeed(corpus + "/port_identity", QStringLiteral("stored"), written("stored"));
    {
        QSettings settings(QSettings::UserScope, QStringLiteral("vela-tests"), QStringLiteral("named"));
        settings.setValue("/devices/input", QStringList{"A<[Inp]>", "", "A<[Inp]>"});
        settings.setValue("/devices/output", QStringList{"B<[Out]>"});
    }
    (new ListedPortAccessor("named", {"A<[Inp]>", "", "A<[Inp]>"}, {"B<[Out]>"}))->Release();
    writeSeed(corpus + "/port_identity", QStringLiteral("named"), written("named"));
}

// Voices of the shipped voice memory with their banks' block-address lists, as library files
// hand them to an imported-voice send.
void writeImportSeeds(const QString& corpus, CPrmCtrl& voice)
{
    const CBlkAdrs* lists = voice.bankBlockAddresses();
    IVoiceMemory* voices = voice.voiceMemory();
    if (!lists || !voices)
        fuzzinput::fail("the shipped voice map has no voices");
    for (int bank = 0; bank < voices->bankCount() && bank < 4; ++bank) {
        int size = 0;
        const unsigned char* bytes = voices->getVoiceData(static_cast<short>(bank), 0, &size);
        const int list = voices->bankTemplate(bank);
        if (!bytes || size <= 0 || list < 0)
            continue;
        QByteArray seed;
        seed.append(static_cast<char>(bank));
        seed.append('\0');
        seed.append(static_cast<char>(list));
        seed.append(static_cast<char>(size >> 8));
        seed.append(static_cast<char>(size & 0xFF));
        seed.append(reinterpret_cast<const char*>(bytes), size);
        for (int i = 0; i < lists->getAdrsCount(list); ++i) {
            LIBTMBDATA_ADRS entry;
            if (!lists->getAdrs(&entry, list, i))
                break;
            seed.append(static_cast<char>(entry.midi));
            seed.append(static_cast<char>(entry.adrs.size()));
            seed.append(entry.adrs);
        }
        writeSeed(corpus + "/import_voice", QStringLiteral("bank-%1").arg(bank), seed);
    }
}

// Device replies as recall inputs: mode, interval, then the replies with a second of virtual
// time after each dialogue.
// Blocks as a copy of the shipped voices puts them on the clipboard: one and two voices of each
// bank, pasted at the first voice of their own bank (the target's banks hold two voices), as far
// as they fit a seed.
void writeClipboardSeeds(const QString& corpus, CPrmCtrl& voice)
{
    IVoiceMemory* voices = voice.voiceMemory();
    for (int bank = 0; bank < voices->bankCount(); ++bank) {
        for (int count : {1, 2}) {
            QByteArray seed;
            seed.append(char(bank)).append(char(0));
            seed.append('u').append(char(bank)).append(char(0)).append(char(count - 1));
            for (int v = 0; v < count; ++v) {
                int size = 0;
                if (const unsigned char* data = voices->getVoiceData(short(bank), short(v), &size))
                    seed.append(reinterpret_cast<const char*>(data), size);
            }
            if (seed.size() <= kSeedLimit && voices->bankVoiceCount(bank) >= count)
                writeSeed(corpus + "/clipboard_paste", QStringLiteral("bank-%1-voices-%2").arg(bank).arg(count), seed);
        }
    }
}

void writeRecallSeed(const QString& corpus, const QString& name, uint8_t mode, const QList<QList<QByteArray>>& dialogues)
{
    QByteArray seed;
    seed.append(static_cast<char>(mode));
    seed.append('\0');
    for (const QList<QByteArray>& replies : dialogues) {
        for (const QByteArray& reply : replies) {
            if (seed.size() + reply.size() + 4 > kSeedLimit)
                break;
            bulkinput::addMessage(&seed, reply);
        }
        seed.append(static_cast<char>(0x80 | 10));
    }
    writeSeed(corpus + "/recall_replies", name, seed);
}

// The replies as the multimedia driver hands them to the open input: each a long message, a
// short message after the first, the ring drained after every fourth.
void writeWinMMSeed(const QString& corpus, const QString& name, const QList<QByteArray>& replies)
{
    QByteArray seed;
    int count = 0;
    for (const QByteArray& reply : replies) {
        if (seed.size() + reply.size() + 8 > kSeedLimit)
            break;
        seed.append('\x01');
        seed.append(static_cast<char>(reply.size() >> 8));
        seed.append(static_cast<char>(reply.size() & 0xFF));
        seed.append(reply);
        if (count == 0)
            seed.append(QByteArray::fromHex("00903C4000"));
        if (++count % 4 == 0)
            seed.append('\x02');
    }
    writeSeed(corpus + "/winmm_input", name, seed);
}

// The project-stream target's choices: each saved stream as it is and written over at its tags,
// its length, inside its blob and its images, and whole streams that end early; streams with an
// image also shown on the surface (bit 7 of the first byte).
void writeProjectStreamSeeds(const QString& corpus)
{
    const QString folder = corpus + "/project_stream";
    const auto choice = [](int base, int offset, const QByteArray& rest) {
        QByteArray seed;
        seed.append(char(base));
        seed.append(char(offset >> 16)).append(char(offset >> 8)).append(char(offset));
        return seed + rest;
    };
    writeSeed(folder, QStringLiteral("current-as-saved"), choice(1, 0, {}));
    writeSeed(folder, QStringLiteral("current-version"), choice(1, 4, "1999"));
    writeSeed(folder, QStringLiteral("current-length"), choice(1, 8, QByteArray::fromHex("00001000")));
    writeSeed(folder, QStringLiteral("current-blob"), choice(1, 16, QByteArray::fromHex("ffffffff")));
    writeSeed(folder, QStringLiteral("current-image"), choice(1, 256, QByteArray::fromHex("00000007")));
    writeSeed(folder, QStringLiteral("older-as-saved"), choice(2, 0, {}));
    writeSeed(folder, QStringLiteral("older-flag"), choice(2, 320, QByteArray::fromHex("01000000")));
    writeSeed(folder, QStringLiteral("older-image"), choice(3, 0, {}));
    writeSeed(folder, QStringLiteral("older-image-inside"), choice(3, 512, QByteArray::fromHex("7f7f7f7f")));
    writeSeed(folder, QStringLiteral("current-image-shown"), choice(0x81, 256, QByteArray::fromHex("00000007")));
    writeSeed(folder, QStringLiteral("older-image-shown"), choice(0x83, 512, QByteArray::fromHex("7f7f7f7f")));
    writeSeed(folder, QStringLiteral("tag-only"), choice(0, 0, "ENES"));
    writeSeed(folder, QStringLiteral("empty-blob"), choice(0, 0, QByteArray("ENES2000") + QByteArray(4, '\0')));
    writeSeed(folder, QStringLiteral("prefs-only"),
              choice(0, 0, QByteArray("ENES2000") + QByteArray::fromHex("0000000c000000010000000000000010")));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vela_fuzz_make_corpus <seed folder>\n");
        return 2;
    }
    fuzzinput::keepUserFoldersPrivate();
    QCoreApplication app(argc, argv);
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    NS_Utilities::ScriptedPrompt prompt;
    CMapReaderFactory readers;
    CPrmCtrl multi(nullptr, &readers);
    CPrmCtrl voice(nullptr, &readers);
    if (!multi.create(CPrmCtrl::MultiMap, fuzzinput::dataFolder())
        || !voice.create(CPrmCtrl::VoiceMap, fuzzinput::dataFolder()))
        fuzzinput::fail("the shipped maps do not load");

    devicesim::SimulatedDevice device(devicesim::loadDefinitionProfile(multi.definitionPath(), voice.definitionPath()));
    devicesim::DevicePort port(device);
    multi.setOutPort(&port, 0);
    voice.setOutPort(&port, 0);
    CPrmCtrl* receiver = nullptr;
    QList<QByteArray> replies;
    device.setSink([&](const QByteArray& m) {
        replies.append(m);
        receiver->bulk()->receive(reinterpret_cast<const uint8_t*>(m.constData()), static_cast<int>(m.size()));
    });

    struct Dialogue {
        const char* name;
        bool voiceMap;
        bulkinput::Request kind;
        uint8_t argument;
    };
    const Dialogue dialogues[] = {
        {"identity", false, bulkinput::Identity, 0},
        {"multi", false, bulkinput::Multi, 0},
        {"current-voice", true, bulkinput::CurrentVoice, 0},
        {"user-bank-0", true, bulkinput::UserBank, 0},
        {"user-bank-1", true, bulkinput::UserBank, 1},
        {"presets-0", true, bulkinput::Presets, 0},
    };
    QMap<QString, QList<QByteArray>> dialogueReplies;
    for (const Dialogue& d : dialogues) {
        receiver = d.voiceMap ? &voice : &multi;
        IBulkEngine* bulk = receiver->bulk();
        replies.clear();
        switch (d.kind) {
        case bulkinput::Identity: bulk->requestIdentity(); break;
        case bulkinput::Multi: bulk->requestMultiBulk(-1); break;
        case bulkinput::UserBank: bulk->requestUserVoiceBulk(d.argument, -1); break;
        case bulkinput::Presets: bulk->requestPresetVoiceBulk(d.argument, -1); break;
        default: bulk->requestCurrentVoiceBulk(-1); break;
        }
        device.pump();
        bulk->stop();
        if (replies.isEmpty()) {
            std::fprintf(stderr, "%s: the device did not answer\n", d.name);
            continue;
        }
        QByteArray seed(1, d.voiceMap ? '\x01' : '\x00');
        bulkinput::addRequest(&seed, d.kind, d.argument);
        for (const QByteArray& reply : replies) {
            if (seed.size() + reply.size() + 3 > kSeedLimit)
                break;
            bulkinput::addMessage(&seed, reply);
        }
        writeSeed(corpus + "/bulk_receive", QString::fromLatin1(d.name), seed);
        writeSeed(corpus + "/synth_sysex", QString::fromLatin1(d.name), seed);
        dialogueReplies[QString::fromLatin1(d.name)] = replies;
        writeWinMMSeed(corpus, QString::fromLatin1(d.name), replies);
        if (d.kind == bulkinput::Multi) {
            for (int size : {1, 7, 60})
                for (bool flag : {true, false})
                    writeSeed(corpus + "/sysex_join", QStringLiteral("multi-%1-%2").arg(size).arg(flag ? "sysex" : "plain"),
                              asChunks(replies, size, flag));
            // A message that loses its F7 while it grows past the size limit in long chunks, the
            // tail of it, and a whole message after.
            QByteArray oversize = QByteArray::fromHex("05F001");
            for (qsizetype at = 0; at <= joininput::kJoinLimit; at += TWinMIDI::kBufferSize)
                oversize += joininput::control(joininput::kFullBuffer, true) + QByteArray::fromHex("2222");
            writeSeed(corpus + "/sysex_join", QStringLiteral("oversize"), oversize + QByteArray::fromHex("0501F707F009F7"));
        }
    }
    writeSurfaceSeeds(corpus, multi);
    writePresetSeeds(corpus, readers);
    writeDefinitionSeeds(corpus, multi, voice);
    writePortIdentitySeeds(corpus);
    writeProjectStreamSeeds(corpus);
    writeImportSeeds(corpus, voice);
    writeClipboardSeeds(corpus, voice);
    writeRecallSeed(corpus, QStringLiteral("download-multi"), 1 << 1, {dialogueReplies.value("multi")});
    writeRecallSeed(corpus, QStringLiteral("download-bank"), 2 << 1, {dialogueReplies.value("user-bank-0")});
    writeRecallSeed(corpus, QStringLiteral("download-all"), 0,
                    {dialogueReplies.value("multi"), dialogueReplies.value("user-bank-0"), dialogueReplies.value("user-bank-1")});
    writeRecallSeed(corpus, QStringLiteral("upload-multi"), 1, {dialogueReplies.value("identity")});
    return 0;
}
