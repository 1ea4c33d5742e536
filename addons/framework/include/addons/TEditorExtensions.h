#pragma once
// The IEditorExtensions part that the editor's windows, dialogs and commands share: no private
// state to keep, the memory API kept without a reference, and the owning add-on.

#include "addons/IEditorExtensions.h"

class TEditorExtensions : public IEditorExtensions {
public:
    explicit TEditorExtensions(IGenericEditorPluginInterface* addOn) : addOn_(addOn) {}

    HRESULT SavePrivateData(QVariant&) override { return S_OK; }
    HRESULT LoadPrivateData(const QVariant&) override { return S_OK; }
    HRESULT SetMemAPI(IMemAPI* memAPI) override
    {
        memAPI_ = memAPI;
        return S_OK;
    }
    HRESULT GetAddOn(IGenericEditorPluginInterface** addOn) override
    {
        if (!addOn || !addOn_)
            return E_FAIL;
        *addOn = addOn_;
        return S_OK;
    }

    IMemAPI* memAPI() const { return memAPI_; }

protected:
    ~TEditorExtensions() override = default;

private:
    IMemAPI* memAPI_ = nullptr;
    IGenericEditorPluginInterface* const addOn_;
};
