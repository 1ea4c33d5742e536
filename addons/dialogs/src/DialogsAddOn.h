#pragma once
// The dialogs add-on: the File, Setup and Help menus, the toolbar, the file actions and every
// dialog of the editor. Other windows and the core open its dialogs through
// IClientServices::Invoke with its identity and an action id (DialogsActions.h).

#include "addons/TGenericEditorAddOn.h"

#include <QObject>
#include <QPointer>

class DialogsAddOn final : public QObject, public TGenericEditorAddOn {
    Q_OBJECT

public:
    DialogsAddOn();

    // Keeps both pointers; applies the dial mouse mode of the settings; then, with both, has the
    // port objects read the host's port lists and the core load its settings.
    HRESULT Initialise(IMemAPI* memAPI, IClientServices* services) override;
    // Creates the toolbar once the menus are built; asks for the preset-voice receive 250 ms after
    // the windows are restored.
    HRESULT UIStateChanged(int state) override;
    int GetActionCount(int* reserved) override;
    TActionDescriptor* GetActionDescriptor(int actionId, HRESULT* result) override;
    QWidget* CreateExtension(int actionId, HRESULT* result) override;
    IEditorExtensions* GetExtensions(QWidget* widget, HRESULT* result) override;

    // Invoke of one of this add-on's own actions, activated; nothing without client services.
    void invoke(int action);

private:
    ~DialogsAddOn() override = default;

    // The editor's main window, the parent of everything the add-on creates (null before the
    // workspace exists).
    QWidget* mainWindow() const;
    // The one toolbar, following the core's document name and compare mode; null when it exists.
    QWidget* createToolbar(QWidget* mainWindow);

    IClientServices* services_ = nullptr;
    QPointer<QWidget> toolbar_;
    IMemAPI* memAPI_ = nullptr;
};
