#pragma once
// The base of every add-on object: the reference count, the optional outer object of an
// aggregate, QueryInterface for the add-on interface, and the slots every add-on answers alike.
// The factories create add-ons without an outer object and with a count of 1.

#include "addons/IGenericEditorPluginInterface.h"

#include <atomic>

class TGenericEditorAddOn : public IGenericEditorPluginInterface {
public:
    TGenericEditorAddOn(const TGenericEditorAddOn&) = delete;
    TGenericEditorAddOn& operator=(const TGenericEditorAddOn&) = delete;

    // With an outer object these three go to it.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Terminate() override;
    HRESULT UIStateChanged(int state) override;
    TActionDescriptor* GetAlternateActionDescriptor(int actionId, HRESULT* result) override;
    // Deletes the title, the accelerator, the menu path and the record; E_FAIL for null.
    HRESULT FreeActionDescriptor(TActionDescriptor* descriptor) override;
    HRESULT ExtensionCreated(QWidget* widget, int notifyId) override;

protected:
    explicit TGenericEditorAddOn(IUnknown* outer = nullptr);
    ~TGenericEditorAddOn() override = default;

    // IUnknown and the add-on interface: this object with a reference added; anything else null.
    virtual HRESULT NonDelegatingQueryInterface(REFIID iid, void** object);

    // A new record with the defaults and `addOnId`, S_OK in `result`; null with E_FAIL when there
    // is no memory for it.
    static TActionDescriptor* newDescriptor(REFGUID addOnId, HRESULT* result);

private:
    std::atomic<LONG> count_{1};
    IUnknown* const outer_;
};
