/*
 * Lays out sixteen channel strips and the master strip, binds them to the memory API, and passes
 * requests on between the mixer, the other editor windows and the control surface. Clicks in a
 * strip arrive as signals and become actions invoked through the client services. Requests from
 * the surface take the other way: the active window is looked up, and the request is either
 * handled here or handed to that window by a short-lived connection. Focus requests for the mixer
 * itself use a map from address to widget, which is built once the controls are bound.
 */
#include "LayerIEditorExtensions.h"

#include "ChannelStripEx.h"
#include "LayerAddOn.h"
#include "MasterStripEx.h"
#include "addons/AddOnIds.h"
#include "addons/FocusRequest.h"
#include "addons/InvokeAction.h"
#include "addons/Translated.h"
#include "utilities/NS_Utilities.h"
#include "widgets/CHotspotLabel.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPixmapSwitcher.h"

#include <QLabel>
#include <QScrollArea>

namespace {

constexpr int kParts = 16;
constexpr int kCommonDetailWindow = 17;
// The dialogs add-on's voice list of part 1; the other parts follow.
constexpr int kFirstVoiceList = 17;
// Header pictures of the strips: part 1, the even parts, the odd parts from 3 on.
constexpr int kFirstHeader = 0;
constexpr int kEvenHeader = 1;
constexpr int kOddHeader = 2;

// Left edge of a strip, with parts counted from 1: part 1 is at 6, part 2 at 52, part 16 at 696.
// With strips 43 wide this leaves gaps of 3 pixels, and the last strip ends at 739, before the
// master strip at 744.
int stripX(int part)
{
    return 46 * part - 40;
}

// Connects `signal` of `sender` to the same-named slot of `target` for one emission.
template <class Emit>
void forwardOnce(QObject* sender, const char* signal, QObject* target, const char* slot, Emit emitSignal)
{
    // SLOT() puts a code digit before the signature, hence the + 1. A target without the slot is
    // passed over quietly, where connect() would print a warning.
    if (target->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(slot + 1)) < 0)
        return;
    QObject::connect(sender, signal, target, slot, Qt::DirectConnection);
    emitSignal();
    // Drops the connection at once; otherwise the next request would also reach this window, and
    // once more for each earlier request.
    QObject::disconnect(sender, signal, nullptr, nullptr);
}

} // namespace

LayerIEditorExtensions::LayerIEditorExtensions(LayerAddOn* addOn, IClientServices* services, QWidget* parent,
                                               const char* name, Qt::WindowFlags flags)
    : QFrame(parent, flags), TEditorExtensions(addOn), m_services(services), m_addOn(addOn)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFixedSize(841, 511);

    for (int i = 1; i <= kParts; ++i) {
        auto* strip = new ChannelStripEx(this, "ChannelStrip");
        m_strips[static_cast<std::size_t>(i - 1)] = strip;
        strip->setPartIndex(i - 1);
        strip->setGeometry(stripX(i), 4, 43, 501);
        strip->voiceBackground()->setCurrentImage(i == 1 ? kFirstHeader : i % 2 == 0 ? kEvenHeader : kOddHeader);
        strip->partNumberLabel()->setText(translated(QT_TRANSLATE_NOOP("@default", "Part ")) + QString::number(i));
        connect(strip, &ChannelStrip::openPartDetail, this, &LayerIEditorExtensions::openPartDetail);
        connect(strip, &ChannelStrip::openVoiceDialog, this, &LayerIEditorExtensions::openVoiceDialog);
    }
    // Each voice name is wider than its strip: on the frame, on two alternating rows 16 pixels
    // apart, the names of neighbouring parts do not overlap.
    for (int i = kParts; i >= 1; --i) {
        CHotspotLabel* name = strip(i - 1)->voiceNameLabel();
        // Names in the same row are 92 pixels apart and 72 wide, so they stay clear of each other.
        // setParent() hides a widget, which is why show() follows.
        name->setParent(this);
        name->move(stripX(i) + 2, i % 2 == 1 ? 44 : 60);
        name->show();
    }

    m_master = new MasterStripEx(this, "MasterStrip");
    m_master->setGeometry(744, 78, 91, 428);
    connect(m_master, &MasterStrip::openMasterDetail, this, &LayerIEditorExtensions::openCommonDetail);

    auto* dummy = new COnOffButton(this, QStringLiteral("DummyButton"));
    dummy->setFocusPolicy(Qt::NoFocus);
    dummy->setNamedAddress(QString());
    dummy->hide();
}

// The add-on was given the view when it was made, so it has to hear that the view is gone. The map
// holds plain pointers and owns none of the widgets.
LayerIEditorExtensions::~LayerIEditorExtensions()
{
    if (m_addOn)
        m_addOn->viewDestroyed();
    m_controlMap.clear();
}

HRESULT LayerIEditorExtensions::SetMemAPI(IMemAPI* api)
{
    // A repeated call with the same API must do nothing, or the strips would be bound and the
    // surface's signals connected again.
    if (api == memAPI())
        return S_OK;
    TEditorExtensions::SetMemAPI(api);
    if (!api)
        return S_OK;
    LONG index = 0;
    // Relies on findChildren giving the strips in the order they were made, so that index 0 is
    // part 1 and agrees with setPartIndex. Raising a strip or making them in another order would
    // bind it to the wrong part.
    for (ChannelStrip* strip : findChildren<ChannelStrip*>())
        api->MAPI_connectWidget(strip, index++);
    for (ChannelStripEx* strip : m_strips)
        strip->connectMemAPI(api);
    if (m_master) {
        api->MAPI_connectWidget(m_master, 0);
        m_master->setMemAPI(api);
        m_master->initComboBoxesFromMemAPI();
    }
    // The map is keyed by the controls' current addresses, so it can only be built after the
    // strips and the master strip are bound.
    buildControlMap();
    api->MAPI_signalSlot(SIGNAL(openGuiWindow(int,int,int)), this, SLOT(openGuiWindow(int,int,int)), true);
    api->MAPI_signalSlot(SIGNAL(remoteControlFocus(int,int,int)), this, SLOT(remoteControlFocus(int,int,int)), true);
    return S_OK;
}

void LayerIEditorExtensions::buildControlMap()
{
    m_controlMap.clear();
    for (QWidget* widget : findChildren<QWidget*>()) {
        const auto* proxy = dynamic_cast<const TMemProxy*>(widget);
        if (!proxy)
            continue;
        const MAPI_AddressEntry& at = proxy->currentAddress();
        // For example, address (2, 3, 4) gives 2 * 65536 + 3 * 256 + 4 = 131844. When two controls
        // share an address, emplace keeps the one found first.
        m_controlMap.emplace(addressKey(at.hi, at.mid, at.lo), widget);
    }
}

QWidget* LayerIEditorExtensions::control(int hi, int mid, int lo) const
{
    const auto found = m_controlMap.find(addressKey(hi, mid, lo));
    return found == m_controlMap.end() ? nullptr : found->second;
}

// Actions count from 1, so part 0 invokes action 1. openGuiWindow also passes values from 16 to 31
// here, which give actions 17 to 32, so the argument is not always a plain part index.
void LayerIEditorExtensions::openPartDetail(int part)
{
    invokeAction(m_services, kPartDetailAddOnId, part + 1);
}

void LayerIEditorExtensions::openCommonDetail()
{
    invokeAction(m_services, kCommonDetailAddOnId, 1);
}

// Part 0 gives action 17 and part 15 gives action 32.
void LayerIEditorExtensions::openVoiceDialog(int part)
{
    invokeAction(m_services, kDialogsAddOnId, part + kFirstVoiceList);
}

QWidget* LayerIEditorExtensions::activeTarget() const
{
    if (!m_services)
        return nullptr;
    // Starts as null because the call's result is not looked at: if no window is filled in, the
    // answer is null too.
    QWidget* window = nullptr;
    m_services->GetActiveWindow(&window);
    // For a scroll container the frame inside counts, since that is the object with the slots; it
    // is taken to be the viewport's first child.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(window)) {
        const QObjectList& children = area->viewport()->children();
        return children.isEmpty() ? nullptr : qobject_cast<QWidget*>(children.first());
    }
    return window;
}

void LayerIEditorExtensions::openGuiWindow(int window, int page, int mode)
{
    if (window >= 1 && window <= kParts) {
        // The mixer's window is closed (hidden): the surface opens no detail window then.
        if (parentWidget() && parentWidget()->isHidden())
            return;
        // Window 3 with mode -1 becomes part 2 and so action 3; with another mode it becomes 18
        // and so action 19.
        openPartDetail(mode == -1 ? window - 1 : window + 15);
    } else if (window == kCommonDetailWindow) {
        openCommonDetail();
    } else {
        setFocus();
    }
    // Asked only after the window was opened or focused above, so that the request can go to the
    // window that is active as a result.
    QWidget* target = activeTarget();
    if (!target || target == this)
        return;
    forwardOnce(this, SIGNAL(guiWindowChanged(int,int,int)), target, SLOT(guiWindowChanged(int,int,int)),
                [&] { emit guiWindowChanged(window, page, mode); });
}

void LayerIEditorExtensions::remoteControlFocus(int hi, int mid, int lo)
{
    if (!NS_Utilities::mainThreadRunning() || !m_services)
        return;
    QWidget* target = activeTarget();
    if (!target)
        return;
    // Another window is active: it gets the address and finds the control itself, and the mixer's
    // focus is left alone.
    if (target != this) {
        forwardOnce(this, SIGNAL(remoteFocusChanged(int,int,int)), target, SLOT(remoteFocusChanged(int,int,int)),
                    [&] { emit remoteFocusChanged(hi, mid, lo); });
        return;
    }
    if (focusIsOn(this, hi, mid, lo))
        return;
    // An address that no control of the mixer has is ignored, and the focus stays where it was.
    if (QWidget* found = control(hi, mid, lo))
        found->setFocus(Qt::OtherFocusReason);
}
