#pragma once
// The Common Detail window's view frame: the form bound to the multi's common settings (index
// 0), with the map of its controls for the control surface's focus requests and the way to the
// arpeggio select dialog.

#include "CommonDetail.h"
#include "addons/TEditorExtensions.h"

#include <map>

class CommonDetailAddOn;
class IClientServices;

class CommonDetailIEditorExtensions : public CommonDetail, public TEditorExtensions {
    Q_OBJECT

public:
    CommonDetailIEditorExtensions(CommonDetailAddOn* addOn, QWidget* parent, const char* name,
                                  Qt::WindowFlags flags, IClientServices* services);
    ~CommonDetailIEditorExtensions() override;

    HRESULT SetMemAPI(IMemAPI* api) override;
    IMemAPI* memapi() const override { return memAPI(); }

    // The control that a focus request for the address reaches, or null.
    QWidget* control(int hi, int mid, int lo) const
    {
        const auto found = m_controlMap.find(addressKey(hi, mid, lo));
        return found == m_controlMap.end() ? nullptr : found->second;
    }

public slots:
    void openArpDialog();
    void guiWindowChanged(int window, int page, int mode);
    void remoteFocusChanged(int hi, int mid, int lo);

private:
    static int addressKey(int hi, int mid, int lo) { return hi * 65536 + mid * 256 + lo; }

    // Of a slider and dial pair only the dial: the sliders are left out.
    std::map<int, QWidget*> m_controlMap;
    IClientServices* const m_services;
    CommonDetailAddOn* const m_addOn;
};
