/*
 * Describes the add-on's actions to the host and creates the window for a part. Both action ranges
 * come down to the same sixteen parts: GetActionDescriptor gives the second range the windowId of
 * the matching first action, and CreateExtension takes numbers from either range.
 */
#include "PartDetailAddOn.h"

#include "PartDetailIEditorExtensions.h"
#include "addons/AddOnFactory.h"
#include "addons/AddOnIds.h"
#include "addons/TActionDescriptor.h"
#include "addons/TCalyxScrollView.h"
#include "addons/Translated.h"

namespace {

constexpr int kParts = 16;

} // namespace

int PartDetailAddOn::GetActionCount(int* reserved)
{
    if (reserved)
        *reserved = 0;
    return kActions;
}

TActionDescriptor* PartDetailAddOn::GetActionDescriptor(int actionId, HRESULT* result)
{
    // `result` may be null, so it is tested before each write.
    if (actionId < 1 || actionId > GetActionCount(nullptr)) {
        if (result)
            *result = E_FAIL;
        return nullptr;
    }
    TActionDescriptor* descriptor = newDescriptor(kPartDetailAddOnId, result);
    if (!descriptor)
        return nullptr;
    const QString partDetail = translated(QT_TRANSLATE_NOOP("@default", "Part Detail "));
    if (actionId <= kParts) {
        descriptor->title = new QString(partDetail + QString::number(actionId));
        descriptor->menuPath = new QString(translated(QT_TRANSLATE_NOOP("@default", "&Windows")) + QStringLiteral("[/]")
                                           + partDetail + QStringLiteral("[/]")
                                           + translated(QT_TRANSLATE_NOOP("@default", "Part ")) + QString::number(actionId));
        descriptor->menuOrder = 100;
        // Items follow the part order: action 1 gets 4, action 16 gets 19.
        descriptor->itemOrder = static_cast<std::uint16_t>(actionId + 3);
        descriptor->flags = kActionSingleInstance | kActionKeepOnClose;
    } else {
        // Action 21 gives 21 - 16 = 5: title "Part Detail 5" and windowId 5. No menu path is set,
        // so the action adds no menu item.
        descriptor->title = new QString(partDetail + QString::number(actionId - kParts));
        descriptor->menuOrder = 0;
        descriptor->itemOrder = 0;
        descriptor->flags = kActionSingleInstance | kActionKeepOnClose | kActionExclusive;
        descriptor->windowId = actionId - kParts;
    }
    return descriptor;
}

QWidget* PartDetailAddOn::CreateExtension(int windowId, HRESULT* result)
{
    if (result)
        *result = S_OK;
    auto* view = TCalyxScrollView<PartDetailAddOn>::createWindow();
    auto* frame = new PartDetailIEditorExtensions(this, view->viewport(), nullptr, Qt::WindowFlags(), services());
    frame->setAttribute(Qt::WA_DeleteOnClose);
    view->holdFrame(frame);
    // Window 21 and window 5 both give part 5, which setLayerNumber below takes as index 4.
    const int part = windowId > kParts ? windowId - kParts : windowId;
    view->setWindowTitle(translated(QT_TRANSLATE_NOOP("@default", "Part Detail ")) + QString::number(part));
    frame->setLayerNumber(part - 1);
    return view;
}

VELA_ADDON_FACTORY(PartDetailAddOn)
