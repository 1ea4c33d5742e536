/*
 * Checks how port identities are made, stored in the settings and found again, and how a transport
 * turns them into names and numbers. A listed accessor stands for a set of devices: its ports are
 * matched with the stored texts when it is made, and Release stores the new identities and deletes
 * it. A test that needs a second run therefore releases one accessor before making the next with
 * the same product name. Each test uses product names of its own, so what one stores does not
 * reach another.
 */
#include "TransportDoubles.h"

#include <QFile>
#include <QSettings>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// This has to be the domain the listed accessor stores under, since the tests read and write the
// same settings directly.
const QString kDomain = QStringLiteral("vela-tests");

// The stored port texts of one direction, each with its identity text.
std::vector<std::pair<QString, QString>> storedPairs(const QString& product, bool output)
{
    const QSettings settings(QSettings::UserScope, kDomain, product);
    const QString direction = output ? "Output" : "Input";
    const QStringList names = settings.value("/preferences/SystemPorts/" + direction + "/portNames").toStringList();
    const QStringList ids = settings.value("/preferences/SystemPorts/" + direction + "/portIds").toStringList();
    std::vector<std::pair<QString, QString>> pairs;
    // Names lead, as they do in load: where the ids are fewer, value(i) gives an empty string, so
    // the name still shows up in the result.
    for (qsizetype i = 0; i < names.size(); ++i)
        pairs.emplace_back(names[i], ids.value(i));
    return pairs;
}

// The identity is the map's key, so the text is found by a scan. It is the full port text with its
// number, unlike the bare name portIdentity takes; no match gives a null identity.
QUuid identityOf(UniIMIDIPortAccessor& accessor, const QString& text, bool output)
{
    const TSystemMIDIMap& map = accessor.plugs(output);
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.value() == text)
            return it.key();
    }
    return {};
}

TEST(PortIdentity, SameNameInBothDirectionsStaysApart)
{
    auto* accessor = new ListedPortAccessor("apart", {"Synth<[Inp]>"}, {"Synth<[Out]>"});
    const QUuid input = identityOf(*accessor, "1;Synth<[Inp]>", false);
    const QUuid output = identityOf(*accessor, "1;Synth<[Out]>", true);
    EXPECT_FALSE(input.isNull());
    EXPECT_FALSE(output.isNull());
    EXPECT_NE(input, output);
    // The direction flag is wrong here on purpose: portIdentity searches both maps, and the suffix
    // in the name alone decides which port is found.
    EXPECT_EQ(accessor->portIdentity("Synth<[Out]>", false), output);
    EXPECT_EQ(accessor->portIdentity("Synth<[Inp]>", true), input);
    // Without its suffix the name equals neither stored name.
    EXPECT_TRUE(accessor->portIdentity("Synth", false).isNull());
    EXPECT_EQ(accessor->portName(output), "1;Synth<[Out]>");
    EXPECT_EQ(accessor->portName(QUuid::createUuid()), "<unknown port name>");
    accessor->Release();
}

TEST(PortIdentity, KeptAcrossRunsAndRenewedWhenAPortMoves)
{
    using Pair = std::pair<QString, QString>;
    auto* first = new ListedPortAccessor("runs", {"A<[Inp]>", "B<[Inp]>"}, {"A<[Out]>"});
    const QUuid a = identityOf(*first, "1;A<[Inp]>", false);
    const QUuid b = identityOf(*first, "2;B<[Inp]>", false);
    const QUuid out = identityOf(*first, "1;A<[Out]>", true);
    // Release deletes the accessor, so the identities were copied out before it.
    first->Release();
    const std::vector<Pair> written = storedPairs("runs", false);
    // New entries are appended in the order of the map, whose keys are freshly made identities, so
    // the order in the file is not that of the devices.
    EXPECT_THAT(written, ::testing::UnorderedElementsAre(Pair("1;A<[Inp]>", a.toString()), Pair("2;B<[Inp]>", b.toString())));
    EXPECT_THAT(storedPairs("runs", true), ::testing::ElementsAre(Pair("1;A<[Out]>", out.toString())));

    // Same ports again: same identities, nothing new is written.
    auto* second = new ListedPortAccessor("runs", {"A<[Inp]>", "B<[Inp]>"}, {"A<[Out]>"});
    EXPECT_EQ(identityOf(*second, "1;A<[Inp]>", false), a);
    EXPECT_EQ(identityOf(*second, "2;B<[Inp]>", false), b);
    EXPECT_EQ(identityOf(*second, "1;A<[Out]>", true), out);
    second->Release();
    EXPECT_EQ(storedPairs("runs", false), written);

    // B moved to the first position: a new identity, appended behind the old entries.
    auto* third = new ListedPortAccessor("runs", {"B<[Inp]>"}, {});
    // The number is part of the text that load compares, so "1;B<[Inp]>" does not match the stored
    // "2;B<[Inp]>".
    const QUuid moved = identityOf(*third, "1;B<[Inp]>", false);
    EXPECT_FALSE(moved.isNull());
    EXPECT_NE(moved, a);
    EXPECT_NE(moved, b);
    third->Release();
    // Entries of ports that are gone stay in the lists, so a port that returns to its old position
    // gets its old identity back.
    std::vector<Pair> expected = written;
    expected.emplace_back("1;B<[Inp]>", moved.toString());
    EXPECT_EQ(storedPairs("runs", false), expected);
}

TEST(PortIdentity, BrokenOrRepeatedStoredIdsCountAsAbsent)
{
    const QUuid kept = QUuid::createUuid();
    {
        QSettings settings(QSettings::UserScope, kDomain, "broken");
        settings.setValue("/preferences/SystemPorts/Input/portNames",
                          QStringList{"1;A<[Inp]>", "2;B<[Inp]>", "3;C<[Inp]>", "4;D<[Inp]>", "2;B<[Inp]>"});
        // Four ids for five names: A's is good, B's repeats it, C's does not parse, D's is null
        // and the second entry for B has none. Only A keeps its stored identity; load makes new
        // ones for the other three devices.
        settings.setValue("/preferences/SystemPorts/Input/portIds",
                          QStringList{kept.toString(), kept.toString(), "not a uuid", "{00000000-0000-0000-0000-000000000000}"});
    }
    auto* accessor = new ListedPortAccessor("broken", {"A<[Inp]>", "B<[Inp]>", "C<[Inp]>", "D<[Inp]>"}, {});
    EXPECT_EQ(accessor->numberOfPlugs(false), 4);
    EXPECT_EQ(identityOf(*accessor, "1;A<[Inp]>", false), kept);
    for (const char* text : {"2;B<[Inp]>", "3;C<[Inp]>", "4;D<[Inp]>"}) {
        const QUuid id = identityOf(*accessor, text, false);
        EXPECT_FALSE(id.isNull()) << text;
        EXPECT_NE(id, kept) << text;
    }
    accessor->Release();
}

TEST(PortIdentity, ListsOfUnequalLengthKeepEveryIdentityFromRunToRun)
{
    // Hand-edited settings: identities without names, or names without identities.
    const struct { const char* product; QStringList names; int ids; } cases[] = {
        {"more-ids", {}, 2},
        {"fewer-ids", {"1;A<[Inp]>", "2;B<[Inp]>"}, 1},
    };
    for (const auto& c : cases) {
        {
            QSettings settings(QSettings::UserScope, kDomain, c.product);
            settings.setValue("/preferences/SystemPorts/Input/portNames", c.names);
            QStringList ids;
            for (int i = 0; i < c.ids; ++i)
                ids << QUuid::createUuid().toString();
            settings.setValue("/preferences/SystemPorts/Input/portIds", ids);
        }
        auto* first = new ListedPortAccessor(c.product, {"A<[Inp]>", "B<[Inp]>"}, {});
        const QUuid a = identityOf(*first, "1;A<[Inp]>", false);
        const QUuid b = identityOf(*first, "2;B<[Inp]>", false);
        // What is appended must pair up by position. With more ids than names, both ids are cut
        // off before A and B are added. With fewer, the missing id is filled with an empty string
        // and B is added again, giving the names 1;A, 2;B, 2;B; the next load passes over the B
        // without an id and takes the identity from the last entry.
        first->Release();
        auto* second = new ListedPortAccessor(c.product, {"A<[Inp]>", "B<[Inp]>"}, {});
        EXPECT_EQ(identityOf(*second, "1;A<[Inp]>", false), a) << c.product;
        EXPECT_EQ(identityOf(*second, "2;B<[Inp]>", false), b) << c.product;
        second->Release();
    }
}

TEST(PortIdentity, ListsOfUnequalLengthAreLeftAsTheyAreWhileNoIdentityIsNew)
{
    const QUuid a = QUuid::createUuid();
    // In both cases A has a usable id and is the only device present, so the surplus id or the
    // name without one is the only irregularity.
    const struct { const char* product; QStringList names; QStringList ids; } cases[] = {
        {"unequal-more-ids", {"1;A<[Inp]>"}, {a.toString(), QUuid::createUuid().toString()}},
        {"unequal-fewer-ids", {"1;A<[Inp]>", "2;B<[Inp]>"}, {a.toString()}},
    };
    for (const auto& c : cases) {
        QString path;
        {
            // The inner block ends the settings object, which writes its values to the file,
            // before the bytes are first read.
            QSettings settings(QSettings::UserScope, kDomain, c.product);
            settings.setValue("/preferences/SystemPorts/Input/portNames", c.names);
            settings.setValue("/preferences/SystemPorts/Input/portIds", c.ids);
            path = settings.fileName();
        }
        // The raw bytes are compared rather than the values, so a rewrite that altered the file's
        // text would show too.
        const auto bytes = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = bytes();
        auto* accessor = new ListedPortAccessor(c.product, {"A<[Inp]>"}, {});
        EXPECT_EQ(identityOf(*accessor, "1;A<[Inp]>", false), a) << c.product;
        accessor->Release();
        EXPECT_EQ(bytes(), before) << c.product;
    }
}

TEST(PortIdentity, ReleaseAppendsToTheListsTheFileHoldsThen)
{
    using Pair = std::pair<QString, QString>;
    auto* accessor = new ListedPortAccessor("edited", {"A<[Inp]>"}, {});
    const QUuid a = identityOf(*accessor, "1;A<[Inp]>", false);
    // Another program stores its port while the accessor lives: the file is written from outside
    // this process's settings objects.
    const QUuid other = QUuid::createUuid();
    {
        QSettings scratch(QSettings::UserScope, kDomain, "edited-scratch");
        scratch.setValue("/preferences/SystemPorts/Input/portNames", QStringList{"9;Z<[Inp]>"});
        scratch.setValue("/preferences/SystemPorts/Input/portIds", QStringList{other.toString()});
        // The values must be on disk before the file is copied over the other one below.
        scratch.sync();
        QFile written(scratch.fileName());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        QFile edited(QSettings(QSettings::UserScope, kDomain, "edited").fileName());
        ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
        ASSERT_EQ(edited.write(written.readAll()), written.size());
    }
    // Release syncs first and so reads the replaced file. A's identity is not in it and is
    // appended behind the other program's entry, which is why the order is checked here.
    accessor->Release();
    EXPECT_THAT(storedPairs("edited", false), ::testing::ElementsAre(Pair("9;Z<[Inp]>", other.toString()), Pair("1;A<[Inp]>", a.toString())));
}

TEST(PortIdentity, NamelessDeviceIsSkippedWithoutLosingTheNext)
{
    auto* accessor = new ListedPortAccessor("nameless", {"", "B<[Inp]>"}, {});
    EXPECT_EQ(accessor->numberOfPlugs(false), 1);
    // The nameless device still uses up number 1, so B keeps the number 2 by which it is opened.
    EXPECT_EQ(accessor->plugs(false).first(), "2;B<[Inp]>");
    accessor->Release();
}

TEST(PortQueries, FriendlyNameAndPortNumbers)
{
    auto* accessor = new ListedPortAccessor("queries", {"x<[Inp]>", "y<[Inp]>", "Synth<[Inp]>"}, {"Out;put<[Out]>"});
    ChunkTransport transport(accessor);
    const QUuid synth = identityOf(*accessor, "3;Synth<[Inp]>", false);
    const QUuid output = identityOf(*accessor, "1;Out;put<[Out]>", true);
    const QUuid unknown = QUuid::createUuid();
    EXPECT_EQ(transport.friendlyName(synth), "Synth");
    // Only the first semicolon ends the number; a later one belongs to the name.
    EXPECT_EQ(transport.friendlyName(output), "Out;put");
    // An identity that no port has is shown as its own text.
    EXPECT_EQ(transport.friendlyName(unknown), unknown.toString());
    EXPECT_EQ(transport.getInpDescriptorPort(synth), 3);
    // Port numbers start at 1, so 0 can stand for an identity that is not among the inputs.
    EXPECT_EQ(transport.getInpDescriptorPort(output), 0);
    EXPECT_EQ(transport.getOutDescriptorPort(output), 1);
    accessor->Release();
}

} // namespace
