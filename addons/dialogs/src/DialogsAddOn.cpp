/*
 * Serves the dialogs add-on to its host: it describes the actions, creates the widget behind each
 * one and reacts to the stages of the user interface's start. Initialise stores the two host
 * interfaces that the later calls rely on, so it has to come first. CreateExtension is the centre:
 * it returns a dialog or the toolbar, or does the work itself and returns null. UIStateChanged
 * starts the toolbar and the delayed preset request by action id, without creating those widgets
 * itself.
 */
#include "DialogsAddOn.h"

#include "DialogsActions.h"
#include "DialogsAddOnHelper.h"
#include "DialogsDescriptors.h"
#include "DialogsIEditorExtensions.h"
#include "FileIEditorExtensions.h"
#include "addons/AddOnFactory.h"
#include "addons/InvokeAction.h"
#include "forms/AboutDialog.h"
#include "setup/SetupDialog.h"
#include "transfer/PresetReceiveDialog.h"
#include "transfer/ReceiveDialog.h"
#include "transfer/ReceivingDialog.h"
#include "transfer/MonitorEditVoiceAction.h"
#include "transfer/MonitorVoiceAction.h"
#include "transfer/TransmitDialog.h"
#include "transfer/TransmitProgressIEditorExtensions.h"
#include "transfer/TransmittingDialog.h"
#include "toolbar/ToolbarIEditorExtensions.h"
#include "voice/VoiceDialogActions.h"
#include "interfaces/IClientServices.h"
#include "interfaces/IMemAPI.h"
#include "interfaces/SettingsKeys.h"
#include "utilities/NS_Utilities.h"
#include "widgets/CDial.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QSettings>
#include <QTimer>

#include <memory>

namespace {

// How long after the windows are restored the preset-voice receive is asked for.
constexpr int kPresetReceiveDelayMs = 250;
// How long after its Invoke a file action runs, so that the menu has closed.
constexpr int kFileActionDelayMs = 50;

// Everything not listed becomes Save As, so this may be called only with the five file actions.
FileIEditorExtensions::Mode fileMode(int action)
{
    switch (action) {
    case kDlgFileNew:
        return FileIEditorExtensions::kFileNew;
    case kDlgFileOpen:
        return FileIEditorExtensions::kFileOpen;
    case kDlgImportVoice:
        return FileIEditorExtensions::kFileImportVoice;
    case kDlgFileSave:
        return FileIEditorExtensions::kFileSave;
    default:
        return FileIEditorExtensions::kFileSaveAs;
    }
}

} // namespace

DialogsAddOn::DialogsAddOn() = default;

HRESULT DialogsAddOn::Initialise(IMemAPI* memAPI, IClientServices* services)
{
    memAPI_ = memAPI;
    services_ = services;
    const QSettings settings(QString::fromLatin1(SettingsKeys::kDomain), QString::fromLatin1(SettingsKeys::kProduct));
    // The dial mode is set on the class, not on one dial. A missing setting reads as 0, and only
    // the value 1 turns vertical mode on.
    CDial::setVerticalMode(settings.value(QString::fromLatin1(SettingsKeys::kVerticalDials), 0).toInt() == 1);
    // Without both interfaces the ports and settings are left alone, and the call still succeeds.
    if (memAPI_ && services_) {
        services_->RefreshMIDIPorts();
        memAPI_->MAPI_loadSettings();
    }
    return S_OK;
}

HRESULT DialogsAddOn::UIStateChanged(int state)
{
    if (state == kUIBuilt)
        invoke(kDlgToolbar);
    else if (state == kUIWindowsRestored)
        new DialogsAddOnHelper(this, kDlgReceivePresetVoices, kPresetReceiveDelayMs);
    return S_OK;
}

int DialogsAddOn::GetActionCount(int* reserved)
{
    if (reserved)
        *reserved = 0;
    return kDlgActionCount;
}

TActionDescriptor* DialogsAddOn::GetActionDescriptor(int actionId, HRESULT* result)
{
    // The descriptor may come back null; it is then returned as it is, with result left to
    // newDescriptor.
    TActionDescriptor* descriptor = newDescriptor(kDialogsAddOnId, result);
    if (descriptor)
        describeDialogsAction(actionId, *descriptor);
    return descriptor;
}

// A null return is no error by itself: Manual, Close and the file actions finish without handing
// over a widget, and result is S_OK for them too.
QWidget* DialogsAddOn::CreateExtension(int actionId, HRESULT* result)
{
    if (result)
        *result = S_OK;
    QWidget* parent = mainWindow();
    switch (actionId) {
    case kDlgManual:
        NS_Utilities::ShowHelpDocumentation(QCoreApplication::translate("@default", "CALYX-VELA ZN Ensemble Editor"), parent,
                                            QCoreApplication::translate("@default", "Manual.pdf"), win32::currentModule());
        return nullptr;
    case kDlgAbout:
        return new DialogsIEditorExtensions<AboutDialog>(this, services_, parent, "About box");
    case kDlgReceiveVoice:
        return new DialogsIEditorExtensions<ReceiveDialog>(this, services_, parent);
    case kDlgReceiveMulti:
        return new DialogsIEditorExtensions<ReceivingDialog>(this, services_, parent);
    case kDlgSetup:
        return new DialogsIEditorExtensions<SetupDialog>(this, services_, parent);
    case kDlgTransmitVoice:
        return new DialogsIEditorExtensions<TransmitDialog>(this, services_, parent);
    case kDlgTransmitMulti:
        return new DialogsIEditorExtensions<TransmittingDialog>(this, services_, parent);
    case kDlgMonitorEditVoice:
        return new TransmitProgressIEditorExtensions(this, services_, parent, std::make_unique<MonitorEditVoiceAction>());
    case kDlgMonitorVoice:
        return new TransmitProgressIEditorExtensions(this, services_, parent, std::make_unique<MonitorVoiceAction>());
    case kDlgReceivePresetVoices:
        return new DialogsIEditorExtensions<PresetReceiveDialog>(this, services_, parent);
    case kDlgToolbar:
        return createToolbar(parent);
    case kDlgFileNew:
    case kDlgFileOpen:
    case kDlgImportVoice:
    case kDlgFileSave:
    case kDlgFileSaveAs: {
        // The object is not returned, because its work starts only when the timer fires 50 ms
        // later. It needs the memory interface by then, so that is set first. Should the object be
        // destroyed earlier, Qt drops the pending call.
        auto* file = new FileIEditorExtensions(fileMode(actionId), this, parent);
        file->SetMemAPI(memAPI_);
        // By name, like the preset-voice request (DialogsAddOnHelper).
        QTimer::singleShot(kFileActionDelayMs, file, SLOT(EX_execute()));
        return nullptr;
    }
    case kDlgClose:
        if (services_)
            services_->CloseMainWindow();
        return nullptr;
    default:
        // Takes the ids not listed above, including those that carry a number: 17 + part makes id
        // 20 part 3, and 42 + element - 1 makes id 44 element 3.
        return createVoiceDialog(actionId, this, services_, parent);
    }
}

QWidget* DialogsAddOn::createToolbar(QWidget* mainWindow)
{
    // One toolbar at a time: while toolbar_ is set, a further request gives null and makes no
    // second set of connections.
    if (toolbar_)
        return nullptr;
    // The cast gives null when the parent is missing or is no QMainWindow.
    auto* toolbar = new ToolbarIEditorExtensions(this, services_, qobject_cast<QMainWindow*>(mainWindow));
    toolbar_ = toolbar;
    if (memAPI_) {
        // The leading 2 and 1 are the codes that SIGNAL() and SLOT() would add, written out
        // because the names are passed as plain strings.
        memAPI_->MAPI_signalSlot("2currentFileNameChanged(const QString&)", toolbar, "1SetDisplayString(const QString&)", true);
        memAPI_->MAPI_signalSlot("2onDirty(bool)", toolbar, "1OnDirty(bool)", true);
        memAPI_->MAPI_signalSlot("2enterCompareMode(bool)", toolbar, "1OnEnterCompareMode(bool)", true);
    }
    return toolbar;
}

IEditorExtensions* DialogsAddOn::GetExtensions(QWidget* widget, HRESULT* result)
{
    if (result)
        *result = S_OK;
    // Works at run time across unrelated bases: a widget that does not also implement the
    // interface, or a null widget, gives null.
    return dynamic_cast<IEditorExtensions*>(widget);
}

void DialogsAddOn::invoke(int action)
{
    invokeAction(services_, kDialogsAddOnId, action);
}

// The main window is reached as the parent of the workspace. Before Initialise, or without a
// workspace, the result is null and dialogs are created without a parent.
QWidget* DialogsAddOn::mainWindow() const
{
    QMdiArea* workspace = memAPI_ ? memAPI_->MAPI_workspace(nullptr) : nullptr;
    return workspace ? workspace->parentWidget() : nullptr;
}

VELA_ADDON_FACTORY(DialogsAddOn)
