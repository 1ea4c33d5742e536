// Start, update cycle and timer of the control-surface manager.
#include "comm/CRemoteCtrlMng.h"

#include "RemoteCtrlKeys.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimerEvent>

using namespace remotectrl;

using namespace remotectrl::keys;

namespace {
// Timer period in milliseconds; display delays are counted in whole ticks of this length.
constexpr int kTickMs = 100;
} // namespace

CRemoteCtrlMng::CRemoteCtrlMng()
{
    m_cCurrentTreeRoute.fill(0);
    m_def.initTreeRoute.fill(0);
    for (auto& line : m_cLcdText)
        line.fill(' ');
}

// The lamp is put out only if a definition was loaded and output is on; otherwise nothing is sent
// on destruction.
CRemoteCtrlMng::~CRemoteCtrlMng()
{
    std::lock_guard guard(m_lock);
    if (m_bOutputOn && m_load == Load::Loaded)
        SetKeyLed(kSurfaceOn, 0);
}

void CRemoteCtrlMng::setVoiceBanks(IRemoteVoiceList* banks)
{
    // A pending restart is carried out while the old bank list is still set, then the list is
    // replaced.
    std::lock_guard guard(m_lock);
    settleRestart();
    m_pVoiceBanks = banks;
}

// The pointer leads into m_partList, which resetRunState rebuilds, so it must not be kept across a
// start.
const PART_INFO* CRemoteCtrlMng::part(int index) const
{
    std::lock_guard guard(m_lock);
    settleBeforeReading();
    return index >= 0 && index < partCount() ? &m_partList[index] : nullptr;
}

const RemoteCtrlDefinition& CRemoteCtrlMng::definition() const
{
    settleBeforeReading();
    return m_def;
}

const Route& CRemoteCtrlMng::currentRoute() const
{
    settleBeforeReading();
    return m_cCurrentTreeRoute;
}

int CRemoteCtrlMng::selectedChannel() const
{
    settleBeforeReading();
    return m_nSelectChannel;
}

int CRemoteCtrlMng::currentBank() const
{
    settleBeforeReading();
    return m_nCurrentBank;
}

QString CRemoteCtrlMng::lcdLine(int line) const
{
    std::lock_guard guard(m_lock);
    settleBeforeReading();
    if (line < 0 || line > 1)
        return {};
    return QString::fromLatin1(m_cLcdText[line].data(), kLineLength);
}

// Copies up to and including kRouteEnd and leaves the rest as it was: {2, end} over {5, 6, 7, end}
// gives {2, end, 7, end}. Readers must therefore stop at the first end mark.
void CRemoteCtrlMng::ResetCurrentRoute()
{
    settleBeforeReading();
    for (int i = 0; i < kRouteSize; ++i) {
        m_cCurrentTreeRoute[i] = m_def.initTreeRoute[i];
        if (m_def.initTreeRoute[i] == kRouteEnd)
            break;
    }
}

bool CRemoteCtrlMng::start(IRemoteCtrlOwner* owner, int surface, const QString& folder)
{
    bool ok = false;
    {
        std::lock_guard guard(m_lock);
        ok = startLocked(owner, surface, folder);
    }
    // Boxes are shown after the lock is released, so an open box does not hold up the timer or
    // parameter changes.
    showPendingBoxes();
    return ok;
}

bool CRemoteCtrlMng::startLocked(IRemoteCtrlOwner* owner, int surface, const QString& folder)
{
    settleRestart();
    m_pOwner = owner;
    m_nSurface = surface;
    m_strFolder = folder;
    // A new document starts the manager again: the definition is read once, and a failed read is
    // not repeated (its boxes were shown) so the surface stays inactive.
    if (m_load == Load::Failed)
        return false;
    m_bPluginMode = owner && owner->remoteInUse();
    if (m_load == Load::None) {
        if (!MakeList(folder)) {
            m_load = Load::Failed;
            m_nActive = 0;
            m_bOutputOn = false;
            ShowError(QStringLiteral("RemoteCtrl-MakeList"));
            return false;
        }
        m_load = Load::Loaded;
    }
    m_nActive = 1;
    m_bOutputOn = true;
    // A host that has the remote in use but switched off still gets a loaded manager with reset
    // state and a timer; only the sending below is left out.
    if (owner && owner->remoteInUse() && !owner->remoteMode()) {
        m_bOutputOn = false;
        m_nActive = 0;
    }
    // This needs the loaded definition, which gives the part count and the initial route, and must
    // precede enterCurrentWindow, which picks the window from that route.
    resetRunState();
    if (m_bOutputOn) {
        SendMessageList(m_def.initMessages);
        pushFaderPositions();
        enterCurrentWindow();
    }
    startTimerOnGuiThread();
    return true;
}

void CRemoteCtrlMng::startTimerOnGuiThread()
{
    if (m_timerStarted)
        return;
    m_timerStarted = true;
    // The maps are built on the host's calling thread, which runs no event loop: the timer lives
    // on the GUI thread.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        return;
    }
    if (thread() != app->thread())
        moveToThread(app->thread());
    // A timer has to be started from the thread its object lives in. On the GUI thread the call
    // runs at once; from elsewhere it is queued until that thread's event loop takes it.
    QMetaObject::invokeMethod(this, [this] { m_nTimerId = startTimer(kTickMs); }, Qt::AutoConnection);
}

void CRemoteCtrlMng::resetRunState()
{
    m_nCurrentBank = 0;
    m_nPreviousBank = 0;
    m_nSelectChannel = 0;
    m_bAllArmed = false;
    m_bSoloMode = false;
    m_bBankChanged = false;
    m_partList.assign(size_t(m_def.bankGroup) * kStripCount, PART_INFO{});
    m_cAllSolo = 127;
    m_cAllMute = 127;
    m_nMasterFader = 508;
    m_bMasterMoved = false;
    ResetCurrentRoute();
    m_nDispMode = 0;
    m_bFaderPopup = false;
    clearRunLengths();
    m_cKnobPush.fill(0);
}

void CRemoteCtrlMng::resetPartKeys()
{
    m_nCurrentBank = 0;
    m_bSoloMode = false;
    SetKeyLed(kSoloMode, 0);
    for (int p = 0; p < partCount(); ++p) {
        PART_INFO& info = m_partList[p];
        // The two states run opposite ways: 127 means not muted, but soloed. Without an owner,
        // parts count as neither muted nor soloed.
        info.muteState = m_pOwner && m_pOwner->isPartMuted(p) ? 0 : 127;
        info.soloState = m_pOwner && m_pOwner->isPartSoloed(p) ? 127 : 0;
        // The bank was just set to 0, so only the first kStripCount parts have a strip whose lamp
        // can show them.
        if (p < kStripCount)
            SetKeyLed(kFirstOn + p, info.muteState);
    }
    m_nSelectChannel = 0;
    for (int k = 0; k <= 8; ++k)
        SetKeyLed(k, 0);
    SetKeyLed(0, 127);
}

// The route is reset before the window is entered, because the window is looked up from it. update
// returns right after this call, so finishUpdate is called here.
void CRemoteCtrlMng::restart()
{
    SendMessageList(m_def.initMessages);
    ResetCurrentRoute();
    resetPartKeys();
    enterCurrentWindow();
    pushFaderPositions();
    finishUpdate();
}

void CRemoteCtrlMng::settleRestart()
{
    if (!m_restartPending)
        return;
    // Cleared before restart runs, so a getter reached from inside it does not start another one.
    m_restartPending = false;
    m_silent = true;
    restart();
    m_silent = false;
}

// Lets const getters carry out a postponed restart first, so they do not report the state before
// it. Some callers already hold m_lock, so it must be a recursive mutex.
void CRemoteCtrlMng::settleBeforeReading() const
{
    std::lock_guard guard(m_lock);
    const_cast<CRemoteCtrlMng*>(this)->settleRestart();
}

void CRemoteCtrlMng::finishUpdate()
{
    m_bFaderPopup = false;
    clearRunLengths();
    m_bOutputOn = true;
}

void CRemoteCtrlMng::update(int flags)
{
    std::lock_guard guard(m_lock);
    // Compared as a whole value, not tested as a bit: a restart is not combined with other flags.
    if (flags == kUpdateRestart) {
        // A restart leaves the same state whatever state it starts from: one pending is
        // replaced by this one.
        m_restartPending = false;
        if (m_nActive != 1 || m_load != Load::Loaded)
            return;
        // Without output port 1 the restart is only noted; the next call that settles it brings
        // the state up to date with m_silent set.
        if (m_pOwner && m_pOwner->outPort(1))
            restart();
        else
            m_restartPending = true;
        return;
    }
    settleRestart();
    // Flags that arrive while the surface is inactive are dropped, not kept for later.
    if (m_nActive != 1 || m_load != Load::Loaded)
        return;
    if (flags & kUpdateHostMode) {
        if (m_pOwner && m_pOwner->remoteInUse()) {
            m_bPluginMode = true;
            const bool on = m_pOwner->remoteMode();
            SetKeyLed(kSurfaceOn, on ? 127 : 0);
            m_nActive = on ? 1 : 0;
            m_bOutputOn = on;
        } else {
            m_bPluginMode = false;
        }
    }
    if (flags & kUpdateSwitchOff) {
        SetKeyLed(kSurfaceOn, 0);
        m_nActive = 0;
    }
    // The flags are handled in a fixed order: messages and route first, so that a redisplay asked
    // for in the same call already uses the reset route.
    if (flags & kUpdateInitMessages) {
        SendMessageList(m_def.initMessages);
        ResetCurrentRoute();
    }
    if (flags & kUpdatePartKeys)
        resetPartKeys();
    if (flags & kUpdateDisplay)
        Redisplay();
    if (flags & kUpdateFaders)
        pushFaderPositions();
    if (flags & kUpdateOnLedOff)
        SetKeyLed(kSurfaceOn, 0);
    // A fader popup covers more than the value line, so the whole display is redrawn then. The
    // popup mark must still be intact here; finishUpdate clears it.
    if (flags & kUpdateValueLine) {
        if (m_bFaderPopup)
            Redisplay();
        else
            RefreshValueLine();
    }
    finishUpdate();
}

// Unlike start, this keeps the bank, selection and part states and sends them out again.
void CRemoteCtrlMng::switchOn()
{
    m_nActive = 1;
    RestoreKeyLeds();
    refreshSelectLeds();
    refreshOnKeyLeds();
    pushFaderPositions();
    enterCurrentWindow();
    m_bOutputOn = true;
}

void CRemoteCtrlMng::enterCurrentWindow()
{
    const int w = WindowOfRoute(m_cCurrentTreeRoute);
    ShowWindow(w);
    m_bFaderPopup = false;
    clearRunLengths();
    SendEnterMessages(w);
}

void CRemoteCtrlMng::pushFaderPositions()
{
    readFaderPositions();
    PushAllFaders();
}

void CRemoteCtrlMng::armDisplayTimer()
{
    m_nUpdateFlags |= kUpdateDisplay;
    // A displayTime of 250 gives 2 ticks. One of 50 divides to 0 and is raised to 1, since tick
    // would take 0 straight to -1, its idle value, and the update would not run. Arming again
    // restarts the count.
    m_nTimerCount = std::max(1, m_def.displayTime / kTickMs);
}

void CRemoteCtrlMng::tick()
{
    std::lock_guard guard(m_lock);
    // The count goes 2, 1, 0, runs the update at 0, and rests at -1 after one more tick.
    if (m_nTimerCount == -1)
        return;
    --m_nTimerCount;
    if (m_nTimerCount == 0)
        runPendingUpdate();
}

void CRemoteCtrlMng::runPendingUpdate()
{
    if (!m_nUpdateFlags)
        return;
    const int flags = m_nUpdateFlags;
    // Cleared before the update, so flags raised while it runs are kept for the next round.
    m_nUpdateFlags = 0;
    update(flags);
}

void CRemoteCtrlMng::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_nTimerId)
        tick();
}

// Runs the waiting update without regard to the countdown; when that later reaches 0 it finds no
// flags and does nothing.
void CRemoteCtrlMng::OnTimer()
{
    std::lock_guard guard(m_lock);
    runPendingUpdate();
}

void CRemoteCtrlMng::parameterChanged(int midi, const QByteArray& address, int value)
{
    Q_UNUSED(midi);
    std::lock_guard guard(m_lock);
    settleRestart();
    if (m_nActive != 1 || m_load != Load::Loaded || address.isEmpty())
        return;
    // A fader's parameter: the motor follows.
    int matched = -1;
    // Each entry serves two parts: a match on addrBank0 at entry 3 is part 3, on addrBank1 it is
    // part 3 + kStripCount. The first match wins.
    for (int i = 0; i < int(m_def.faderAddrList.size()) && matched < 0; ++i) {
        if (address == m_def.faderAddrList[i].addrBank0)
            matched = i;
        else if (address == m_def.faderAddrList[i].addrBank1)
            matched = i + kStripCount;
    }
    if (matched >= 0) {
        // A second-bank address can match although the definition has a single bank; the change is
        // then consumed without effect.
        if (matched < partCount()) {
            m_partList[matched].faderPos = faderPosition(value);
            PushFader(matched);
            if (m_bFaderPopup)
                ShowFaderValue(matched);
            else
                ShowFaderValues();
        }
        return;
    }
    if (!m_def.masterFaderAddr.isEmpty() && address == m_def.masterFaderAddr) {
        m_nMasterFader = faderPosition(value);
        // The master fader's index comes right after the last part: bankGroup * kStripCount.
        PushFader(m_def.bankGroup * kStripCount);
        return;
    }
    // The current window gets the change first; only if it does not take it is the display
    // refreshed below.
    if (ParamChangedInWindow(address))
        return;
    if (m_bFaderPopup)
        Redisplay();
    else
        RefreshValueLine();
    m_bFaderPopup = false;
}
