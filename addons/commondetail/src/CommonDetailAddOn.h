#pragma once
// The Common Detail add-on: one action, one window at a time. Closing the window deletes it; the
// next invocation builds a new one.

#include "addons/TSingleViewAddOn.h"

class CommonDetailIEditorExtensions;

class CommonDetailAddOn final : public TSingleViewAddOn<CommonDetailIEditorExtensions> {
public:
    // The window's action, whatever id is asked for.
    TActionDescriptor* GetActionDescriptor(int actionId, HRESULT* result) override;
    // The window's container, or null (with S_OK) when it is open already, which then gets the focus.
    QWidget* CreateExtension(int actionId, HRESULT* result) override;

private:
    ~CommonDetailAddOn() override = default;
};
