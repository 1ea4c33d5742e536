#pragma once
// The Part Mixer's view frame: sixteen channel strips and the master strip, every control bound
// to the multi. It opens the other windows through the client services and hands the control
// surface's page and focus requests to whichever editor window is active.

#include "addons/TEditorExtensions.h"
#include "interfaces/IMemAPI.h"

#include <QFrame>

#include <array>
#include <map>

class ChannelStripEx;
class IClientServices;
class LayerAddOn;
class MasterStripEx;

class LayerIEditorExtensions final : public QFrame, public TEditorExtensions {
    Q_OBJECT

public:
    LayerIEditorExtensions(LayerAddOn* addOn, IClientServices* services, QWidget* parent, const char* name,
                           Qt::WindowFlags flags);
    ~LayerIEditorExtensions() override;

    // Binds every strip for its part and the master strip for the common settings, once per
    // memory API.
    HRESULT SetMemAPI(IMemAPI* api) override;

    ChannelStripEx* strip(int part) const { return m_strips[static_cast<std::size_t>(part)]; }
    MasterStripEx* master() const { return m_master; }
    // The bound control at (hi, mid, lo), or null.
    QWidget* control(int hi, int mid, int lo) const;

public slots:
    void openPartDetail(int part);
    void openCommonDetail();
    void openVoiceDialog(int part);
    // A page request of the control surface: windows 1 to 16 are the parts' detail windows (mode
    // -1 keeps the others open), 17 the common detail; anything else brings the mixer forward.
    // The request then goes on to the active window.
    void openGuiWindow(int window, int page, int mode);
    // A focus request of the control surface: the mixer's own control of that address, or the
    // active window's.
    void remoteControlFocus(int hi, int mid, int lo);
    IMemAPI* memapi() const { return memAPI(); }

signals:
    void guiWindowChanged(int window, int page, int mode);
    void remoteFocusChanged(int hi, int mid, int lo);

private:
    static int addressKey(int hi, int mid, int lo) { return hi * 65536 + mid * 256 + lo; }
    // The view frame of the active window, or the window itself; null without one.
    QWidget* activeTarget() const;
    void buildControlMap();

    std::array<ChannelStripEx*, 16> m_strips{};
    MasterStripEx* m_master = nullptr;
    IClientServices* const m_services;
    LayerAddOn* const m_addOn;
    std::map<int, QWidget*> m_controlMap;
};
