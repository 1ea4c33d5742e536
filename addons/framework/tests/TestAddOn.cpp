/*
 * Implements a minimal add-on with a single action, whose window is a scroll container around an
 * empty frame of fixed size, and exports the factory through which a host gets it.
 */
#include "TestAddOn.h"

#include "addons/AddOnFactory.h"
#include "addons/AddOnIds.h"
#include "addons/TCalyxScrollView.h"

TestFrame::TestFrame(TestAddOn* addOn, QWidget* parent) : QFrame(parent), TEditorExtensions(addOn)
{
    setFixedSize(120, 80);
}

int TestAddOn::GetActionCount(int* reserved)
{
    if (reserved)
        *reserved = 0;
    return 1;
}

TActionDescriptor* TestAddOn::GetActionDescriptor(int actionId, HRESULT* result)
{
    if (actionId != 1) {
        if (result)
            *result = E_FAIL;
        return nullptr;
    }
    return newDescriptor(kPartDetailAddOnId, result);
}

QWidget* TestAddOn::CreateExtension(int, HRESULT* result)
{
    if (result)
        *result = S_OK;
    auto* view = TCalyxScrollView<TestAddOn>::createWindow();
    // The frame has to be a child of the viewport, as GetExtensions looks for it there.
    view->holdFrame(new TestFrame(this, view->viewport()));
    return view;
}

VELA_ADDON_FACTORY(TestAddOn)
