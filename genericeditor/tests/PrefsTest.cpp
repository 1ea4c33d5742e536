/*
 * Checks the preference store of EditorIPrefsQuery in memory, and its two links to a host and a
 * component. Values go in through SetPref and come back through GetPref, GetPortGuid or a saved
 * stream. Objects made with a null owner show what works alone; the last test takes the
 * preferences from a component, which must be given its host before the host properties can be
 * reached.
 */
#include "HostDoubles.h"

#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/EditorIPrefsQuery.h"

#include <QCoreApplication>
#include <QDataStream>

#include <gtest/gtest.h>

namespace {

const QString kNullGuidText = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

// The QDataStream writes straight into `bytes`, so the array is complete when SavePrefs returns. A
// failing save is reported here and the bytes written so far are still returned.
QByteArray saved(EditorIPrefsQuery& prefs)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    EXPECT_EQ(prefs.SavePrefs(&out), S_OK);
    return bytes;
}

TEST(Prefs, AFreshObjectAnswersItsDefaults)
{
    EditorIPrefsQuery prefs(nullptr);
    // Ids without a default, such as 5, answer an invalid QVariant rather than 0 or an empty text.
    const std::pair<int, QVariant> cases[] = {
        {kPrefConsoleID, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {10, 1}, {kPrefInGuid, kNullGuidText},
        {kPrefOutGuid, kNullGuidText}, {kPrefInPort, QVariant()}, {kPrefDumpTransmitInterval, QVariant()},
        {kPrefPresetVoicesStored, QVariant()}, {5, QVariant()},
    };
    for (const auto& [id, value] : cases)
        EXPECT_EQ(prefs.GetPref(id), value) << id;
    EXPECT_TRUE(prefs.GetPortGuid(false).isNull());
    EXPECT_TRUE(prefs.GetPortGuid(true).isNull());
}

TEST(Prefs, PortGuidsAreReadFromTheirTexts)
{
    EditorIPrefsQuery prefs(nullptr);
    const QUuid port = QUuid::createUuid();
    prefs.SetPref(kPrefInGuid, port.toString());
    // A text that is no GUID gives a null QUuid, so a bad entry reads like an unset port.
    prefs.SetPref(kPrefOutGuid, "no identity");
    EXPECT_EQ(prefs.GetPortGuid(false), port);
    EXPECT_TRUE(prefs.GetPortGuid(true).isNull());
}

TEST(Prefs, TheStreamKeepsTheSetValuesInTheQt33LayoutAndADamagedOneChangesNothing)
{
    EditorIPrefsQuery prefs(nullptr);
    prefs.SetPref(kPrefConsoleID, 5);
    prefs.SetPref(kPrefInPort, QStringLiteral("1;Device In"));
    const QByteArray bytes = saved(prefs);
    // Two entries, ascending ids; int values with the Qt 3 type 16, texts with 3.
    EXPECT_EQ(bytes.left(17).toHex(), QByteArray("00000002000000000000001000000005"
                                                 "00"));
    // Bytes 0 to 3 hold the count 2, 4 to 7 the id 0, 8 to 11 the type 16 and 12 to 15 the value
    // 5. The second entry thus starts at byte 16 with id 11 and type 3.
    EXPECT_EQ(bytes.mid(16, 8).toHex(), QByteArray("0000000b00000003"));

    EditorIPrefsQuery loaded(nullptr);
    QDataStream in(bytes);
    EXPECT_EQ(loaded.LoadPrefs(&in), S_OK);
    EXPECT_EQ(loaded.GetPref(kPrefConsoleID), 5);
    EXPECT_EQ(loaded.GetPref(kPrefInPort), "1;Device In");
    EXPECT_EQ(loaded.GetPref(10), 1); // defaults still answer for ids the stream does not hold

    // The cuts leave an empty stream, a broken count and a text without its last byte. Earlier
    // values must survive each of them, so a load may replace them only after reading everything.
    for (qsizetype cut : {qsizetype(0), qsizetype(3), bytes.size() - 1}) {
        QDataStream damaged(bytes.left(cut));
        EXPECT_EQ(loaded.LoadPrefs(&damaged), E_FAIL) << cut;
        EXPECT_EQ(loaded.GetPref(kPrefConsoleID), 5);
        EXPECT_EQ(loaded.GetPref(kPrefInPort), "1;Device In");
    }
}

TEST(Prefs, HostPropertiesAndLayoutNeedTheirOwners)
{
    EditorIPrefsQuery alone(nullptr);
    EXPECT_EQ(alone.GetHostProperties(nullptr), E_FAIL);
    // A non-null start value proves that the failing call clears the pointer.
    IMPPropertyStore* store = reinterpret_cast<IMPPropertyStore*>(1);
    EXPECT_EQ(alone.GetHostProperties(&store), E_FAIL);
    EXPECT_EQ(store, nullptr);
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::ReadWrite);
    EXPECT_EQ(alone.SaveLayout(&stream), E_FAIL);
    EXPECT_EQ(alone.LoadLayout(&stream), E_FAIL);

    HostDouble host;
    auto* component = new CompIMPInitialise(nullptr, nullptr, QString());
    DWORD flags = 0x40;
    // Initialise fails here, yet the component keeps the host: its property store is reachable
    // until Terminate.
    EXPECT_EQ(component->Initialise(host.unknown(), nullptr, nullptr, nullptr, &flags), E_UNEXPECTED);
    EditorIPrefsQuery* prefs = component->prefs();
    EXPECT_EQ(prefs->GetHostProperties(nullptr), E_FAIL);
    ASSERT_EQ(prefs->GetHostProperties(&store), S_OK);
    EXPECT_EQ(store, static_cast<IMPPropertyStore*>(&host));
    store->Release();
    EXPECT_EQ(prefs->SaveLayout(&stream), S_OK); // the component's UI server, without windows
    component->Terminate();
    EXPECT_EQ(prefs->GetHostProperties(&store), E_FAIL);
    EXPECT_EQ(host.refs, 0);
    component->Release();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace
