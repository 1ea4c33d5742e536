#include "CommonDetailAddOn.h"

#include "CommonDetailIEditorExtensions.h"
#include "addons/AddOnFactory.h"
#include "addons/AddOnIds.h"
#include "addons/TActionDescriptor.h"
#include "addons/TCalyxScrollView.h"

#include <QCoreApplication>
#include <QKeySequence>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("@default", text);
}

} // namespace

int CommonDetailAddOn::GetActionCount(int* reserved)
{
    if (reserved)
        *reserved = 0;
    return 1;
}

TActionDescriptor* CommonDetailAddOn::GetActionDescriptor(int, HRESULT* result)
{
    TActionDescriptor* descriptor = newDescriptor(kCommonDetailAddOnId, result);
    if (!descriptor)
        return nullptr;
    descriptor->title = new QString(QStringLiteral("Common Detail"));
    descriptor->accelerator = new QKeySequence(tr(QT_TRANSLATE_NOOP("@default", "Ctrl+2")));
    descriptor->menuPath = new QString(tr(QT_TRANSLATE_NOOP("@default", "&Windows")) + QStringLiteral("[/]")
                                       + tr(QT_TRANSLATE_NOOP("@default", "Common Detail")));
    descriptor->menuOrder = 4;
    descriptor->itemOrder = 4;
    descriptor->flags = kActionSingleInstance | kActionKeepOnClose;
    return descriptor;
}

QWidget* CommonDetailAddOn::CreateExtension(int, HRESULT* result)
{
    if (result)
        *result = S_OK;
    if (view_) {
        view_->setFocus();
        return nullptr;
    }
    auto* view = TCalyxScrollView<CommonDetailAddOn>::createWindow();
    auto* frame = new CommonDetailIEditorExtensions(this, nullptr, nullptr, Qt::WindowFlags(), services());
    frame->setAttribute(Qt::WA_DeleteOnClose);
    view->holdFrame(frame);
    view->setWindowTitle(tr(QT_TRANSLATE_NOOP("@default", "Common Detail ")));
    view_ = view;
    return view;
}

VELA_ADDON_FACTORY(CommonDetailAddOn)
