/*
 * Turns button clicks into add-on actions and keeps the document label in step with the core.
 * Clicks reach the launch slots, which pass an add-on id and an action number to invokeAction().
 * The label, monitor and compare toggles instead ask voiceData() for the core's object at each
 * call, so they do nothing while there is no memory API or its object lacks that interface.
 */
#include "toolbar/ToolbarIEditorExtensions.h"

#include "DialogsActions.h"
#include "addons/InvokeAction.h"
#include "interfaces/ICalyxVoiceData.h"
#include "interfaces/IMemAPI.h"

#include <QCoreApplication>
#include <QLabel>
#include <QToolButton>

namespace {

// The actions of the voice-editor window set, which no add-on of this editor provides.
constexpr int kLibraryWindow = 1;
constexpr int kImport = 2;
constexpr int kEditWindow = 8;

} // namespace

ToolbarIEditorExtensions::ToolbarIEditorExtensions(IGenericEditorPluginInterface* addOn, IClientServices* services,
                                                   QMainWindow* mainWindow)
    : CENEToolbar(mainWindow), TEditorExtensions(addOn), services_(services)
{
    // Buttons must exist before they can be connected; the toolbar is its own receiver, so the
    // slots of this class answer the clicks.
    CreateButtons();
    ConnectButtons(this);
}

HRESULT ToolbarIEditorExtensions::SetMemAPI(IMemAPI* memAPI)
{
    // The base class must take the pointer first, since SetDisplayString() reaches the core
    // through memAPI().
    TEditorExtensions::SetMemAPI(memAPI);
    SetDisplayString(QString());
    return S_OK;
}

HRESULT ToolbarIEditorExtensions::Execute()
{
    return S_OK;
}

void ToolbarIEditorExtensions::SetDisplayString(const QString&)
{
    const ICalyxVoiceData* data = voiceData();
    if (!data)
        return;
    QString text = data->getCurrentFileName();
    if (text.isEmpty())
        text = QCoreApplication::translate("@default", "Untitled");
    // An unnamed, modified document therefore reads "Untitled*".
    if (data->isDocDirty())
        text += u'*';
    // The qualified call reaches the label; an unqualified one would call this method again
    // without end.
    CENEToolbar::SetDisplayString(text);
}

// The flag is ignored: the asterisk comes from isDocDirty() when the label is rebuilt.
void ToolbarIEditorExtensions::OnDirty(bool)
{
    SetDisplayString(QString());
}

void ToolbarIEditorExtensions::launchSetup() { invokeAction(services_, kDialogsAddOnId, kDlgSetup); }
void ToolbarIEditorExtensions::launchSave() { invokeAction(services_, kDialogsAddOnId, kDlgFileSave); }
void ToolbarIEditorExtensions::launchOpen() { invokeAction(services_, kDialogsAddOnId, kDlgFileOpen); }
void ToolbarIEditorExtensions::launchTransmit() { invokeAction(services_, kDialogsAddOnId, kDlgTransmitMulti); }
void ToolbarIEditorExtensions::launchReceive() { invokeAction(services_, kDialogsAddOnId, kDlgReceiveMulti); }
void ToolbarIEditorExtensions::launchMixer() { invokeAction(services_, kMixerAddOnId, 1); }
void ToolbarIEditorExtensions::launchStore() { invokeAction(services_, kDialogsAddOnId, kDlgStore); }
void ToolbarIEditorExtensions::OnShowEditWindow() { invokeAction(services_, kTimbreEditorWindowsId, kEditWindow); }
void ToolbarIEditorExtensions::OnImport() { invokeAction(services_, kTimbreEditorWindowsId, kImport); }
void ToolbarIEditorExtensions::OnStore() { launchStore(); }
void ToolbarIEditorExtensions::OnShowLibraryWindow() { invokeAction(services_, kTimbreEditorWindowsId, kLibraryWindow); }

void ToolbarIEditorExtensions::OnMonitor()
{
    if (ICalyxVoiceData* data = voiceData())
        data->setMonitorMode(!data->monitorMode());
}

void ToolbarIEditorExtensions::OnCompare()
{
    if (ICalyxVoiceData* data = voiceData())
        data->setCompareMode(!data->compareMode());
}

void ToolbarIEditorExtensions::OnEnterCompareMode(bool on)
{
    // Looked up by object name, as no member holds these buttons; a toolbar without them is left
    // as it is.
    if (auto* compare = findChild<QToolButton*>(QStringLiteral("CompareButton"))) {
        // Qt ignores setChecked(true) on a button that is not checkable, so this comes first.
        compare->setCheckable(true);
        compare->setChecked(on);
    }
    if (auto* store = findChild<QToolButton*>(QStringLiteral("StoreButton")))
        store->setEnabled(!on);
}

ICalyxVoiceData* ToolbarIEditorExtensions::voiceData() const
{
    return memAPI() ? dynamic_cast<ICalyxVoiceData*>(memAPI()->MAPI_qself()) : nullptr;
}
