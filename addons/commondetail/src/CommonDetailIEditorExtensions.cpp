/*
 * Connects the form to the memory API and to the editor around it. SetMemAPI binds the controls,
 * lets the form fill itself and then maps addresses to controls for remoteFocusChanged. Dialog
 * requests go out through the client services.
 */
#include "CommonDetailIEditorExtensions.h"

#include "CommonDetailAddOn.h"
#include "addons/FocusRequest.h"
#include "addons/InvokeAction.h"
#include "interfaces/IMemAPI.h"
#include "detailpages/DetailForm.h"

namespace {

// The dialogs add-on's arpeggio select dialog, for the common arpeggio type.
constexpr int kDlgArpSelect = 10;

} // namespace

CommonDetailIEditorExtensions::CommonDetailIEditorExtensions(CommonDetailAddOn* addOn, QWidget* parent,
                                                             const char* name, Qt::WindowFlags flags,
                                                             IClientServices* services)
    : CommonDetail(parent, name, flags), TEditorExtensions(addOn), m_services(services), m_addOn(addOn)
{
    connect(this, &CommonDetail::arpClick, this, &CommonDetailIEditorExtensions::openArpDialog);
}

CommonDetailIEditorExtensions::~CommonDetailIEditorExtensions()
{
    if (m_addOn)
        m_addOn->viewDestroyed();
    m_controlMap.clear();
}

HRESULT CommonDetailIEditorExtensions::SetMemAPI(IMemAPI* api)
{
    if (api == memAPI())
        return S_OK;
    // Stored before anything else, because the form's memapi() returns this pointer.
    TEditorExtensions::SetMemAPI(api);
    // Binding precedes the two steps below: popups are asked for their ranges and the map is keyed
    // by bound addresses.
    if (api)
        api->MAPI_connectWidget(this, 0);
    initComboBoxesFromMemAPI();
    // Address 0x36, 0x10, 0x01 gets the key 54 * 65536 + 16 * 256 + 1 = 3543041.
    m_controlMap = boundControls(this, [](const MAPI_AddressEntry& a) { return addressKey(a.hi, a.mid, a.lo); });
    return S_OK;
}

void CommonDetailIEditorExtensions::openArpDialog()
{
    invokeAction(m_services, kDialogsAddOnId, kDlgArpSelect);
}

void CommonDetailIEditorExtensions::guiWindowChanged(int, int page, int)
{
    setTab(page);
}

void CommonDetailIEditorExtensions::remoteFocusChanged(int hi, int mid, int lo)
{
    if (!m_services)
        return;
    // A control that already has the focus is left alone.
    if (focusIsOn(this, hi, mid, lo))
        return;
    if (QWidget* widget = control(hi, mid, lo))
        widget->setFocus();
}
