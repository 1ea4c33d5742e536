#pragma once
// The services of the host component's UI server that the add-ons and the core use: the workspace,
// the add-ons, the editor windows and their layout, menus and help. A plain interface without
// reference counting, owned by the host component; the slots come in this order. "Out" arguments
// are pointers the caller provides; a null one answers E_FAIL.

#include "com/ComTypes.h"

class CompIMPInitialise;
class IGenericEditorPluginInterface;
class QDataStream;
class QPoint;
class QRect;
class QString;
class QUuid;
class QWidget;

class IClientServices {
public:
    virtual HRESULT GetWorkspace(QWidget** workspace) = 0;
    // The folder of the add-on's library.
    virtual HRESULT GetAddOnFolder(IGenericEditorPluginInterface* addOn, QString* folder) = 0;
    virtual HRESULT FindAddOn(QUuid* identity, IGenericEditorPluginInterface** addOn) = 0;
    // The window of an add-on with a window id (1 and up), or null.
    virtual HRESULT GetEditorWindow(QUuid* identity, int windowId, QWidget** window) = 0;
    virtual HRESULT ReparentEditorWindow(QWidget* window, QWidget* parent, QPoint* position, bool show) = 0;
    // Opens the window of an add-on action, or runs a command action: S_OK only when a window (or
    // the object of an action that returns one) came back in `*result`.
    virtual HRESULT Invoke(QUuid* identity, int action, QWidget** result, QRect* geometry, bool activate) = 0;
    // On the GUI thread only: closes the window, or every window for null.
    virtual HRESULT CloseEditorWindow(QWidget* window) = 0;
    virtual HRESULT RestoreEditorWindows(bool fromSnapshot) = 0;
    virtual HRESULT GetSubMenu(const QString& title, QWidget** menu) = 0;
    virtual HRESULT GetMenu(int menuId, QWidget** menu) = 0;
    virtual HRESULT GetActiveWindow(QWidget** window) = 0;
    // Makes every port object read the host's port lists again.
    virtual HRESULT RefreshMIDIPorts() = 0;
    virtual HRESULT CloseMainWindow() = 0;
    // Opens the help document "<name>.pdf".
    virtual HRESULT ShowHelp(const QString& name) = 0;
    virtual HRESULT SaveLayout(QDataStream* stream) = 0;
    virtual HRESULT LoadLayout(QDataStream* stream) = 0;
    virtual CompIMPInitialise* GetComponent() = 0;

protected:
    ~IClientServices() = default;
};
