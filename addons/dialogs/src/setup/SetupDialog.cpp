/*
 * Lets the user choose MIDI ports, device number, bulk interval and dial mode, and stores the
 * choice. The constructor builds the form; execute loads the current values, runs the dialog
 * modally and calls apply only when it was accepted. Ports, device and interval live in two
 * places, the editor's preferences and the application settings: loading asks the preferences
 * first, and apply writes both. Each port item carries its identity and full name as item data,
 * and apply works from these, not from the text shown.
 */
#include "setup/SetupDialog.h"

#include "interfaces/IClientServices.h"
#include "interfaces/IMemAPI.h"
#include "interfaces/IPrefsQuery.h"
#include "interfaces/SettingsKeys.h"
#include "setup/HostPortList.h"
#include "transport/TMIDIProxyInOut.h"
#include "utilities/TDocuSaveLoad.h"
#include "widgets/CDial.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// The bulk dump intervals offered, in milliseconds.
constexpr std::array<int, 8> kIntervals = {0, 5, 10, 15, 20, 30, 50, 100};

// What a port item stands for: its port's identity and its name as the host lists it.
constexpr int kIdentityRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

// Ties one port combo box to its port object (0 main, 1 remote), its direction and the ids and
// keys under which name and identity are stored.
struct PortRow {
    QComboBox* combo;
    int portObject;
    bool output;
    int prefName;
    int prefGuid;
    const char* keyName;
    const char* keyGuid;
};

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

QLabel* rowLabel(QWidget* parent, QGridLayout* grid, int row, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Labels span columns 0 and 1; the combo boxes sit in column 2.
    grid->addWidget(label, row, 0, 1, 2);
    return label;
}

QComboBox* rowCombo(QWidget* parent, QGridLayout* grid, int row, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    grid->addWidget(combo, row, 2);
    return combo;
}

// A combo box with a spacer after it, in a layout of its own.
QComboBox* spacedRowCombo(QWidget* parent, QGridLayout* grid, int row, const char* name, const char* layoutName,
                          int spacerWidth)
{
    auto* line = new QHBoxLayout;
    line->setObjectName(QString::fromLatin1(layoutName));
    line->setSpacing(6);
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    line->addWidget(combo);
    // The expanding spacer takes the spare width, so the short lists do not stretch like the port
    // lists.
    line->addItem(new QSpacerItem(spacerWidth, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(line, row, 2);
    return combo;
}

void addSpacer(QHBoxLayout* row, int width, int height)
{
    row->addItem(new QSpacerItem(width, height, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

} // namespace

SetupDialog::SetupDialog(QWidget* parent) : DialogForm(parent)
{
    setObjectName(QStringLiteral("SetupDialog"));
    auto* top = new QVBoxLayout(this);
    top->setObjectName(QStringLiteral("SetupDialogLayout"));
    top->setContentsMargins(11, 11, 11, 11);
    top->setSpacing(6);
    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("layout28"));
    column->setSpacing(6);
    top->addLayout(column);

    groupBox_ = new QGroupBox(this);
    groupBox_->setObjectName(QStringLiteral("GroupBox"));
    auto* grid = new QGridLayout(groupBox_);
    grid->setObjectName(QStringLiteral("layout9"));
    grid->setSpacing(6);
    inRemoteLabel_ = rowLabel(groupBox_, grid, 0, "MIDIInRemotePortLabel");
    inRemoteCombo_ = rowCombo(groupBox_, grid, 0, "MIDIInRemoteComboBox");
    outRemoteLabel_ = rowLabel(groupBox_, grid, 1, "MIDIOutRemoteLabel");
    outRemoteCombo_ = rowCombo(groupBox_, grid, 1, "MIDIOutRemoteComboBox");
    inLabel_ = rowLabel(groupBox_, grid, 2, "MIDIInLabel");
    inCombo_ = rowCombo(groupBox_, grid, 2, "MIDIInComboBox");
    outLabel_ = rowLabel(groupBox_, grid, 3, "MIDIOutLabel");
    outCombo_ = rowCombo(groupBox_, grid, 3, "MIDIOutComboBox");
    deviceLabel_ = rowLabel(groupBox_, grid, 4, "DeviceNoLabel");
    deviceCombo_ = spacedRowCombo(groupBox_, grid, 4, "DeviceNoComboBox", "layout5", 220);
    intervalLabel_ = rowLabel(groupBox_, grid, 5, "DumpIntervalLabel");
    intervalCombo_ = spacedRowCombo(groupBox_, grid, 5, "DumpIntervalComboBox", "layout6", 221);
    dialLabel_ = rowLabel(groupBox_, grid, 6, "DialMovementLabel");
    dialCombo_ = spacedRowCombo(groupBox_, grid, 6, "DialMovementComboBox", "layout22", 220);
    column->addWidget(groupBox_);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("layout27"));
    addSpacer(buttons, 60, 20);
    okButton_ = new QPushButton(this);
    okButton_->setObjectName(QStringLiteral("OKButton"));
    buttons->addWidget(okButton_);
    addSpacer(buttons, 20, 20);
    cancelButton_ = new QPushButton(this);
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(cancelButton_);
    addSpacer(buttons, 71, 21);
    column->addLayout(buttons);

    // The texts come before the resize, because minimumSizeHint depends on them.
    languageChange();
    resize(QSize(397, 255).expandedTo(minimumSizeHint()));
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    QWidget* const order[] = {inRemoteCombo_, outRemoteCombo_, inCombo_,  outCombo_, deviceCombo_,
                              intervalCombo_, dialCombo_,      okButton_, cancelButton_};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Filled from the same table that execute and apply index, so item and table positions agree:
    // item 4 is "20 ms". languageChange does not touch this list, so it is filled once.
    for (const int interval : kIntervals)
        intervalCombo_->addItem(QString::asprintf("%d ms", interval));
}

void SetupDialog::languageChange()
{
    setWindowTitle(tr("Setup"));
    groupBox_->setTitle(QString());
    inRemoteLabel_->setText(tr("MIDI In Remote Port :"));
    outRemoteLabel_->setText(tr("MIDI Out Remote Port :"));
    inLabel_->setText(tr("MIDI In Port :"));
    outLabel_->setText(tr("MIDI Out Port :"));
    deviceLabel_->setText(tr("Device No. :"));
    intervalLabel_->setText(tr("Bulk Interval :"));
    dialLabel_->setText(tr("Dial Mouse Control:"));
    // Clearing drops the selection of the device and dial lists, so this has to run before execute
    // sets their current items.
    deviceCombo_->clear();
    for (int device = 1; device <= 16; ++device)
        deviceCombo_->addItem(QString::number(device));
    dialCombo_->clear();
    // The position is the stored value: 0 is Rotate, 1 is the linear mode that apply hands to
    // CDial.
    dialCombo_->addItem(tr("Rotate"));
    dialCombo_->addItem(tr("Up/Down or Left/Right"));
    okButton_->setText(tr("OK"));
    cancelButton_->setText(tr("Cancel"));
}

void SetupDialog::execute()
{
    QPointer<SetupDialog> self(this);
    IMemAPI* memAPI = memapi();
    // Without the editor's memory API there is nothing to set up.
    if (!memAPI) {
        deleteLater();
        return;
    }
    // The port lists are refreshed before the combo boxes read them, so that they show the ports
    // present now.
    if (IClientServices* services = memAPI->MAPI_cs())
        services->RefreshMIDIPorts();
    QSettings settings(key(SettingsKeys::kDomain), key(SettingsKeys::kProduct));
    IPrefsQuery* prefs = memAPI->MAPI_prefs();
    if (prefs) {
        dialCombo_->setCurrentIndex(settings.value(key(SettingsKeys::kVerticalDials), 0).toInt());
        // The stored device is the list position, one less than the number shown: 4 selects "5". A
        // 0 in the preferences counts as not set and lets the settings decide; 0 there as well
        // selects "1".
        int device = prefs->GetPref(kPrefConsoleID).toInt();
        if (device == 0)
            device = settings.value(key(SettingsKeys::kConsoleID), 0).toInt();
        deviceCombo_->setCurrentIndex(device);
        int interval = prefs->GetPref(kPrefDumpTransmitInterval).toInt();
        if (interval == 0)
            interval = settings.value(key(SettingsKeys::kDumpTransmitInterval), 0).toInt();
        // An interval the table lacks selects none, so that OK keeps it as it is.
        const auto found = std::find(kIntervals.begin(), kIntervals.end(), interval);
        intervalCombo_->setCurrentIndex(found == kIntervals.end() ? -1 : int(found - kIntervals.begin()));

        // Both port objects are needed to fill the lists and to apply them. If one is missing, the
        // dialog is deleted without being shown.
        TMIDIProxyInOut* remote = memAPI->MAPI_midiPort(1);
        TMIDIProxyInOut* main = memAPI->MAPI_midiPort(0);
        if (!remote || !main) {
            deleteLater();
            return;
        }
        const PortRow rows[] = {
            {inCombo_, 0, false, kPrefInPort, kPrefInGuid, SettingsKeys::kInPort, SettingsKeys::kInGuid},
            {outCombo_, 0, true, kPrefOutPort, kPrefOutGuid, SettingsKeys::kOutPort, SettingsKeys::kOutGuid},
            {inRemoteCombo_, 1, false, kPrefInRPort, kPrefInRGuid, SettingsKeys::kInRPort, SettingsKeys::kInRGuid},
            {outRemoteCombo_, 1, true, kPrefOutRPort, kPrefOutRGuid, SettingsKeys::kOutRPort, SettingsKeys::kOutRGuid},
        };
        for (const PortRow& row : rows)
            SetupMidiComboBox(prefs, settings, row.portObject == 0 ? main : remote, row.output, row.prefName,
                              row.prefGuid, key(row.keyName), key(row.keyGuid), row.combo);
        for (TMIDIProxyInOut* port : {main, remote}) {
            // Each port object gets back the pair it already has, input first and output second. A
            // port that is only remembered in the preferences or settings is not selected here;
            // that waits for OK.
            const QUuid present[2] = {port->selectedPort(0), port->selectedPort(1)};
            port->selectPorts(present, port == main ? 0 : 1);
        }
        // self is tested after exec, since the dialog may have been destroyed during the modal
        // loop and apply reads its combo boxes.
        if (exec() == QDialog::Accepted && self)
            apply(prefs, settings, main, remote);
    }
    if (self)
        deleteLater();
}

void SetupDialog::apply(IPrefsQuery* prefs, QSettings& settings, TMIDIProxyInOut* main, TMIDIProxyInOut* remote)
{
    IMemAPI* memAPI = memapi();
    // OK marks the document as changed even if no value differs, because the preferences are
    // written again in any case.
    if (auto* document = dynamic_cast<NS_Utilities::TDocuSaveLoad*>(memAPI->MAPI_qself()))
        document->DSL_setDocumentDirty(true);
    // A stored value outside a list selects nothing there, and OK leaves it as it was.
    const int dial = dialCombo_->currentIndex();
    if (dial >= 0) {
        settings.setValue(key(SettingsKeys::kVerticalDials), dial);
        // Switches the dials at once; the line above keeps the mode for later. It is stored in the
        // settings alone, not in the preferences.
        CDial::setVerticalMode(dial == 1);
    }
    const int interval = intervalCombo_->currentIndex();
    if (interval >= 0 && interval < int(kIntervals.size())) {
        // The interval is stored in milliseconds, not as a position: item 4 stores 20.
        prefs->SetPref(kPrefDumpTransmitInterval, kIntervals[std::size_t(interval)]);
        settings.setValue(key(SettingsKeys::kDumpTransmitInterval), kIntervals[std::size_t(interval)]);
    }
    const int device = deviceCombo_->currentIndex();
    if (device >= 0) {
        // The device is stored as its position, so "5" stores 4, matching what execute reads.
        prefs->SetPref(kPrefConsoleID, device);
        settings.setValue(key(SettingsKeys::kConsoleID), device);
    }

    // The array order is fixed: input at 0, output at 1, as in selectedPort. Each call also writes
    // its choice to both stores, so these are up to date before the port is selected.
    const QUuid mainPorts[2] = {
        ApplyMidiComboBox(prefs, settings, main, false, kPrefInPort, kPrefInGuid, key(SettingsKeys::kInPort),
                          key(SettingsKeys::kInGuid), inCombo_),
        ApplyMidiComboBox(prefs, settings, main, true, kPrefOutPort, kPrefOutGuid, key(SettingsKeys::kOutPort),
                          key(SettingsKeys::kOutGuid), outCombo_)};
    main->selectPorts(mainPorts, 0);
    const QUuid remotePorts[2] = {
        ApplyMidiComboBox(prefs, settings, remote, false, kPrefInRPort, kPrefInRGuid, key(SettingsKeys::kInRPort),
                          key(SettingsKeys::kInRGuid), inRemoteCombo_),
        ApplyMidiComboBox(prefs, settings, remote, true, kPrefOutRPort, kPrefOutRGuid, key(SettingsKeys::kOutRPort),
                          key(SettingsKeys::kOutRGuid), outRemoteCombo_)};
    remote->selectPorts(remotePorts, 1);
    // Comes last, when both port objects have their new selection and the preferences passed along
    // hold the new identities.
    memAPI->MAPI_setMIDIPort(main, prefs, 0, nullptr);
    memAPI->MAPI_setMIDIPort(remote, prefs, 1, nullptr);
}

// Fills one port list and selects the port in use. By the way the callers pass them,
// globDescriptor is the settings key of the port's name and globPortName that of its identity.
// Without preferences or a port object the list stays as it is.
void SetupDialog::SetupMidiComboBox(IPrefsQuery* prefs, QSettings& globalSettings, TMIDIProxyInOut* proxy,
                                    bool output, int prefDescriptor, int prefGuid, const QString& globDescriptor,
                                    const QString& globPortName, QComboBox* combo)
{
    if (!prefs || !proxy)
        return;
    const QList<HostPort> ports = hostPorts(proxy, output);
    // The identity comes from the first source that has one: the port object's selection, the
    // preferences, then the settings. Text that is no valid identity reads as null and moves the
    // search on.
    QUuid remembered = proxy->selectedPort(output ? 1 : 0);
    if (remembered.isNull())
        remembered = QUuid::fromString(prefs->GetPref(prefGuid).toString());
    if (remembered.isNull())
        remembered = QUuid::fromString(globalSettings.value(globPortName).toString());
    QVariant rememberedName = prefs->GetPref(prefDescriptor);
    if (rememberedName.isNull())
        rememberedName = globalSettings.value(globDescriptor);

    combo->clear();
    // Item 0 gets no data, which is how ApplyMidiComboBox comes to read a null identity from it.
    combo->addItem(tr("Not Assigned"));
    combo->setCurrentIndex(0);
    const QString marker = QString::fromLatin1(output ? "<[Out]>" : "<[Inp]>");
    bool matched = false;
    for (const HostPort& port : ports) {
        // "Synth<[Out]>" is shown as "Synth" in an output list; the full name is kept under
        // kNameRole.
        const QString shown = QString(port.name).remove(marker);
        // A port of no name but its marker cannot be told apart in the list; the ports after it
        // are still offered.
        if (shown.isEmpty())
            continue;
        combo->addItem(shown);
        combo->setItemData(combo->count() - 1, port.identity, kIdentityRole);
        combo->setItemData(combo->count() - 1, port.name, kNameRole);
        // The first port with the remembered identity is selected; a later one with the same
        // identity is listed but does not take over.
        if (!matched && port.identity == remembered) {
            matched = true;
            combo->setCurrentIndex(combo->count() - 1);
        }
    }
    // A remembered port that is not in the list, for instance because its device is unplugged,
    // gets an entry of its own. It carries the remembered identity and name, so OK stores them
    // again instead of losing the assignment.
    if (!matched && !remembered.isNull()) {
        const QString name = rememberedName.toString();
        combo->addItem(QStringLiteral("N/A - ") + (name.isEmpty() ? remembered.toString() : name));
        combo->setItemData(combo->count() - 1, remembered, kIdentityRole);
        combo->setItemData(combo->count() - 1, rememberedName, kNameRole);
        combo->setCurrentIndex(combo->count() - 1);
    }
}

// Writes the chosen item to both stores and returns its identity for selectPorts. Without
// preferences or a port object it writes nothing and returns the null identity.
QUuid SetupDialog::ApplyMidiComboBox(IPrefsQuery* prefs, QSettings& globalSettings, TMIDIProxyInOut* proxy,
                                     bool /*output*/, int prefDescriptor, int prefGuid, const QString& globDescriptor,
                                     const QString& globPortName, QComboBox* combo)
{
    if (!prefs || !proxy)
        return QUuid();
    // "Not Assigned" holds no port: the null identity, an empty name and an invalid name value.
    const int item = combo->currentIndex();
    const QUuid identity = combo->itemData(item, kIdentityRole).toUuid();
    const QVariant name = combo->itemData(item, kNameRole);
    // A null identity is written too, and to both stores. SetupMidiComboBox falls back from the
    // preferences to the settings, so a port cleared in just one of them would come back the next
    // time.
    prefs->SetPref(prefGuid, identity.toString());
    prefs->SetPref(prefDescriptor, name);
    globalSettings.setValue(globDescriptor, name.toString());
    globalSettings.setValue(globPortName, identity.toString());
    return identity;
}
