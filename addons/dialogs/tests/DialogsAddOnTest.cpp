/*
 * Drives the add-on through the object its factory makes: action descriptors, Initialise, UI state
 * notices and the widgets that CreateExtension returns. The doubles record what the add-on asks of
 * the host, as lines in the shared log or as entries in services.invocations, and the tests
 * compare these records with the expected ids and order. Tests that create widgets or send notices
 * call Initialise first, because it hands over the memory API and the client services. Where a
 * dialog is executed, its checks are queued beforehand, since Execute blocks until the dialog
 * ends.
 */
#include "DialogsAddOnFixture.h"

#include "addons/AddOnIds.h"
#include "addons/IEditorExtensions.h"
#include "interfaces/SettingsKeys.h"
#include "widgets/CDial.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Takes the documents handed to the desktop instead of opening them.
class DocumentRecorder : public QObject {
    Q_OBJECT
public:
    // While the recorder lives, file URLs opened in this process reach open() instead of a desktop
    // program. Qt finds the slot by its name, so the string must change along with the method.
    DocumentRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~DocumentRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList opened;
public slots:
    // Stores plain local paths, so that tests can compare them with file names instead of URLs.
    void open(const QUrl& url) { opened.append(url.toLocalFile()); }
};

// One expected descriptor. A null title or menuPath is compared as an empty string, because
// fromLatin1 of null gives a null QString and that equals an empty one. For keys the two differ:
// null expects no accelerator object, while "" expects one that holds an empty sequence.
struct DescriptorCase {
    int id;
    const char* title;    // null: none
    const char* menuPath; // null: no menu item
    const char* keys;     // null: no accelerator; "": an empty key sequence
    int menuOrder, menuId, itemOrder, itemId;
    int flags;
};

// Rows of the same menu share menuOrder and menuId, as the &File rows do with 1 and 1040, and
// differ in itemOrder and itemId. Rows without a menu path have -1 for both ids. Id 0 and untitled
// ids such as 34 are listed too, because they must still get a descriptor.
const DescriptorCase kDescriptors[] = {
    {1, "Manual", "&Help[/]&Manual...", "F1", 100, 1050, 0, 1150, 0x0009},
    {2, "About", "&Help[/]&About...", "", 100, 1050, 1, 1151, 0x000B},
    {3, "ReceiveVoice", "&Setup[/]Receive Voice Bulk", "", 2, 1020, 4, 1111, 0x0009},
    {4, "Receive Multi", "&Setup[/]Receive Multi Bulk", "Ctrl+R", 2, 1020, 2, 1109, 0x0009},
    {5, "Setup", "&Setup[/]Set&up...", "", 2, 1020, 0, 1107, 0x0009},
    {6, "TransmitVoice", "&Setup[/]Transmit Voice Bulk...", "", 2, 1020, 3, 1110, 0x0009},
    {7, "Transmit Multi", "&Setup[/]Transmit Multi Bulk", "Ctrl+T", 2, 1020, 1, 1108, 0x0009},
    {12, "New", "&File[/]&New", "Ctrl+N", 1, 1040, 1, 1113, 0x0019},
    {13, "Open", "&File[/]&Open...", "Ctrl+O", 1, 1040, 2, 1114, 0x0019},
    {14, "Import", "&File[/]&Import Voice...", "Ctrl+I", 1, 1040, 3, 1115, 0x0019},
    {15, "Save", "&File[/]&Save", "Ctrl+S", 1, 1040, 4, 1116, 0x0019},
    {33, "SaveAs", "&File[/]Save &As...", "", 1, 1040, 5, 1117, 0x0019},
    {0, nullptr, nullptr, nullptr, 2100, -1, 2100, -1, 0x0009},
    {8, "Voice List", nullptr, nullptr, 2100, -1, 2100, -1, 0x0009},
    {9, "Receive Preset Voices", nullptr, nullptr, 2100, -1, 2100, -1, 0x0009},
    {10, "Arp Select", nullptr, nullptr, 2100, -1, 2100, -1, 0x0009},
    {11, "Toolbar", nullptr, nullptr, 2100, -1, 2100, -1, 0x0001},
    {16, "Close", nullptr, nullptr, 2100, -1, 100, -1, 0x001B},
    {17, "Part Voice", nullptr, "", 2100, -1, 2100, -1, 0x0009},
    {32, "Part Voice", nullptr, "", 2100, -1, 2100, -1, 0x0009},
    {34, nullptr, nullptr, nullptr, 2100, -1, 2100, -1, 0x0009},
    {35, nullptr, nullptr, nullptr, 2100, -1, 2100, -1, 0x0009},
    {37, nullptr, nullptr, nullptr, 2100, -1, 2100, -1, 0x0009},
    {38, "Wave Select", nullptr, nullptr, 2100, -1, 2100, -1, 0x0009},
    {41, "Phrase Select", nullptr, nullptr, 2100, -1, 2100, -1, 0x0009},
    {45, "Wave Select", nullptr, nullptr, 2100, -1, 2100, -1, 0x0009},
    {46, nullptr, nullptr, nullptr, 2100, -1, 2100, -1, 0x0009},
    {51, nullptr, nullptr, nullptr, 2100, -1, 2100, -1, 0x0009},
};

TEST_F(DialogsAddOnFixture, EveryActionIdGetsItsDescriptor)
{
    ASSERT_NE(addOn, nullptr);
    // The count is checked apart from the table, which does not list each action: id 36 can make a
    // dialog but has no row.
    EXPECT_EQ(addOn->GetActionCount(nullptr), 50);
    for (const DescriptorCase& c : kDescriptors) {
        SCOPED_TRACE(c.id);
        // Starting from a failure code shows that the call itself stores S_OK.
        HRESULT result = E_FAIL;
        TActionDescriptor* d = addOn->GetAlternateActionDescriptor(c.id, &result);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(result, S_OK);
        EXPECT_EQ(d->addOnId, kDialogsAddOnId);
        // A null title pointer is read as an empty string, so this accepts both forms of a missing
        // title.
        EXPECT_EQ(d->title ? *d->title : QString(), QString::fromLatin1(c.title));
        EXPECT_EQ(d->menuPath ? *d->menuPath : QString(), QString::fromLatin1(c.menuPath));
        // Presence is checked apart from the value, since an empty key sequence and none are
        // different results: id 5 has the first, id 8 the second.
        EXPECT_EQ(d->accelerator != nullptr, c.keys != nullptr);
        if (d->accelerator && c.keys) {
            EXPECT_EQ(*d->accelerator, QKeySequence(QString::fromLatin1(c.keys)));
        }
        EXPECT_EQ(d->menuOrder, c.menuOrder);
        EXPECT_EQ(d->menuId, c.menuId);
        EXPECT_EQ(d->itemOrder, c.itemOrder);
        EXPECT_EQ(d->itemId, c.itemId);
        EXPECT_EQ(d->flags, c.flags);
        EXPECT_EQ(d->windowId, 0);
        EXPECT_EQ(d->notifyId, 0);
        // The add-on made the descriptor, so it also frees it; nothing may read d after this.
        EXPECT_EQ(addOn->FreeActionDescriptor(d), S_OK);
    }
}

TEST_F(DialogsAddOnFixture, InitialiseSetsTheDialModeAndRefreshesThePortsBeforeTheCoreLoadsItsSettings)
{
    ASSERT_NE(addOn, nullptr);
    QSettings settings(QString::fromLatin1(SettingsKeys::kDomain), QString::fromLatin1(SettingsKeys::kProduct));
    settings.setValue(QString::fromLatin1(SettingsKeys::kVerticalDials), 1);
    settings.sync();
    // Without client services neither the port refresh nor the settings load may happen, so the
    // log stays empty, yet the dial mode is still taken from the settings.
    EXPECT_EQ(addOn->Initialise(&memAPI, nullptr), S_OK);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(CDial::verticalMode());

    // With the key gone the mode must go back to false, which also shows that a second Initialise
    // reads the settings again instead of keeping the first result.
    settings.remove(QString::fromLatin1(SettingsKeys::kVerticalDials));
    settings.sync();
    EXPECT_EQ(addOn->Initialise(&memAPI, &services), S_OK);
    EXPECT_FALSE(CDial::verticalMode());
    // The services and the memory API append to the same list, which is what makes the order
    // between two separate doubles visible.
    EXPECT_EQ(log, QStringList({QStringLiteral("RefreshMIDIPorts"), QStringLiteral("MAPI_loadSettings")}));
}

TEST_F(DialogsAddOnFixture, TheBuiltMenusAskForTheToolbarAndTheRestoredWindowsForThePresetVoicesLater)
{
    ASSERT_NE(addOn, nullptr);
    addOn->Initialise(&memAPI, &services);
    log.clear();
    EXPECT_EQ(addOn->UIStateChanged(kUIBuilt), S_OK);
    // This notice must add nothing: the single invocation counted below comes from kUIBuilt.
    EXPECT_EQ(addOn->UIStateChanged(kUIRemoving), S_OK);
    ASSERT_EQ(services.invocations.size(), 1u);
    EXPECT_EQ(services.invocations[0].identity, toQUuid(kDialogsAddOnId));
    EXPECT_EQ(services.invocations[0].action, 11);

    // The request comes from the event loop a quarter of a second later, once per notice.
    QElapsedTimer clock;
    // Started before the notice, so slow event handling can only lengthen the measured time.
    clock.start();
    addOn->UIStateChanged(kUIWindowsRestored);
    EXPECT_EQ(services.invocations.size(), 1u);
    // Runs the event loop until the second entry arrives, and gives up after two seconds.
    QTRY_COMPARE_WITH_TIMEOUT(services.invocations.size(), std::size_t(2), 2000);
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_EQ(services.invocations[1].action, 9);
}

TEST_F(DialogsAddOnFixture, APendingPresetRequestGoesWithItsAddOn)
{
    ASSERT_NE(addOn, nullptr);
    addOn->Initialise(&memAPI, &services);
    addOn->UIStateChanged(kUIWindowsRestored);
    // The plug-in interface gives no access to child objects, so the cast crosses over to the
    // QObject part of the same object.
    auto* object = dynamic_cast<QObject*>(addOn);
    ASSERT_NE(object, nullptr);
    QObject* helper = childOfClass(object, "DialogsAddOnHelper");
    ASSERT_NE(helper, nullptr);
    QSignalSpy gone(helper, &QObject::destroyed);
    // Releasing the add-on must destroy the helper at once: no event loop runs between this call
    // and the count, so a deferred deletion would fail the test.
    addOn->Release();
    addOn = nullptr;
    EXPECT_EQ(gone.count(), 1);
    EXPECT_TRUE(services.invocations.empty());
}

TEST_F(DialogsAddOnFixture, TheAboutBoxShowsTheTitleWithTheVersionAndDeletesItselfLater)
{
    ASSERT_NE(addOn, nullptr);
    addOn->Initialise(&memAPI, &services);
    HRESULT result = E_FAIL;
    QWidget* about = addOn->CreateExtension(2, &result);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(about->parentWidget(), &mainWindow);
    EXPECT_EQ(about->objectName(), QStringLiteral("About box"));
    IEditorExtensions* extensions = addOn->GetExtensions(about, nullptr);
    ASSERT_NE(extensions, nullptr);
    extensions->SetMemAPI(&memAPI);

    QString title, version;
    // Execute blocks in the dialog's own event loop, so the checks are queued now and run once the
    // box is shown. The click on OK ends that loop. The texts are copied out here and compared
    // after Execute has returned.
    QTimer::singleShot(0, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        ASSERT_EQ(shown, about);
        title = shown->windowTitle();
        version = shown->findChild<QLabel*>(QStringLiteral("VersionTextLabel"))->text();
        shown->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    QSignalSpy gone(about, &QObject::destroyed);
    EXPECT_EQ(extensions->Execute(), S_OK);
    EXPECT_EQ(title, QStringLiteral("About"));
    EXPECT_EQ(version, QStringLiteral("CALYX-VELA ZN Ensemble Editor Ver: 2.2.2"));
    // The box asks for a deferred deletion, which would wait for an event loop; delivering those
    // events by hand makes it happen now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(gone.count(), 1);
}

TEST_F(DialogsAddOnFixture, SetupAndTransferActionsMakeTheirModalDialogs)
{
    ASSERT_NE(addOn, nullptr);
    addOn->Initialise(&memAPI, &services);
    // Several ids share one dialog class: 7, 34 and 36 give a TransmittingDialog, and 10, 41 and
    // 50 an ArpSelectDialog. Class and title therefore do not identify an action on their own.
    const struct {
        int id;
        const char* className;
        const char* title;
    } cases[] = {
        {3, "ReceiveDialog", "Receive"},
        {4, "ReceivingDialog", "Receiving Bulk Data"},
        {5, "SetupDialog", "Setup"},
        {6, "TransmitDialog", "Transmit"},
        {7, "TransmittingDialog", "Transmitting bulk data....."},
        {9, "PresetReceiveDialog", "Receive Preset Voices"},
        {34, "TransmittingDialog", "Transmitting bulk data....."},
        {36, "TransmittingDialog", "Transmitting bulk data....."},
        {10, "ArpSelectDialog", "Arp Select"},
        {38, "WaveSelectDialog", "Wave Select"},
        {41, "ArpSelectDialog", "Arp Select"},
        {43, "WaveSelectDialog", "Wave Select"},
        {50, "ArpSelectDialog", "Arp Select"},
        {37, "StoreDialog", "Store Voice"},
        {17, "VoiceList", "Voice List"},
        {32, "VoiceList", "Voice List"},
        {8, "VoiceListCategory", "Voice List"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        HRESULT result = E_FAIL;
        QWidget* dialog = addOn->CreateExtension(c.id, &result);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(result, S_OK);
        EXPECT_STREQ(dialog->metaObject()->className(), c.className);
        EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(dialog->parentWidget(), &mainWindow);
        EXPECT_TRUE(dialog->isModal());
        // The host runs a dialog through its extensions, so a widget that cannot be traced back to
        // them would be unusable.
        EXPECT_NE(addOn->GetExtensions(dialog, nullptr), nullptr);
        if (c.id == 9) {
            // The preset-voice dialog's Setup button opens the Setup dialog through the host.
            dialog->findChild<QPushButton*>(QStringLiteral("SetupButton"))->click();
            // None of the cases before this one may have invoked an action, or the count would not
            // be 1.
            ASSERT_EQ(services.invocations.size(), 1u);
            EXPECT_EQ(services.invocations[0].action, 5);
        }
        // These dialogs are not executed, so nothing closes them; deleting each one removes it
        // from the main window before the next is made.
        delete dialog;
    }
}

TEST_F(DialogsAddOnFixture, TheManualOpensFromBesideTheAddOn)
{
    ASSERT_NE(addOn, nullptr);
    addOn->Initialise(&memAPI, &services);
    // Must exist before the action runs, or the manual would open in a real viewer.
    DocumentRecorder desktop;
    HRESULT result = E_FAIL;
    // Null together with S_OK is a success: the action has done its work and has no widget to give
    // back.
    EXPECT_EQ(addOn->CreateExtension(1, &result), nullptr);
    EXPECT_EQ(result, S_OK);
    // The expected path starts from the module's own file, not from the test program, which may
    // lie in another folder.
    const QString manual = QFileInfo(module.fileName()).absoluteDir().filePath(QStringLiteral("Manual.pdf"));
    EXPECT_EQ(desktop.opened, QStringList(manual));
}

TEST_F(DialogsAddOnFixture, CloseAsksTheHostToCloseTheMainWindowAndActionsWithoutDialogGiveNothing)
{
    ASSERT_NE(addOn, nullptr);
    addOn->Initialise(&memAPI, &services);
    // Initialise logs its own calls, so the list is emptied to hold just what the actions below
    // ask for.
    log.clear();
    for (const int id : {16, 35, 51, 0}) {
        HRESULT result = E_FAIL;
        EXPECT_EQ(addOn->CreateExtension(id, &result), nullptr) << id;
        EXPECT_EQ(result, S_OK);
    }
    // Four ids but one entry: the close request must be made once, and the other actions must log
    // nothing.
    EXPECT_EQ(log, QStringList(QStringLiteral("CloseMainWindow")));
}

} // namespace

#include "DialogsAddOnTest.moc"
