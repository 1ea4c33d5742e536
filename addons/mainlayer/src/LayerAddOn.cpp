/*
 * Describes the mixer's single action to the host and builds its window on demand: a scroll
 * container around the view frame. The window is registered with the base class once it is
 * complete, and a later request is answered by focusing it and not by making a second one.
 */
#include "LayerAddOn.h"

#include "LayerIEditorExtensions.h"
#include "addons/AddOnFactory.h"
#include "addons/AddOnIds.h"
#include "addons/BackgroundPicture.h"
#include "addons/TActionDescriptor.h"
#include "addons/TCalyxScrollView.h"
#include "addons/Translated.h"

#include <QKeySequence>

TActionDescriptor* LayerAddOn::GetActionDescriptor(int actionId, HRESULT* result)
{
    if (actionId != 1) {
        if (result)
            *result = E_FAIL;
        return nullptr;
    }
    TActionDescriptor* descriptor = newDescriptor(kMixerAddOnId, result);
    if (!descriptor)
        return nullptr;
    descriptor->title = new QString(QStringLiteral("Part Mixer"));
    descriptor->accelerator = new QKeySequence(translated(QT_TRANSLATE_NOOP("@default", "Ctrl+1")));
    // The marker [/] separates the levels of the path: untranslated, it reads "&Windows[/]Part
    // Mixer".
    descriptor->menuPath = new QString(translated(QT_TRANSLATE_NOOP("@default", "&Windows")) + QStringLiteral("[/]")
                                       + translated(QT_TRANSLATE_NOOP("@default", "Part Mixer")));
    descriptor->menuOrder = 4;
    descriptor->itemOrder = 3;
    descriptor->flags = kActionSingleInstance | kActionOpenByDefault | kActionKeepOnClose;
    return descriptor;
}

QWidget* LayerAddOn::CreateExtension(int, HRESULT* result)
{
    // Null here means that no new window was needed, so a caller must look at the result before
    // taking it for a failure.
    if (focusExistingView(result))
        return nullptr;
    auto* view = TCalyxScrollView<LayerAddOn>::createWindow();
    view->setDestroyOnClose(false);
    // The Latin-1 bytes are a temporary that lives only until this statement ends; the frame's
    // constructor copies them into its object name.
    auto* frame = new LayerIEditorExtensions(this, services(), view->viewport(),
                                             translated(QT_TRANSLATE_NOOP("@default", "Channels")).toLatin1().constData(),
                                             Qt::WindowFlags());
    frame->setAttribute(Qt::WA_DeleteOnClose);
    setBackgroundPicture(frame, QStringLiteral("calyx_MainMixerView-vela-zn.png"));
    view->holdFrame(frame);
    view->setWindowTitle(translated(QT_TRANSLATE_NOOP("@default", "Part Mixer")));
    // Done last, so that the base class only gets to know a finished window.
    setView(view);
    return view;
}

VELA_ADDON_FACTORY(LayerAddOn)
