#pragma once
// The Part Mixer add-on: one action, the mixer window, made once. Closing the window only hides
// it; the next invocation gives it the focus again.

#include "addons/TSingleViewAddOn.h"

class LayerIEditorExtensions;

class LayerAddOn final : public TSingleViewAddOn<LayerIEditorExtensions> {
public:
    TActionDescriptor* GetActionDescriptor(int actionId, HRESULT* result) override;
    // The mixer's container, or null (with S_OK) when it exists already, which then gets the focus.
    QWidget* CreateExtension(int actionId, HRESULT* result) override;

private:
    ~LayerAddOn() override = default;
};
