#pragma once
// A Part Detail window's view frame: the form bound to its part, with the map of its controls
// for the control surface's focus requests (its own part only) and the way to the part's voice
// list.

#include "PartDetail.h"
#include "addons/TEditorExtensions.h"

#include <map>

class IClientServices;
class PartDetailAddOn;

class PartDetailIEditorExtensions : public PartDetail, public TEditorExtensions {
    Q_OBJECT

public:
    PartDetailIEditorExtensions(PartDetailAddOn* addOn, QWidget* parent, const char* name, Qt::WindowFlags flags,
                                IClientServices* services);
    ~PartDetailIEditorExtensions() override;

    HRESULT SetMemAPI(IMemAPI* api) override;
    IMemAPI* memapi() const override { return memAPI(); }

    // The control that a focus request for the address (of any part) reaches, or null.
    QWidget* control(int hi, int lo) const
    {
        const auto found = m_controlMap.find(addressKey(hi, lo));
        return found == m_controlMap.end() ? nullptr : found->second;
    }

public slots:
    // Parts 0 to 15; a bound window is bound again, notifiers included, for the new part.
    void setLayerNumber(int part) override;
    void openVoiceDialog();
    void guiWindowChanged(int window, int page, int mode);
    void remoteFocusChanged(int hi, int mid, int lo);

private:
    // The part is not part of the key.
    static int addressKey(int hi, int lo) { return hi * 65536 + lo; }

    std::map<int, QWidget*> m_controlMap;
    IClientServices* const m_services;
};
