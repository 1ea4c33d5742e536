#pragma once
// The toolbar as the dialogs add-on gives it to the host: its buttons run actions through the
// client services, and its label shows the core's document name, with "*" while the document is
// modified.

#include "addons/TEditorExtensions.h"
#include "toolbar/CENEToolbar.h"

class IClientServices;
class ICalyxVoiceData;

class ToolbarIEditorExtensions final : public CENEToolbar, public TEditorExtensions {
    Q_OBJECT

public:
    ToolbarIEditorExtensions(IGenericEditorPluginInterface* addOn, IClientServices* services, QMainWindow* mainWindow);

    // Keeps the memory API and shows the document's name at once.
    HRESULT SetMemAPI(IMemAPI* memAPI) override;
    // A window, not a command: nothing to run.
    HRESULT Execute() override;

public slots:
    // Shows the core's document name whatever `text` says.
    void SetDisplayString(const QString& text) override;
    void OnDirty(bool dirty) override;
    void launchSetup();
    void launchSave();
    void launchOpen();
    void launchTransmit();
    void launchReceive();
    void launchMixer();
    void launchStore();
    void OnShowEditWindow();
    void OnMonitor();
    void OnImport();
    void OnStore();
    void OnCompare();
    void OnShowLibraryWindow();
    void OnEnterCompareMode(bool on);

private:
    ICalyxVoiceData* voiceData() const;

    IClientServices* const services_;
};
