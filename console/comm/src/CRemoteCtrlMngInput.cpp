// Keys, faders and encoders of the control surface.
#include "comm/CRemoteCtrlMng.h"

#include "RemoteCtrlKeys.h"

using namespace remotectrl;
using namespace remotectrl::keys;

// Any nonzero press state counts as held, and an index outside the list counts as not held.
bool CRemoteCtrlMng::keyHeld(int key) const
{
    return key >= 0 && key < int(m_def.keyList.size()) && m_def.keyList[key].pressState != 0;
}

// Runs one message from the surface under m_lock. The handlers mostly just record input, and
// processInput then writes it. The result is the address last written during this call, or empty
// if there was none, which is why the old one is cleared first. Without checkActive only fader
// moves are taken, apart from the on and off keys.
QByteArray CRemoteCtrlMng::receiveMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, bool checkActive)
{
    std::lock_guard guard(m_lock);
    settleRestart();
    m_pTouchedAddress.clear();
    // Without a definition there is nothing to drive: the lists are partial and the route unset.
    if (m_load != Load::Loaded)
        return {};
    data1 &= 0x7F;
    data2 &= 0x7F;

    // These keys are looked at before the active test below, because the on key has to work while
    // the surface is off. The other keys in the range switch it off only while the owner reports
    // the remote in use.
    if (status == 0x90 && data2 == 127 && int(m_def.keyList.size()) == kKeyCount) {
        for (int k = kFirstOff; k <= kLastOff; ++k) {
            if (m_def.keyList[k].keyId != data1)
                continue;
            if (k == kSurfaceOn) {
                if (m_nActive == 0)
                    switchOn();
                SetKeyLed(kSurfaceOn, 127);
            } else if (m_pOwner && m_pOwner->remoteInUse() && m_nActive == 1) {
                SetKeyLed(kSurfaceOn, 0);
                m_nActive = 0;
            }
        }
    }

    if (checkActive) {
        if (m_nActive != 1)
            return {};
        if (status == 0x90)
            handleKey(data1, data2);
        else if ((status & 0xF0) == 0xE0)
            faderInput(status & 0x0F, data1, data2);
        else if (status == 0xB0)
            encoderInput(data1, data2);
        else
            return {};
    } else if ((status & 0xF0) == 0xE0) {
        faderInput(status & 0x0F, data1, data2);
    } else {
        return {};
    }
    // Fader moves received while the surface is inactive keep their moved mark but are not written
    // here.
    if (m_nActive == 1)
        processInput();
    return m_pTouchedAddress;
}

// The first key with this note is taken. Only velocity 127 counts as a press; other velocities are
// just stored as the key's state. Letting go of the modifier disarms the all-parts mode of
// pressOnKey, so the next hold starts afresh.
void CRemoteCtrlMng::handleKey(std::uint8_t note, std::uint8_t velocity)
{
    int key = -1;
    for (int k = 0; k < int(m_def.keyList.size()); ++k) {
        if (m_def.keyList[k].keyId == note) {
            key = k;
            break;
        }
    }
    if (key < 0)
        return;
    m_def.keyList[key].pressState = velocity;
    if (velocity == 127) {
        keyFunction(key);
        SetCurrentDisp(key);
    } else if (key == kModifier) {
        m_bAllArmed = false;
    }
}

// The key is a position in keyList, not a note. Knob pushes are only counted here, and a bank
// change only sets a flag for the faders; processInput carries out both after the key has been
// handled.
void CRemoteCtrlMng::keyFunction(int key)
{
    const int bankBase = m_nCurrentBank * kStripCount;
    if (key >= 0 && key < kStripCount) {
        for (int k = 0; k <= kMaster; ++k)
            SetKeyLed(k, 0);
        SetKeyLed(key, 127);
        // The selection is counted over all banks: key 2 in bank 1 selects channel 10.
        m_nSelectChannel = bankBase + key;
        ChangeLcdPage();
    } else if (key == kMaster) {
        for (int k = 0; k <= kMaster; ++k)
            SetKeyLed(k, 0);
        SetKeyLed(kMaster, 127);
        // The master's number is one past the last bank's strips, 16 with two banks, and agrees
        // with the index WriteFader expects.
        m_nSelectChannel = m_def.bankGroup * kStripCount;
        ChangeLcdPage();
    } else if (key >= 9 && key <= 16) {
        pressOnKey(key - 9);
    } else if (key == kAll) {
        if (!keyHeld(kModifier)) {
            (m_bSoloMode ? m_cAllSolo : m_cAllMute) = 127;
            SetKeyLed(kAll, 127);
        }
    } else if (key >= 18 && key <= 25) {
        std::uint8_t& count = m_cKnobPush[key - 18];
        // The count stops at 255, since wrapping round to 0 would lose the push.
        if (count < 255)
            ++count;
    } else if (key == kPage) {
        SetKeyLed(kPage, m_def.keyList[kPage].ledValue == 0 ? 127 : 0);
        ChangeLcdPage();
    } else if (key == kDispMode) {
        m_nDispMode = m_nDispMode == 0 ? 1 : 0;
        Redisplay();
    } else if (key == kSoloMode) {
        m_bSoloMode = !m_bSoloMode;
        SetKeyLed(kSoloMode, m_bSoloMode ? 127 : 0);
        refreshOnKeyLeds();
    } else if (key == kBankDown || key == kBankUp) {
        const int bank = m_nCurrentBank + (key == kBankUp ? 1 : -1);
        if (bank >= 0 && bank < m_def.bankGroup) {
            m_nCurrentBank = bank;
            refreshOnKeyLeds();
            refreshSelectLeds();
            Redisplay();
            m_bBankChanged = true;
        }
    } else if (key == kPageLeft) {
        StepPage(-1);
    } else if (key == kPageRight) {
        StepPage(+1);
    }
}

// Without the modifier the key flips one part; with it the state of the pressed part is given to
// every part.
void CRemoteCtrlMng::pressOnKey(int strip)
{
    const int p = m_nCurrentBank * kStripCount + strip;
    if (p >= partCount())
        return;
    PART_INFO& pressed = m_partList[p];
    std::uint8_t& state = m_bSoloMode ? pressed.soloState : pressed.muteState;
    if (!keyHeld(kModifier)) {
        state = state == 127 ? 0 : 127;
        SetKeyLed(9 + strip, state);
        if (m_pOwner) {
            // A lit mute key means that the part sounds, so 127 is passed on as not muted. Solo is
            // not inverted.
            if (m_bSoloMode)
                m_pOwner->setPartSolo(p, state == 127, true);
            else
                m_pOwner->setPartMute(p, state == 0, true);
        }
        return;
    }
    // The first press while the modifier is held copies the pressed part's present state to all
    // without flipping it; each further press flips it first. If that part is lit, the first press
    // lights all and the second turns all off.
    if (!m_bAllArmed)
        m_bAllArmed = true;
    else
        state = state == 127 ? 0 : 127;
    const std::uint8_t s = state;
    for (int i = 0; i < partCount(); ++i) {
        (m_bSoloMode ? m_partList[i].soloState : m_partList[i].muteState) = s;
        if (m_pOwner) {
            if (m_bSoloMode)
                m_pOwner->setPartSolo(i, s == 127, true);
            else
                m_pOwner->setPartMute(i, s != 127, true);
        }
    }
    for (int k = 9; k <= 16; ++k)
        SetKeyLed(k, s);
    (m_bSoloMode ? m_cAllSolo : m_cAllMute) = 127;
    SetKeyLed(kAll, 127);
}

// Does nothing unless all eight parts of the bank exist, which keeps the index base + s inside the
// part list.
void CRemoteCtrlMng::refreshOnKeyLeds()
{
    const int base = m_nCurrentBank * kStripCount;
    if (base + kStripCount > partCount())
        return;
    for (int s = 0; s < kStripCount; ++s) {
        const PART_INFO& p = m_partList[base + s];
        SetKeyLed(9 + s, m_bSoloMode ? p.soloState : p.muteState);
    }
    SetKeyLed(kAll, m_bSoloMode ? m_cAllSolo : m_cAllMute);
}

// The selected channel is counted over all banks, so its key is lit only in its own bank: channel
// 10 lights key 2 in bank 1, while in bank 0 all select keys go dark.
void CRemoteCtrlMng::refreshSelectLeds()
{
    const int base = m_nCurrentBank * kStripCount;
    if (m_nSelectChannel == m_def.bankGroup * kStripCount) {
        SetKeyLed(kMaster, 127);
    } else if (m_nSelectChannel >= base && m_nSelectChannel < base + kStripCount) {
        SetKeyLed(m_nSelectChannel - base, 127);
    } else {
        for (int k = 0; k <= kMaster; ++k)
            SetKeyLed(k, 0);
    }
}

void CRemoteCtrlMng::setPartSoloLed(int part, bool on)
{
    std::lock_guard guard(m_lock);
    // A pending restart takes every part's mute and solo state from the owner when it is
    // settled: a load that clears them after its restart leaves it pending.
    if (m_restartPending)
        return;
    if (part < 0 || part >= partCount())
        return;
    // The state is kept even when the part or solo mode is not on display; refreshOnKeyLeds shows
    // it once it is.
    m_partList[part].soloState = on ? 127 : 0;
    const int base = m_nCurrentBank * kStripCount;
    if (m_bSoloMode && part >= base && part < base + kStripCount)
        SetKeyLed(9 + part - base, m_partList[part].soloState);
}

void CRemoteCtrlMng::setPartMuteLed(int part, bool muted)
{
    std::lock_guard guard(m_lock);
    // A pending restart takes every part's mute and solo state from the owner when it is
    // settled: a load that clears them after its restart leaves it pending.
    if (m_restartPending)
        return;
    if (part < 0 || part >= partCount())
        return;
    // Inverted against the argument: a muted part has a dark key.
    m_partList[part].muteState = muted ? 0 : 127;
    const int base = m_nCurrentBank * kStripCount;
    if (!m_bSoloMode && part >= base && part < base + kStripCount)
        SetKeyLed(9 + part - base, m_partList[part].muteState);
}

// Joins all seven bits of msb with the top three of lsb: 127 and 0x70 give 1016 + 7 = 1023, the
// highest position. The move is only recorded here, and processInput writes it.
void CRemoteCtrlMng::faderInput(int channel, std::uint8_t lsb, std::uint8_t msb)
{
    // Channel 8 is the master; any other channel is a strip counted from the current bank's first
    // part, so channels 9 to 15 reach the parts after the bank's eight while such parts exist.
    const int position = std::min(1023, msb * 8 + (lsb >> 4));
    if (channel == kStripCount) {
        m_nMasterFader = position;
        m_bMasterMoved = true;
        return;
    }
    const int p = m_nCurrentBank * kStripCount + channel;
    if (p < partCount()) {
        m_partList[p].faderPos = position;
        m_partList[p].moved = true;
    }
}

// Controllers from 0x10 name the encoders. The high half of the value gives the direction, 0 up
// and 4 down, and the low half the step, so controller 0x10 with value 0x44 turns encoder 0 down
// by 4. Other directions and step sizes are ignored.
void CRemoteCtrlMng::encoderInput(std::uint8_t controller, std::uint8_t value)
{
    if ((controller >> 4) != 1 || (controller & 0x0F) >= kEncoderCount)
        return;
    const int id = controller & 0x0F;
    const int direction = value >> 4;
    if (direction != 0 && direction != 4)
        return;
    const int step = value & 0x0F;
    if (step != 1 && step != 4 && step != 8 && step != 12 && step != 15)
        return;
    for (ENCODER_INFO& e : m_def.encoderList) {
        if (e.encoderId == id) {
            e.accumulator += direction == 0 ? step : -step;
            break;
        }
    }
}

// Takes the fader positions from the parameters and clears the moved marks, so that processInput
// doesn't write them back. Part 10 reads the second bank's address of entry 2. A value that can't
// be read counts as 0.
void CRemoteCtrlMng::readFaderPositions()
{
    for (int i = 0; i < partCount(); ++i) {
        const int entry = i < kStripCount ? i : i - kStripCount;
        if (i >= 2 * kStripCount || entry >= int(m_def.faderAddrList.size()))
            break;
        PRM_ITEM item;
        item.midiFormat = m_def.faderMidiFormat;
        item.address = i < kStripCount ? m_def.faderAddrList[entry].addrBank0 : m_def.faderAddrList[entry].addrBank1;
        const int value = ReadParamText(item, nullptr, false, 1) ? item.value : 0;
        m_partList[i].faderPos = faderPosition(value);
        m_partList[i].moved = false;
    }
    PRM_ITEM master;
    master.midiFormat = m_def.masterMidiFormat;
    master.address = m_def.masterFaderAddr;
    const int value = !master.address.isEmpty() && ReadParamText(master, nullptr, false, 1) ? master.value : 0;
    m_nMasterFader = faderPosition(value);
    m_bMasterMoved = false;
}

// Turns recorded input into writes, and clears each record once it is used so that the next
// message doesn't repeat it.
void CRemoteCtrlMng::processInput()
{
    for (ENCODER_INFO& e : m_def.encoderList) {
        if (e.accumulator > 0)
            TurnKnob(e.encoderId, true, e.accumulator);
        else if (e.accumulator < 0)
            TurnKnob(e.encoderId, false, -e.accumulator);
    }
    for (ENCODER_INFO& e : m_def.encoderList)
        e.accumulator = 0;

    const int base = m_nCurrentBank * kStripCount;
    for (int p = 0; p < partCount(); ++p) {
        if (!m_partList[p].moved)
            continue;
        WriteFader(p, m_partList[p].faderPos);
        // A part outside the shown bank is still written, but its value is not displayed.
        if (p >= base && p < base + kStripCount) {
            if (m_bFaderPopup)
                ShowFaderValue(p);
            else
                ShowFaderValues();
        }
        m_partList[p].moved = false;
    }
    if (m_bMasterMoved) {
        WriteFader(m_def.bankGroup * kStripCount, m_nMasterFader);
        m_bMasterMoved = false;
    }
    if (m_bBankChanged) {
        PushAllFaders();
        // The flag outlives the first pass after a change, as the previous bank still differs
        // then. Going from bank 0 to 1 pushes the faders in this pass and again in the next, which
        // clears the flag.
        if (m_nCurrentBank == m_nPreviousBank)
            m_bBankChanged = false;
        m_nPreviousBank = m_nCurrentBank;
    }
    for (int j = 0; j < kEncoderCount; ++j) {
        // The count serves only as a flag here: several recorded pushes of one knob lead to a
        // single PushKnob.
        if (m_cKnobPush[j]) {
            PushKnob(18 + j);
            m_cKnobPush[j] = 0;
        }
    }
}
