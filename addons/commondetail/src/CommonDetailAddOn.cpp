/*
 * Describes the window's menu action and builds the window on request, as a scroll view holding a
 * new frame. CreateExtension first looks for an open view, and registers the new one with setView
 * only once it is complete; the frame's destructor reports back through viewDestroyed.
 */
#include "CommonDetailAddOn.h"

#include "CommonDetailIEditorExtensions.h"
#include "addons/AddOnFactory.h"
#include "addons/AddOnIds.h"
#include "addons/TActionDescriptor.h"
#include "addons/TCalyxScrollView.h"
#include "addons/Translated.h"

#include <QKeySequence>

TActionDescriptor* CommonDetailAddOn::GetActionDescriptor(int, HRESULT* result)
{
    TActionDescriptor* descriptor = newDescriptor(kCommonDetailAddOnId, result);
    if (!descriptor)
        return nullptr;
    descriptor->title = new QString(QStringLiteral("Common Detail"));
    descriptor->accelerator = new QKeySequence(translated(QT_TRANSLATE_NOOP("@default", "Ctrl+2")));
    // The "[/]" between menu and item stays outside the translated pieces, so a translation cannot
    // change it.
    descriptor->menuPath = new QString(translated(QT_TRANSLATE_NOOP("@default", "&Windows")) + QStringLiteral("[/]")
                                       + translated(QT_TRANSLATE_NOOP("@default", "Common Detail")));
    descriptor->menuOrder = 4;
    descriptor->itemOrder = 4;
    descriptor->flags = kActionSingleInstance | kActionKeepOnClose;
    return descriptor;
}

QWidget* CommonDetailAddOn::CreateExtension(int, HRESULT* result)
{
    // Null is returned here although nothing failed; callers have to tell the two apart by
    // `result`.
    if (focusExistingView(result))
        return nullptr;
    auto* view = TCalyxScrollView<CommonDetailAddOn>::createWindow();
    auto* frame = new CommonDetailIEditorExtensions(this, nullptr, nullptr, Qt::WindowFlags(), services());
    frame->setAttribute(Qt::WA_DeleteOnClose);
    view->holdFrame(frame);
    view->setWindowTitle(translated(QT_TRANSLATE_NOOP("@default", "Common Detail ")));
    setView(view);
    return view;
}

VELA_ADDON_FACTORY(CommonDetailAddOn)
