#pragma once
// The Part Mixer add-on: one action, the mixer window, made once. Closing the window only hides
// it; the next invocation gives it the focus again.

#include "addons/TViewAddOn.h"

class LayerIEditorExtensions;

class LayerAddOn final : public TViewAddOn<LayerIEditorExtensions> {
public:
    int GetActionCount(int* reserved) override;
    TActionDescriptor* GetActionDescriptor(int actionId, HRESULT* result) override;
    // The mixer's container, or null (with S_OK) when it exists already, which then gets the focus.
    QWidget* CreateExtension(int actionId, HRESULT* result) override;

    // Called by the view frame as it goes, so that the next invocation builds a new window.
    void viewDestroyed() { view_ = nullptr; }
    QWidget* view() const { return view_; }

private:
    ~LayerAddOn() override = default;

    QWidget* view_ = nullptr;
};
