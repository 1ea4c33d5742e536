#include "utilities/PrefsStream.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace NS_Utilities {

namespace {

// The type number a value of this kind starts with in a stream of `version`: Qt maps its types to
// older numbers for older stream versions, so the numbers are taken from Qt itself.
quint32 streamedType(const QVariant& value, int version)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(version);
    out << value;
    QDataStream in(bytes);
    in.setVersion(version);
    quint32 type = 0;
    in >> type;
    return type;
}

// The type numbers the values of the kinds preferences hold start with, found once per stream
// version: finding them streams a value of each kind.
const std::vector<quint32>& preferenceTypes(int version)
{
    static std::mutex lock;
    static std::map<int, std::vector<quint32>> known;
    std::lock_guard<std::mutex> guard(lock);
    auto [types, isNew] = known.try_emplace(version);
    if (isNew) {
        const QVariant kinds[] = {QVariant(), QVariant(0), QVariant(0u), QVariant(qlonglong(0)), QVariant(qulonglong(0)),
                                  QVariant(false), QVariant(0.0), QVariant(QString()), QVariant(QByteArray())};
        for (const QVariant& kind : kinds)
            types->second.push_back(streamedType(kind, version));
    }
    return types->second;
}

} // namespace

bool readPrefsMap(QDataStream& stream, QMap<int, QVariant>* out)
{
    QIODevice* device = stream.device();
    quint32 count = 0;
    stream >> count;
    QMap<int, QVariant> read;
    const std::vector<quint32>& kinds = preferenceTypes(stream.version());
    // Each entry takes bytes of the stream, so a damaged count ends at the stream's end.
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint32 id = 0;
        stream >> id;
        uchar type[4];
        if (stream.status() != QDataStream::Ok || !device
            || device->peek(reinterpret_cast<char*>(type), sizeof type) != qint64(sizeof type)) {
            stream.setStatus(QDataStream::ReadPastEnd);
            break;
        }
        const quint32 number = stream.byteOrder() == QDataStream::BigEndian ? qFromBigEndian<quint32>(type)
                                                                            : qFromLittleEndian<quint32>(type);
        if (std::find(kinds.begin(), kinds.end(), number) == kinds.end()) {
            stream.setStatus(QDataStream::ReadCorruptData);
            break;
        }
        QVariant value;
        stream >> value;
        read.insert(id, value);
    }
    if (stream.status() != QDataStream::Ok)
        return false;
    *out = std::move(read);
    return true;
}

} // namespace NS_Utilities
