/*
 * Ties the form to the memory API and to the host's requests. SetMemAPI binds the controls and
 * then maps their addresses to widgets; remoteFocusChanged looks a control up in that map, and
 * openVoiceDialog passes the part on as an action number.
 */
#include "PartDetailIEditorExtensions.h"

#include "PartDetailAddOn.h"
#include "addons/FocusRequest.h"
#include "addons/InvokeAction.h"
#include "interfaces/IMemAPI.h"
#include "detailpages/DetailForm.h"

namespace {

// The dialogs add-on's voice list of part 0; the other parts follow.
constexpr int kDlgPartVoiceList = 17;
constexpr int kParts = 16;

} // namespace

PartDetailIEditorExtensions::PartDetailIEditorExtensions(PartDetailAddOn* addOn, QWidget* parent, const char* name,
                                                         Qt::WindowFlags flags, IClientServices* services)
    : PartDetail(parent, name, flags), TEditorExtensions(addOn), m_services(services)
{
    connect(this, &PartDetail::voiceClick, this, &PartDetailIEditorExtensions::openVoiceDialog);
}

PartDetailIEditorExtensions::~PartDetailIEditorExtensions()
{
    m_controlMap.clear();
}

HRESULT PartDetailIEditorExtensions::SetMemAPI(IMemAPI* api)
{
    if (api == memAPI())
        return S_OK;
    // The base class stores the API first, since connectMemAPI reads it through memapi(). The map
    // comes last, when the controls have been bound.
    TEditorExtensions::SetMemAPI(api);
    connectMemAPI(api);
    if (api)
        api->MAPI_connectWidget(this, partIndex());
    m_controlMap = boundControls(this, [](const MAPI_AddressEntry& a) { return addressKey(a.hi, a.lo); });
    return S_OK;
}

void PartDetailIEditorExtensions::setLayerNumber(int part)
{
    // As unsigned, a negative part becomes a very large number, so one comparison refuses both -1
    // and 16.
    if (static_cast<unsigned>(part) >= static_cast<unsigned>(kParts))
        return;
    PartDetail::setLayerNumber(part);
    if (IMemAPI* api = memapi())
        api->MAPI_connectWidget(this, part);
}

void PartDetailIEditorExtensions::openVoiceDialog()
{
    // Part index 2 asks for action 17 + 2 = 19.
    invokeAction(m_services, kDialogsAddOnId, kDlgPartVoiceList + partIndex());
}

void PartDetailIEditorExtensions::guiWindowChanged(int, int page, int)
{
    setTab(page);
}

void PartDetailIEditorExtensions::remoteFocusChanged(int hi, int mid, int lo)
{
    if (!m_services)
        return;
    if (focusIsOn(this, hi, mid, lo))
        return;
    // The map's keys leave out the part, so without this test a request for another part would
    // move the focus here.
    if (mid != partIndex())
        return;
    if (QWidget* widget = control(hi, lo))
        widget->setFocus();
}
