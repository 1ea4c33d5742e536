#include "model/CTmbMem.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include <cstring>

// The preset-voice file: for each bank whose voices are presets, in bank order, the bank index
// (int32), the voice size (int32), the voice count (int8), then per voice its length (uint32)
// and its bytes; big-endian, no header, no padding. Banks that stand for the edit buffer store
// no voices and are left out of the file.

bool CTmbMem::writePresets(const QString& path, QString* problem) const
{
    QSaveFile file(path);
    const auto fail = [&file, problem] {
        if (problem)
            *problem = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_3_3);
    for (int b = 0; b < bankCount(); ++b) {
        const TMBMEM_INFO& info = m_banks[b];
        if (!info.presetVoice || info.current)
            continue;
        out << qint32(b) << qint32(info.voiceSize) << qint8(info.voiceNum);
        for (const std::vector<uchar>& voice : m_voices[b]) {
            out << quint32(voice.size());
            out.writeRawData(reinterpret_cast<const char*>(voice.data()),
                             static_cast<int>(voice.size()));
        }
    }
    if (out.status() != QDataStream::Ok || !file.commit())
        return fail();
    return true;
}

int CTmbMem::readPresets(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? readPresets(&file) : 0;
}

int CTmbMem::readPresets(QIODevice* device)
{
    if (!device)
        return 0;
    QDataStream in(device);
    in.setVersion(QDataStream::Qt_3_3);

    // Every record is checked before any voice is replaced, so a damaged file loses nothing.
    struct Staged {
        int bank;
        int voice;
        QByteArray data;
    };
    std::vector<Staged> staged;
    for (int b = 0; b < bankCount(); ++b) {
        const TMBMEM_INFO& info = m_banks[b];
        if (!info.presetVoice || info.current)
            continue;
        qint32 bank = 0, size = 0;
        qint8 count = 0;
        in >> bank >> size >> count;
        if (in.status() != QDataStream::Ok || bank != b || size != info.voiceSize
            || quint8(count) != info.voiceNum)
            return 0;
        for (int v = 0; v < info.voiceNum; ++v) {
            quint32 length = 0;
            in >> length;
            if (in.status() != QDataStream::Ok || length > quint32(info.voiceSize))
                return 0;
            QByteArray data(static_cast<qsizetype>(length), '\0');
            if (in.readRawData(data.data(), static_cast<int>(length)) != static_cast<int>(length))
                return 0;
            staged.push_back({b, v, data});
        }
    }
    for (const Staged& record : staged)
        std::memcpy(m_voices[record.bank][record.voice].data(), record.data.constData(),
                    static_cast<size_t>(record.data.size()));
    return 1;
}
