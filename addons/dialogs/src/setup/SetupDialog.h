#pragma once
// The editor's MIDI setup: the device's and the control surface's input and output ports, the
// device number, the bulk interval and the dial mouse mode. OK stores them as preferences and
// settings, hands the port objects their ports and registers them with the core again; Cancel
// stores nothing.

#include "forms/DialogForm.h"

#include <QUuid>

class IPrefsQuery;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSettings;
class TMIDIProxyInOut;

class SetupDialog : public DialogForm {
    Q_OBJECT

public:
    explicit SetupDialog(QWidget* parent = nullptr);

    // The port of the item chosen in a port combo box: the one the user saw, even when the
    // host's list changed since; "Not Assigned" chooses none, an "N/A - " item the remembered
    // port. Writes the port's identity and name to the preferences and the settings.
    virtual QUuid ApplyMidiComboBox(IPrefsQuery* prefs, QSettings& globalSettings, TMIDIProxyInOut* proxy, bool output,
                                    int prefDescriptor, int prefGuid, const QString& globDescriptor,
                                    const QString& globPortName, QComboBox* combo);

public slots:
    void execute();
    // Lists the host's ports of one direction with "Not Assigned" first and selects the
    // remembered port, shown as "N/A - " and its name when the host no longer has it.
    void SetupMidiComboBox(IPrefsQuery* prefs, QSettings& globalSettings, TMIDIProxyInOut* proxy, bool output,
                           int prefDescriptor, int prefGuid, const QString& globDescriptor,
                           const QString& globPortName, QComboBox* combo);

protected slots:
    void languageChange();

private:
    void apply(IPrefsQuery* prefs, QSettings& settings, TMIDIProxyInOut* main, TMIDIProxyInOut* remote);

    QGroupBox* groupBox_;
    QLabel* inRemoteLabel_;
    QLabel* outRemoteLabel_;
    QLabel* inLabel_;
    QLabel* outLabel_;
    QLabel* deviceLabel_;
    QLabel* intervalLabel_;
    QLabel* dialLabel_;
    QComboBox* inRemoteCombo_;
    QComboBox* outRemoteCombo_;
    QComboBox* inCombo_;
    QComboBox* outCombo_;
    QComboBox* deviceCombo_;
    QComboBox* intervalCombo_;
    QComboBox* dialCombo_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
