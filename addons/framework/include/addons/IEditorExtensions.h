#pragma once
// The interface of every object an add-on creates for the host: a QWidget (window, dialog) or a
// QObject (command) that also derives from IEditorExtensions, so that a dynamic_cast from the
// QWidget reaches it, also from another library. Its type information is emitted once, with the
// out-of-line functions, and exported, so the cast works between the add-ons and the host.

#include "com/ComTypes.h"

class IGenericEditorPluginInterface;
class IMemAPI;
class QVariant;

#define VELA_CONTRACT_EXPORT __attribute__((visibility("default")))

// The window's private state, kept by the host in the window layout.
class VELA_CONTRACT_EXPORT IPersistPrivateData {
public:
    virtual HRESULT SavePrivateData(QVariant& data) = 0;
    virtual HRESULT LoadPrivateData(const QVariant& data) = 0;

protected:
    ~IPersistPrivateData() = default;
};

class VELA_CONTRACT_EXPORT IEditorExtensionsBase : public IPersistPrivateData {
public:
    // Called right after creation (not for a reused single-instance window); kept without a reference.
    virtual HRESULT SetMemAPI(IMemAPI* memAPI) = 0;
    // Runs a command object; windows keep this default, E_NOTIMPL.
    virtual HRESULT Execute();

protected:
    ~IEditorExtensionsBase() = default;
};

class VELA_CONTRACT_EXPORT IEditorExtensions : public IEditorExtensionsBase {
public:
    // Writes the owning add-on (no reference added): S_OK, or E_FAIL for a null argument or an
    // object without an add-on.
    virtual HRESULT GetAddOn(IGenericEditorPluginInterface** addOn) = 0;

protected:
    virtual ~IEditorExtensions();
};
