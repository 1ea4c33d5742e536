// Writes the seed corpora of the message targets from a dialogue of our own engines with the
// simulated device built from the shipped definition set: what the device answers to every kind
// of request, as bulk-receive inputs and as driver chunks for the system-exclusive joiner; and
// what the simulated surface sends when its keys, faders and encoders are used; and the preset
// voices as the voice memory writes them.
// The definition-file corpora come from make_corpus.py.
//   vela_fuzz_make_corpus <corpus folder>

#include "BulkReceiveInput.h"
#include "FuzzInput.h"

#include "devicesim/DefinitionProfile.h"
#include "devicesim/DevicePort.h"
#include "devicesim/SimulatedDevice.h"
#include "comm/CRemoteCtrlMng.h"
#include "model/CDataFolder.h"
#include "model/DeviceIdentity.h"
#include "model/IRemoteControl.h"
#include "model/IVoiceMemory.h"
#include "surfacesim/SimulatedSurface.h"
#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/IBulkEngine.h"
#include "utilities/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>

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

// The replies as driver chunks of `size` bytes (1 to 63) with or without the system-exclusive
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
            out.append(static_cast<char>((chunk.size() << 1) | (sysexFlag ? 1 : 0)));
            out.append(chunk);
            if (!channelMessageSent) {
                out.append(static_cast<char>(3 << 1));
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

// The preset-voice file of the shipped voice map as the voice memory writes it, with every voice
// cut to its first two bytes (a voice may be shorter than the bank's voice size), so that a
// whole file fits a seed; and the file's first bytes, which end inside a record.
void writePresetSeeds(const QString& corpus, CPrmCtrl& voice)
{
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
    writeSeed(corpus + "/presets", QStringLiteral("shipped-start"), presets.left(kSeedLimit / 4));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vela_fuzz_make_corpus <corpus folder>\n");
        return 2;
    }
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
        std::printf("%s: %lld replies\n", d.name, static_cast<long long>(replies.size()));
        if (d.kind == bulkinput::Multi) {
            for (int size : {1, 7, 63})
                for (bool flag : {true, false})
                    writeSeed(corpus + "/sysex_join", QStringLiteral("multi-%1-%2").arg(size).arg(flag ? "sysex" : "plain"),
                              asChunks(replies, size, flag));
            // A message that loses its F7 while it grows past the size limit in long chunks, the
            // tail of it, and a whole message after.
            QByteArray oversize = QByteArray::fromHex("05F001");
            for (int i = 0; i < 9; ++i)
                oversize += QByteArray::fromHex("FF2222");
            writeSeed(corpus + "/sysex_join", QStringLiteral("oversize"), oversize + QByteArray::fromHex("0501F707F009F7"));
        }
    }
    writeSurfaceSeeds(corpus, multi);
    writePresetSeeds(corpus, voice);
    return 0;
}
