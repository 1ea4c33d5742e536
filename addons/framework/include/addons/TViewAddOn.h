#pragma once
// The base of the view add-ons (Part Mixer, Common Detail, Part Detail), whose windows are a
// TCalyxScrollView with one view frame of class Frame in its viewport. Keeps the client services
// only: each window gets the memory API through its own SetMemAPI.

#include "addons/TGenericEditorAddOn.h"

#include <QScrollArea>

class IEditorExtensions;

template <class Frame>
class TViewAddOn : public TGenericEditorAddOn {
public:
    HRESULT Initialise(IMemAPI*, IClientServices* services) override
    {
        services_ = services;
        return S_OK;
    }

    // The frame's interface when `widget` is a scroll area whose viewport's first child is a
    // Frame; otherwise null. Always S_OK.
    IEditorExtensions* GetExtensions(QWidget* widget, HRESULT* result) override
    {
        if (result)
            *result = S_OK;
        auto* area = qobject_cast<QScrollArea*>(widget);
        if (!area || !area->viewport() || area->viewport()->children().isEmpty())
            return nullptr;
        return dynamic_cast<Frame*>(area->viewport()->children().first());
    }

protected:
    IClientServices* services() const { return services_; }

private:
    IClientServices* services_ = nullptr;
};
