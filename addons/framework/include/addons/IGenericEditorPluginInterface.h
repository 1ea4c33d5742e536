#pragma once
// The interface of an editor add-on, the only way the host component reaches one. The slots come
// in this order. The host passes null for every `result` argument; an add-on writes a result only
// through a pointer that is not null.

#include "addons/TActionDescriptor.h"
#include "com/IUnknown.h"

class IClientServices;
class IEditorExtensions;
class IMemAPI;
class QWidget;

constexpr IID IID_IGenericEditorPluginInterface{
    0x6E5CB24E, 0xA0BB, 0x400D, {0x9B, 0x75, 0x04, 0x23, 0x34, 0xA0, 0xC7, 0x6A}};

// The codes of UIStateChanged; the host sends each to the memory-API server right after.
enum TUIState {
    kUIBuilt = 0,           // the main window's menus are built from every descriptor
    kUIRemoving = 1,        // the property page is being deactivated
    kUIWindowsRestored = 2, // the saved windows (or the default actions) are open
};

class IGenericEditorPluginInterfaceBase : public IUnknown {
public:
    // Both pointers stay valid until disposal and are kept without a reference.
    virtual HRESULT Initialise(IMemAPI* memAPI, IClientServices* services) = 0;
    virtual HRESULT Terminate() = 0;
    virtual HRESULT UIStateChanged(int state) = 0;

protected:
    ~IGenericEditorPluginInterfaceBase() = default;
};

class IGenericEditorPluginInterface : public IGenericEditorPluginInterfaceBase {
public:
    // Action ids run from 1 to the count.
    virtual int GetActionCount(int* reserved) = 0;
    // A new record for the action, or null with E_FAIL.
    virtual TActionDescriptor* GetActionDescriptor(int actionId, HRESULT* result) = 0;
    // Used by the host while it builds the menus, reopens windows and for Control-clicked picks.
    virtual TActionDescriptor* GetAlternateActionDescriptor(int actionId, HRESULT* result) = 0;
    virtual HRESULT FreeActionDescriptor(TActionDescriptor* descriptor) = 0;
    // The window, dialog or command object of a window id, or null.
    virtual QWidget* CreateExtension(int actionId, HRESULT* result) = 0;
    virtual IEditorExtensions* GetExtensions(QWidget* widget, HRESULT* result) = 0;
    virtual HRESULT ExtensionCreated(QWidget* widget, int notifyId) = 0;

protected:
    // Add-ons end with their last Release.
    virtual ~IGenericEditorPluginInterface() = default;
};
