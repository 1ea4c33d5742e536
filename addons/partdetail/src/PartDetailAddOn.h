#pragma once
// The Part Detail add-on: 32 actions for the windows of the sixteen parts. Actions 1 to 16 are
// the "&Windows" menu's items; actions 17 to 32 open the same windows after closing the add-on's
// others (the control surface's page requests). The host keeps one window per part.

#include "addons/TViewAddOn.h"

class PartDetailIEditorExtensions;

class PartDetailAddOn final : public TViewAddOn<PartDetailIEditorExtensions> {
public:
    static constexpr int kActions = 32;

    int GetActionCount(int* reserved) override;
    // Null with E_FAIL outside 1 to 32.
    TActionDescriptor* GetActionDescriptor(int actionId, HRESULT* result) override;
    // A new window for the part of `windowId` (1 to 16, or 17 to 32 for the same parts).
    QWidget* CreateExtension(int windowId, HRESULT* result) override;

private:
    ~PartDetailAddOn() override = default;
};
