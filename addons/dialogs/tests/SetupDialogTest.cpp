/*
 * Runs the setup dialog on two port-object doubles, a preference store and real QSettings, then
 * checks what it showed and what OK or Cancel left behind. The ports and the memory API share one
 * log, which the preferences join in the tests that compare writes, so that calls to different
 * objects can be checked as one ordered list. The callback given to run() must end the dialog, and
 * values needed afterwards are copied out inside it.
 */
#include "TransferDoubles.h"
#include "interfaces/SettingsKeys.h"
#include "setup/SetupDialog.h"
#include "widgets/CDial.h"

#include <QComboBox>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QUuid kSynthIn = QUuid::fromString(QStringLiteral("{00000001-0000-0000-0000-000000000001}"));
const QUuid kMarkerOnly = QUuid::fromString(QStringLiteral("{00000001-0000-0000-0000-000000000002}"));
const QUuid kOtherIn = QUuid::fromString(QStringLiteral("{00000001-0000-0000-0000-000000000003}"));
const QUuid kSynthOut = QUuid::fromString(QStringLiteral("{00000002-0000-0000-0000-000000000001}"));
// Missing from the port lists that the constructor fills, so it can serve as a remembered port
// that has gone, or as a newcomer.
const QUuid kGone = QUuid::fromString(QStringLiteral("{00000009-0000-0000-0000-000000000009}"));
// The text of a null id, which the log shows wherever no port is chosen.
const QString kNull = QUuid().toString();

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

class SetupDialogTest : public ::testing::Test {
protected:
    SetupDialogTest()
    {
        // QSettings outlive a test and even the program, so an id left there could preselect a
        // port.
        QSettings(key(SettingsKeys::kDomain), key(SettingsKeys::kProduct)).clear();
        // An entry's text is a number, a semicolon and the port name with its direction marker.
        // The dialog lists the name alone: "1;Synth In<[Inp]>" appears as Synth In.
        main.inputs = PortObjectDouble::map({{kSynthIn, "1;Synth In<[Inp]>"}, {kMarkerOnly, "2;<[Inp]>"}, {kOtherIn, "3;Other In<[Inp]>"}});
        main.outputs = PortObjectDouble::map({{kSynthOut, "1;Synth Out<[Out]>"}});
        remote.inputs = main.inputs;
        remote.outputs = main.outputs;
        for (PortObjectDouble* port : {&main, &remote})
            port->log = &log;
        memAPI.ports[0] = &main;
        memAPI.ports[1] = &remote;
        memAPI.log = &log;
        memAPI.setPrefs(&prefs);
        memAPI.setPublishedObject(&facade);
        // The dial mode is static and shared by the whole program, so it is reset before and after
        // each test; OK can leave it switched on.
        CDial::setVerticalMode(false);
    }
    ~SetupDialogTest() override { CDial::setVerticalMode(false); }

    // Runs the dialog; `whileShown` acts on it and ends it.
    void run(const std::function<void(SetupDialog&)>& whileShown)
    {
        QPointer<SetupDialog> dialog = new WithMemAPI<SetupDialog>(&memAPI);
        // Queued before execute(), which does not return until whileShown has ended the dialog.
        QTimer::singleShot(0, dialog, [&] { whileShown(*dialog); });
        dialog->execute();
    }

    static QComboBox* combo(SetupDialog& dialog, const char* name)
    {
        return dialog.findChild<QComboBox*>(QString::fromLatin1(name));
    }

    static QStringList items(QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts.append(box->itemText(i));
        return texts;
    }

    QStringList log;
    PrefsDouble prefs;
    PortObjectDouble main, remote;
    TransferFacadeDouble facade;
    TransferMemAPI memAPI;
};

// A set of remembered choices and the list expected from it. A null id or an invalid prefName
// means that the source remembers nothing.
struct PreselectCase {
    const char* name;
    QUuid selected;     // the port object's present input
    QUuid prefGuid;     // preference 8
    QVariant prefName;  // preference 11
    QUuid settingsGuid; // "InGuid"
    QStringList extraItems;
    QString current;
};

TEST_F(SetupDialogTest, PortListsPreselectTheRememberedPort)
{
    const QStringList listed = {"Not Assigned", "Synth In", "Other In"};
    // The cases follow the order of precedence: port object, preference, settings. In the second
    // case both later sources say Synth In, so Other In can come from the port object alone. In
    // the last two the remembered id is not listed and gets an entry of its own, "N/A - " followed
    // by the stored name with its marker, or by the id when no name is stored.
    const PreselectCase cases[] = {
        {"nothing remembered", {}, {}, {}, {}, {}, "Not Assigned"},
        {"the port object's choice first", kOtherIn, kSynthIn, {}, kSynthIn, {}, "Other In"},
        {"then the preference", {}, kSynthIn, {}, kOtherIn, {}, "Synth In"},
        {"then the settings", {}, {}, {}, kOtherIn, {}, "Other In"},
        {"a port the host lost, by name", {}, kGone, QStringLiteral("Gone<[Inp]>"), {}, {"N/A - Gone<[Inp]>"},
         "N/A - Gone<[Inp]>"},
        {"a port the host lost, without name", {}, kGone, {}, {}, {"N/A - " + kGone.toString()},
         "N/A - " + kGone.toString()},
    };
    for (const PreselectCase& c : cases) {
        SCOPED_TRACE(c.name);
        main.selected[0] = c.selected;
        // Without this, a preference from the case before would win over the settings under test.
        prefs.values.clear();
        if (!c.prefGuid.isNull())
            prefs.values[kPrefInGuid] = c.prefGuid.toString();
        if (c.prefName.isValid())
            prefs.values[kPrefInPort] = c.prefName;
        QSettings settings(key(SettingsKeys::kDomain), key(SettingsKeys::kProduct));
        // Written even when the case has no id, so that the empty text replaces the one left by
        // the previous case.
        settings.setValue(key(SettingsKeys::kInGuid), c.settingsGuid.isNull() ? QString() : c.settingsGuid.toString());
        settings.sync();
        QStringList shown;
        QString current;
        run([&](SetupDialog& dialog) {
            QComboBox* in = combo(dialog, "MIDIInComboBox");
            shown = items(in);
            current = in->currentText();
            dialog.reject();
        });
        // A port whose name is its marker alone is passed over; the ports after it are offered.
        EXPECT_EQ(shown, listed + c.extraItems);
        EXPECT_EQ(current, c.current);
    }
}

TEST_F(SetupDialogTest, OkWritesEverythingInOrderAndRegistersBothPorts)
{
    // Device numbers are stored from zero and shown from one, so 3 appears as 4.
    prefs.values = {{kPrefConsoleID, 3}, {kPrefDumpTransmitInterval, 20}, {kPrefInGuid, kSynthIn.toString()}};
    QSettings(key(SettingsKeys::kDomain), key(SettingsKeys::kProduct)).setValue(key(SettingsKeys::kVerticalDials), 1);
    // The output comes from the port object and the input from a preference, so OK has to save
    // choices that were remembered in different places.
    main.selected[1] = kSynthOut;
    prefs.log = &log;
    run([&](SetupDialog& dialog) {
        EXPECT_EQ(combo(dialog, "DeviceNoComboBox")->currentText(), QStringLiteral("4"));
        EXPECT_EQ(combo(dialog, "DumpIntervalComboBox")->currentText(), QStringLiteral("20 ms"));
        EXPECT_EQ(combo(dialog, "DialMovementComboBox")->currentText(), QStringLiteral("Up/Down or Left/Right"));
        dialog.accept();
    });
    // The first line has a null input because port object 0 holds none yet; the input preselected
    // from the preference reaches it after OK. For each port object the preferences are written
    // before its selectPorts call, and both are registered with the memory API at the very end.
    // The second object has no choice, so its ids are null and its names empty.
    const QStringList expected = {
        // The present choices announced again before the dialog shows.
        "selectPorts 0 " + kNull + " " + kSynthOut.toString(),
        "selectPorts 1 " + kNull + " " + kNull,
        "SetPref 516 20",
        "SetPref 0 3",
        "SetPref 8 " + kSynthIn.toString(),
        "SetPref 11 Synth In<[Inp]>",
        "SetPref 9 " + kSynthOut.toString(),
        "SetPref 12 Synth Out<[Out]>",
        "selectPorts 0 " + kSynthIn.toString() + " " + kSynthOut.toString(),
        "SetPref 512 " + kNull,
        "SetPref 514 ",
        "SetPref 513 " + kNull,
        "SetPref 515 ",
        "selectPorts 1 " + kNull + " " + kNull,
        "MAPI_setMIDIPort same 0 null",
        "MAPI_setMIDIPort same 1 null",
    };
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(facade.DSL_documentDirty());
    EXPECT_TRUE(CDial::verticalMode());
    // OK stores its choices in the settings as well as in the preferences, so both places are
    // checked.
    QSettings settings(key(SettingsKeys::kDomain), key(SettingsKeys::kProduct));
    EXPECT_EQ(settings.value(key(SettingsKeys::kConsoleID)).toInt(), 3);
    EXPECT_EQ(settings.value(key(SettingsKeys::kDumpTransmitInterval)).toInt(), 20);
    EXPECT_EQ(settings.value(key(SettingsKeys::kInGuid)).toString(), kSynthIn.toString());
    EXPECT_EQ(settings.value(key(SettingsKeys::kOutPort)).toString(), QStringLiteral("Synth Out<[Out]>"));
    EXPECT_EQ(settings.value(key(SettingsKeys::kInRGuid)).toString(), kNull);
    // A key that the dialog does not set must stay absent instead of being stored with a default.
    EXPECT_FALSE(prefs.values.contains(kPrefMidiCh));
    EXPECT_FALSE(settings.contains(key(SettingsKeys::kMidiCh)));
}

// What the preferences must hold after OK. For interval and device, 0 is also what a missing
// preference reads as, because toInt() of an invalid QVariant gives 0.
struct ApplyCase {
    const char* name;
    QMap<int, QVariant> prefs;
    std::function<void(PortObjectDouble&)> whileShown;
    QVariant inGuid, inName, interval;
    int device = 0;
};

TEST_F(SetupDialogTest, OkStoresThePortTheUserSaw)
{
    // In the first case the input list is replaced after the dialog has filled its box, so Other
    // In can be saved only from what the dialog itself kept. In the third, no list entry matches
    // 25 or 40, and OK must keep both instead of storing some other entry in their place.
    const ApplyCase cases[] = {
        {"the host's list changed while the dialog showed",
         {{kPrefInGuid, kOtherIn.toString()}, {kPrefDumpTransmitInterval, 50}},
         [](PortObjectDouble& port) { port.inputs = PortObjectDouble::map({{kGone, "1;Newcomer<[Inp]>"}}); }, kOtherIn.toString(),
         QStringLiteral("Other In<[Inp]>"), 50},
        {"a lost port left selected is kept",
         {{kPrefInGuid, kGone.toString()}, {kPrefInPort, QStringLiteral("Gone<[Inp]>")}}, nullptr, kGone.toString(),
         QStringLiteral("Gone<[Inp]>"), 0},
        {"an interval and a device number the lists lack are left as they were",
         {{kPrefDumpTransmitInterval, 25}, {kPrefConsoleID, 40}}, nullptr, kNull, QVariant(), 25, 40},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings written by OK would count as remembered ports in the next case, and the
        // first case exchanges the input list, so both are set up anew.
        QSettings(key(SettingsKeys::kDomain), key(SettingsKeys::kProduct)).clear();
        prefs.values = c.prefs;
        main.inputs = PortObjectDouble::map({{kSynthIn, "1;Synth In<[Inp]>"}, {kOtherIn, "3;Other In<[Inp]>"}});
        run([&](SetupDialog& dialog) {
            // Two cases leave this empty, and calling an empty std::function throws.
            if (c.whileShown)
                c.whileShown(main);
            dialog.accept();
        });
        EXPECT_EQ(prefs.values.value(kPrefInGuid), c.inGuid);
        EXPECT_EQ(prefs.values.value(kPrefInPort), c.inName);
        EXPECT_EQ(prefs.values.value(kPrefDumpTransmitInterval).toInt(), c.interval.toInt());
        EXPECT_EQ(prefs.values.value(kPrefConsoleID).toInt(), c.device);
    }
}

TEST_F(SetupDialogTest, CancelWritesNothing)
{
    prefs.values = {{kPrefConsoleID, 2}, {kPrefInGuid, kSynthIn.toString()}};
    prefs.log = &log;
    run([](SetupDialog& dialog) {
        // Both boxes are moved off their preselected entries, Synth In and 3, so that a write made
        // on each change would show up in the log.
        combo(dialog, "MIDIInComboBox")->setCurrentIndex(0);
        combo(dialog, "DeviceNoComboBox")->setCurrentIndex(9);
        dialog.reject();
    });
    // Just the two announcements made before the dialog shows; a SetPref line here would be a
    // write in spite of Cancel.
    EXPECT_EQ(log, QStringList({"selectPorts 0 " + kNull + " " + kNull, "selectPorts 1 " + kNull + " " + kNull}));
    EXPECT_FALSE(facade.DSL_documentDirty());
    // The constructor cleared the settings, so a key found here could come only from this dialog
    // run.
    EXPECT_TRUE(QSettings(key(SettingsKeys::kDomain), key(SettingsKeys::kProduct)).allKeys().isEmpty());
}

} // namespace
