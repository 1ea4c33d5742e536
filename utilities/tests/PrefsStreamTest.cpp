/*
 * Checks readPrefsMap, which reads a map of numbered settings from a QDataStream and refuses kinds
 * of values or counts it should not accept. Each test lets Qt write the bytes, damages them where
 * needed, and reads them back through one helper. Writer and reader must be set to the same stream
 * version, because the layout and the type numbers depend on it.
 */
#include "utilities/PrefsStream.h"

#include <QIODevice>
#include <QStringList>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray saved(const QMap<int, QVariant>& map, int version = QDataStream::Qt_3_3)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(version);
    out << map;
    return bytes;
}

bool read(const QByteArray& bytes, QMap<int, QVariant>* out, int version = QDataStream::Qt_3_3)
{
    QDataStream in(bytes);
    in.setVersion(version);
    return NS_Utilities::readPrefsMap(in, out);
}

TEST(PrefsStream, ReadsWhatQtWritesOfNumbersSwitchesAndTexts)
{
    // One entry for each kind that must be accepted: whole number, text, switch, bytes,
    // floating-point number and an empty QVariant.
    const QMap<int, QVariant> prefs{{0, 3}, {5, QStringLiteral("{00000000-0000-0000-0000-000000000000}")},
                                    {7, true}, {9, QByteArray("\x01\x02", 2)}, {12, 2.5}, {14, QVariant()}};
    QMap<int, QVariant> got;
    ASSERT_TRUE(read(saved(prefs), &got));
    EXPECT_EQ(got, prefs);
}

// The kinds' type numbers differ between stream versions (Qt maps them to older numbers), and
// each version's are found once: a stream of another version is judged by its own.
TEST(PrefsStream, JudgesEachStreamVersionByItsOwnTypeNumbers)
{
    const QMap<int, QVariant> prefs{{1, 3}, {2, QStringLiteral("text")}, {3, QByteArray("\x01", 1)}, {4, 0.5}};
    // The first version comes round again after the second, so type numbers remembered for one
    // version must not be replaced by those of the other.
    for (int version : {int(QDataStream::Qt_3_3), int(QDataStream::Qt_6_0), int(QDataStream::Qt_3_3)}) {
        SCOPED_TRACE(version);
        QMap<int, QVariant> got;
        EXPECT_TRUE(read(saved(prefs, version), &got, version));
        EXPECT_EQ(got, prefs);
        EXPECT_FALSE(read(saved({{1, QVariantList{1}}}, version), &got, version));
    }
}

TEST(PrefsStream, RefusesListsDamagedCountsAndEarlyEndsAndKeepsWhatItHad)
{
    // A list whose element count is damaged: Qt would reserve room for all of them first.
    QByteArray damagedList = saved({{1, QVariantList{1, 2}}});
    // The search starts at offset 8, behind the map's count and the first key of 4 bytes each. It
    // finds the list's own count of 2, which is then overwritten with a huge one.
    const qsizetype count = damagedList.indexOf(QByteArray::fromHex("00000002"), 8);
    ASSERT_GT(count, 0);
    qToBigEndian<quint32>(0xBF7C4515u, damagedList.data() + count);
    QByteArray hugeMap = saved({{1, 2}});
    // The map's count is its first 4 bytes. It now promises billions of entries although a single
    // one follows.
    qToBigEndian<quint32>(0xFFFFFFF0u, hugeMap.data());
    // Cutting 3 bytes ends the data inside the last value. Keeping 8 leaves the count and the
    // first key without a value.
    const QByteArray whole = saved({{1, 2}, {2, QStringLiteral("text")}});

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"list", saved({{1, QVariantList{1}}})},
        {"text list", saved({{1, QStringList{QStringLiteral("a")}}})},
        {"map", saved({{1, QVariantMap{{QStringLiteral("a"), 1}}}})},
        {"damaged list count", damagedList},
        {"damaged map count", hugeMap},
        {"cut in a value", whole.left(whole.size() - 3)},
        {"cut before a value", whole.left(8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The map already holds an entry, so a refused read that cleared or partly filled it would
        // be noticed.
        QMap<int, QVariant> kept{{4, 1}};
        EXPECT_FALSE(read(c.bytes, &kept));
        EXPECT_EQ(kept, (QMap<int, QVariant>{{4, 1}}));
    }
}

} // namespace
