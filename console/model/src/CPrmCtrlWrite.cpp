/*
 * Changes parameters and carries out what follows from a change: linked voice parameters, change
 * notices, device messages and the lamps of the remote surface. An editor value is converted to
 * device form, stored through setParamData and then offered to applyCopyParam, which fetches the
 * selected voice's parameters from the linked map if the address is a copy trigger. Mute, solo and
 * the switch bits have no parameter address of their own, so their changes are announced under
 * pseudo addresses. The relink flag turns the copy routines from copying into sending again what
 * the block model already holds. Value conversions in both directions pass through convert.
 */
#include "model/CPrmCtrl.h"

#include "model/ByteUtils.h"
#include "model/CMidiCtrl.h"
#include "model/IPlugInBoards.h"
#include "model/IRemoteControl.h"
#include "model/IVoiceMemory.h"

#include "PartAddresses.h"

#include <bit>
#include <cstring>

namespace {

// The multi's insertion switches: one bit per part in the editor value of 36 00 60, at most
// eight set; parts 18 and 19 have no insertion and stay off.
constexpr unsigned char kInsertSwitches[3] = {0x36, 0x00, 0x60};
constexpr int kMaxInsertParts = 8;
constexpr int kReservedInsertA = 18;
constexpr int kReservedInsertB = 19;
// A part's receive switches: bit n % 8 of 37 <part> (1F + n / 8).
constexpr unsigned char kFirstReceiveSwitch = 0x1F;
// Parameter sizes are handed out as unsigned char, so a buffer of this length holds any parameter
// read through a pointer.
constexpr int kMaxValueBytes = 255;

} // namespace

// Expects the bytes in device form; writeValue is the entry for editor values. The result is the
// block model's answer, and initLinked may be null when the caller has no use for it.
int CPrmCtrl::setParamData(int midi, const unsigned char* address, const unsigned char* data,
                           bool* initLinked, int applyInitLink, int send, int noRemote, int flags)
{
    int initApplied = 0;
    const int written = m_blocks->writeParam(midi, address, data, &initApplied, applyInitLink, send,
                                             noRemote, flags);
    if (initLinked)
        *initLinked = initApplied != 0;
    // Special groups follow only a write that the block model accepted.
    if (written)
        m_special->apply(midi, address, m_formats.getAddressLength(midi));
    return written;
}

CPrmCtrl::WriteResult CPrmCtrl::writeValue(const unsigned char address[3], int value, int flags)
{
    PRM_INFO info;
    // The size is checked before the fixed buffer below is filled.
    if (!m_blocks->getParamInfo(0, address, &info) || info.size <= 0 || info.size > kMaxValueBytes)
        return WriteResult::NotWritten;
    unsigned char bytes[kMaxValueBytes];
    valueToBytes(static_cast<quint32>(value), bytes, info.size);
    // Converts in place, so from here on the buffer holds device bytes for both the write and the
    // copy rules.
    if (!toDeviceValue(0, address, bytes))
        return WriteResult::NotWritten;
    if (!setParamData(0, address, bytes, nullptr, 1, 1, 0, flags))
        return WriteResult::NotWritten;
    // The block model's write has applied the value's links already; applying them again
    // without sending would redefine the same parameters the same way.
    applyCopyParam(0, address, 3, info.size, bytes, 0);
    return WriteResult::Written;
}

void CPrmCtrl::addChange(const unsigned char address[3])
{
    m_changes.addChange(address[0], address[1], address[2]);
}

void CPrmCtrl::addChange(const QByteArray& address)
{
    // The three-byte overload reads exactly three bytes, so a short address is padded: 36 becomes
    // 36 00 00.
    QByteArray full = address.left(3);
    full.append(QByteArray(3 - full.size(), '\0'));
    addChange(reinterpret_cast<const unsigned char*>(full.constData()));
}

void CPrmCtrl::setAllSolo(bool on)
{
    for (int part = 0; part < m_blocks->getSoloMuteCount(); ++part)
        m_blocks->setSolo(part, on);
}

void CPrmCtrl::setAllMute(bool on)
{
    for (int part = 0; part < m_blocks->getSoloMuteCount(); ++part)
        m_blocks->setMute(part, on);
}

void CPrmCtrl::sendPartLevel(int part, bool silence)
{
    m_blocks->sendSoloMuteMessage(part, silence);
}

// Solo outranks mute. If part 1 is both muted and soloed and part 2 is neither, part 1 sounds and
// part 2 is silent; once no solo is left, part 1 is silent and part 2 sounds.
bool CPrmCtrl::partSilenced(int part)
{
    return !(m_blocks->isSolo(part) || (!m_blocks->isMute(part) && !m_blocks->anySolo()));
}

void CPrmCtrl::resendPartLevels()
{
    for (int part = 0; part < m_blocks->getSoloMuteCount(); ++part)
        sendPartLevel(part, partSilenced(part));
}

void CPrmCtrl::setPartMute(int part, bool on, bool send)
{
    const unsigned char pseudo[3] = {kPseudoPartSwitch, static_cast<unsigned char>(part), kMuteSwitch};
    addChange(pseudo);
    const bool accepted = m_blocks->setMute(part, on) != 0;
    // While any part is soloed the solos decide what is heard, so the mute is only stored.
    // setPartSolo sends it when the last solo ends.
    if (accepted && send && !m_blocks->anySolo())
        sendPartLevel(part, on);
    if (isMultiMap() && m_remote)
        m_remote->setPartMuteLed(part, on);
}

void CPrmCtrl::setPartSolo(int part, bool on, bool send)
{
    // Read before the switch is changed, because afterwards the first solo could not be told from
    // a further one.
    const bool anyBefore = m_blocks->anySolo();
    const bool accepted = m_blocks->setSolo(part, on) != 0;
    if (accepted && send) {
        // Other solos remain, so only this part falls silent, whatever its mute says.
        if (!on && m_blocks->anySolo()) {
            sendPartLevel(part, true);
        } else if (!on) {
            // The last solo has ended, so each part goes back to its own mute state.
            for (int p = 0; p < m_blocks->getSoloMuteCount(); ++p)
                sendPartLevel(p, m_blocks->isMute(p));
        } else if (anyBefore) {
            // The rest was silenced by an earlier solo, and only this part has to be made audible.
            sendPartLevel(part, false);
        } else {
            // The first solo silences all other parts. With four parts, soloing part 2 silences 0,
            // 1 and 3 and sends part 2 as audible.
            for (int p = 0; p < m_blocks->getSoloMuteCount(); ++p)
                sendPartLevel(p, p != part);
        }
    }
    if (isMultiMap() && m_remote)
        m_remote->setPartSoloLed(part, on);
    const unsigned char pseudo[3] = {kPseudoPartSwitch, static_cast<unsigned char>(part), kSoloSwitch};
    addChange(pseudo);
}

void CPrmCtrl::clearMuteSolo()
{
    // Must be read before the switches are cleared, or it would never ask for the levels to be
    // sent again.
    const bool anything = m_blocks->anyMute() || m_blocks->anySolo();
    setAllMute(false);
    setAllSolo(false);
    if (isMultiMap() && m_remote)
        for (int part = 0; part < m_blocks->getSoloMuteCount(); ++part) {
            m_remote->setPartMuteLed(part, false);
            m_remote->setPartSoloLed(part, false);
        }
    // With mute and solo gone, partSilenced lets the parts sound again, so this restores their
    // levels. If nothing was set, no messages are needed.
    if (anything)
        resendPartLevels();
}

// Returns 0 both for a switch that is off and for one that cannot be read.
int CPrmCtrl::switchBit(const unsigned char address[3], int bit)
{
    unsigned char* ptr = nullptr;
    unsigned char size = 0;
    if (!getParamDataPtr(0, address, &ptr, &size) || size == 0)
        return 0;
    // Works on a copy, since the conversion overwrites its input and the pointer leads to the
    // stored device bytes.
    unsigned char editor[kMaxValueBytes];
    std::memcpy(editor, ptr, size);
    if (bit < 0 || bit >= 32 || bit >= 8 * size || !toEditorValue(0, address, editor))
        return 0;
    // For an editor value of 5, bits 0 and 2 give 1 and bit 1 gives 0.
    return (bytesToValue(editor, size) >> bit) & 1;
}

// Reads the whole parameter, changes one bit of its editor value and writes everything back, so
// the neighbouring switches keep their state.
bool CPrmCtrl::writeSwitchBits(const unsigned char address[3], int bit, bool on, int maxBits)
{
    unsigned char* ptr = nullptr;
    unsigned char size = 0;
    if (!getParamDataPtr(0, address, &ptr, &size) || size == 0 || bit < 0 || bit >= 32
        || bit >= 8 * size)
        return false;
    unsigned char bytes[kMaxValueBytes];
    std::memcpy(bytes, ptr, size);
    if (!toEditorValue(0, address, bytes))
        return false;
    quint32 value = bytesToValue(bytes, size);
    // Switching off is always possible, switching on only below the limit. With eight bits set and
    // a limit of 8, a ninth leaves the value as it was; it is still written, and the result does
    // not report the refusal.
    if (!on)
        value &= ~(1u << bit);
    else if (std::popcount(value) < maxBits)
        value |= 1u << bit;
    valueToBytes(value, bytes, size);
    if (!toDeviceValue(0, address, bytes))
        return false;
    bool linked = false;
    if (!setParamData(0, address, bytes, &linked, 1, 1, 0, 255))
        return false;
    // When the write touched an init link, the link is applied again with the new bytes, and its
    // result decides the answer.
    return !linked || applyInitLink(0, address, bytes, size);
}

int CPrmCtrl::getInsertPartSw(int part)
{
    return switchBit(kInsertSwitches, part);
}

void CPrmCtrl::setInsertPartSw(int part, bool on)
{
    if (part == kReservedInsertA || part == kReservedInsertB)
        on = false;
    writeSwitchBits(kInsertSwitches, part, on, kMaxInsertParts);
    // The change is announced whatever the write returned, so a display also reads the switch
    // again when the limit kept it off.
    const unsigned char pseudo[3] = {kPseudoPartSwitch, static_cast<unsigned char>(part), kInsertionSwitch};
    addChange(pseudo);
}

void CPrmCtrl::clearReservedInsertSw()
{
    setInsertPartSw(kReservedInsertA, false);
    setInsertPartSw(kReservedInsertB, false);
}

int CPrmCtrl::getRcvSwitchBit(int part, int n)
{
    // Negative numbers are refused first, because division and remainder round towards zero in C++
    // and would give a wrong address or bit.
    if (n < 0)
        return 0;
    // Switch 10 lies in byte 1F + 1 = 20, bit 2.
    const unsigned char address[3] = {kPartGroup, static_cast<unsigned char>(part),
                                      static_cast<unsigned char>(kFirstReceiveSwitch + n / 8)};
    return switchBit(address, n % 8);
}

void CPrmCtrl::setRcvSwitchBit(int part, int n, bool on)
{
    if (n < 0)
        return;
    const unsigned char address[3] = {kPartGroup, static_cast<unsigned char>(part),
                                      static_cast<unsigned char>(kFirstReceiveSwitch + n / 8)};
    // A limit of 32 never refuses a switch: if the wanted bit is off, at most 31 of the 32 bits
    // can be set.
    writeSwitchBits(address, n % 8, on, 32);
    // The notice carries the switch number itself, not the address of the byte that holds it.
    const unsigned char pseudo[3] = {kPseudoReceiveBit, static_cast<unsigned char>(part),
                                     static_cast<unsigned char>(n)};
    addChange(pseudo);
}

// Called with the value of a part's program parameter. It combines the program with the part's
// current bank bytes to find a voice, then copies that voice's parameters into the part. Returns 0
// when the address is no trigger or the bank has no rule.
int CPrmCtrl::applyCopyParam(int midi, const unsigned char* address, int adrsLen, int size,
                             const unsigned char* value, int noRemote)
{
    const int r = m_copyPrm->findTrigger(midi, address, adrsLen);
    if (r < 0 || size <= 0 || !value)
        return 0;
    // Whatever follows, the re-send that the relink flag asked for is done with this trigger.
    const bool relink = m_relink;
    // Cleared before the returns below, so a trigger whose bank is unknown also uses up the
    // request.
    m_relink = false;
    int msbSize = 0;
    int lsbSize = 0;
    const unsigned char* msbBytes = currentParamBytes(midi, m_copyPrm->getBankMsbAddress(r), &msbSize);
    const unsigned char* lsbBytes = currentParamBytes(midi, m_copyPrm->getBankLsbAddress(r), &lsbSize);
    if (!msbBytes || !lsbBytes)
        return 0;
    // The low byte of each value read big-endian over the trigger's size.
    const int msb = msbBytes[qMin(size, msbSize) - 1];
    // The index is limited by both sizes: a trigger of 2 bytes and a bank value of 1 byte read
    // index 0.
    const int lsb = lsbBytes[qMin(size, lsbSize) - 1];
    const int program = value[size - 1];
    const int bank = m_copyPrm->getBankValue(msb, lsb);
    const int rule = m_copyPrm->findRule(msb, lsb);
    if (bank < 0 || rule < 0)
        return 0;
    QList<PRM_ADDRESS> sources;
    QList<PRM_ADDRESS> destinations;
    if (!m_copyPrm->expandRule(rule, r, &sources, &destinations))
        return 0;
    // The flag is raised again just for the loop, where copyVoiceParam looks at it to choose
    // between sending and copying.
    m_relink = relink;
    // The two lists run in parallel: source k belongs to destination k.
    for (qsizetype k = 0; k < sources.size(); ++k)
        copyVoiceParam(bank, program, sources[k], destinations[k], noRemote);
    m_relink = false;
    return 1;
}

void CPrmCtrl::copyVoiceParam(int bank, int voice, const PRM_ADDRESS& source,
                              const PRM_ADDRESS& destination, int noRemote)
{
    // Without a linked map there is no voice to copy from, and nothing is sent again either.
    if (!m_linked)
        return;
    const QByteArray target = fitted(destination.midi, destination.adrs);
    if (target.isEmpty())
        return;
    const auto* targetAdrs = reinterpret_cast<const unsigned char*>(target.constData());
    // Announced in both modes, before the target is looked up.
    addChange(target);
    // Read in place: a copied block and parameter record would cost more than the copy itself.
    PRM_LOCATION at;
    if (!m_blocks->locateParam(destination.midi, targetAdrs, &at))
        return;
    const int midiFormat = at.blk->midiformat;
    const int byteSize = at.prm->byteSize;
    // In relink mode the part's present value is sent as it stands; the voice memory is not read
    // and the block model stays unchanged.
    if (m_relink) {
        int size = 0;
        if (const unsigned char* current = currentParamBytes(destination.midi, target, &size))
            CMidiCtrl(this, 0).sendParam(midiFormat, targetAdrs, current, size, -1);
        return;
    }
    IVoiceMemory* voices = m_linked->voiceMemory();
    // The source address belongs to the linked map, so that map's address length applies.
    const QByteArray from = m_linked->fitted(source.midi, source.adrs);
    unsigned char* stored = nullptr;
    unsigned char storedSize = 0;
    short elementSize = 0;
    if (!voices || from.isEmpty()
        || !voices->findVoiceParam(static_cast<short>(bank), static_cast<short>(voice),
                                   reinterpret_cast<const unsigned char*>(from.constData()), &stored,
                                   &storedSize, &elementSize, 0, static_cast<int>(from.size())))
        return;
    // Source and destination need not have the same size: copy what both hold.
    unsigned char bytes[kMaxValueBytes] = {};
    // The buffer starts as zeros, so a source of 1 byte copied to a destination of 2 bytes leaves
    // the second byte 0.
    std::memcpy(bytes, stored, qMin<int>(storedSize, byteSize));
    // Stored with applyInitLink and send both zero, so the copy itself asks for no device message.
    setParamData(destination.midi, targetAdrs, bytes, nullptr, 0, 0, noRemote, 0);
}

// Checks that a part's bank bytes name a known bank, and otherwise moves the part to the first
// program of the first bank. Returns 1 only when it made that change.
int CPrmCtrl::validateCopyTrigger(int midi, const unsigned char* trigger, int adrsLen, int size,
                                  const unsigned char* value, int noRemote)
{
    const int r = m_copyPrm->findTrigger(midi, trigger, adrsLen);
    if (r < 0)
        return 0;
    const QByteArray msbAdrs = m_copyPrm->getBankMsbAddress(r);
    const QByteArray lsbAdrs = m_copyPrm->getBankLsbAddress(r);
    int msbSize = 0;
    int lsbSize = 0;
    unsigned char* msbBytes = currentParamBytes(midi, msbAdrs, &msbSize);
    unsigned char* lsbBytes = currentParamBytes(midi, lsbAdrs, &lsbSize);
    if (!msbBytes || !lsbBytes || size <= 0
        || m_copyPrm->getBankValue(msbBytes[qMin(size, msbSize) - 1], lsbBytes[qMin(size, lsbSize) - 1]) >= 0)
        return 0;
    // The part selects no bank of the library: it falls back to the first.
    int programSize = 0;
    unsigned char* programBytes = currentParamBytes(midi, QByteArray(reinterpret_cast<const char*>(trigger), adrsLen), &programSize);
    BANK_INFO first;
    if (!programBytes || !m_copyPrm->getBankInfo(0, &first))
        return 0;
    // These pointers lead into the block model, so the assignments change the stored values
    // without setParamData. That is why the messages are sent by hand below.
    msbBytes[0] = first.msb;
    lsbBytes[0] = first.lsb;
    programBytes[0] = 0;
    CMidiCtrl sender(this, 0);
    // The bank bytes go out ahead of the program, as is usual in MIDI, where a program is chosen
    // from the bank selected before it.
    const struct { QByteArray adrs; const unsigned char* bytes; int size; } sends[] = {
        {msbAdrs, msbBytes, msbSize},
        {lsbAdrs, lsbBytes, lsbSize},
        {QByteArray(reinterpret_cast<const char*>(trigger), adrsLen), programBytes, programSize}};
    for (const auto& s : sends) {
        const QByteArray full = fitted(midi, s.adrs);
        PRM_LOCATION at;
        // The lookup supplies the message format of the block; an address without a parameter is
        // passed over.
        if (m_blocks->locateParam(midi, reinterpret_cast<const unsigned char*>(full.constData()), &at))
            sender.sendParam(at.blk->midiformat, reinterpret_cast<const unsigned char*>(full.constData()),
                             s.bytes, s.size, -1);
    }
    // The part now names another voice, so its linked parameters have to be fetched again.
    applyCopyParam(midi, trigger, adrsLen, size, value, noRemote);
    return 1;
}

// Tests the bank of each repeated trigger and returns true if at least one part had to be moved to
// the first bank. It goes on after a move, since other parts may need one too.
bool CPrmCtrl::refreshCopyParams()
{
    bool reset = false;
    const int midi = m_copyPrm->repeatMidi();
    for (int r = 0; r < m_copyPrm->repeatCount(); ++r) {
        const QByteArray trigger = m_copyPrm->getTriggerAddress(r);
        int size = 0;
        const unsigned char* bytes = currentParamBytes(midi, trigger, &size);
        if (!bytes)
            return false;
        if (validateCopyTrigger(midi, reinterpret_cast<const unsigned char*>(trigger.constData()),
                                static_cast<int>(trigger.size()), size, bytes, 0))
            reset = true;
    }
    return reset;
}

// Puts the blocks of each board back to their initial contents, in both the current and the third
// image. The map's own blocks are not touched, and nothing is sent.
void CPrmCtrl::initPluginBoardData()
{
    if (!m_boards)
        return;
    for (int board = 0; board < m_boards->boardCount(); ++board)
        for (BLK* blk : m_boards->getBoardBlocks(board)) {
            std::memcpy(blk->currentImage, blk->initImage, static_cast<size_t>(blk->MemSize));
            std::memcpy(blk->thirdImage, blk->initImage, static_cast<size_t>(blk->MemSize));
        }
}

void CPrmCtrl::selectPluginBoard(int board, int value)
{
    // The old value is needed below, where only the step from nonzero to zero matters. The new one
    // is stored even if there are no boards.
    const int previous = m_boardCheck;
    m_boardCheck = value;
    if (!m_boards)
        return;
    // A board number out of range becomes -1, for which no block is copied.
    if (board < -1 || board >= m_boards->boardCount())
        board = -1;
    // When the check goes from 1 to 0, the chosen board takes over the map's current values. A
    // call with 0 after 0 copies nothing, so the board keeps its own.
    if (value == 0 && previous != 0 && board != -1)
        for (BLK* boardBlock : m_boards->getBoardBlocks(board)) {
            BLK mapBlock;
            // Equal sizes are required because the copy runs over the full length of the board's
            // block.
            if (m_blocks->findBlockByKey(*boardBlock, &mapBlock)
                && mapBlock.MemSize == boardBlock->MemSize)
                std::memcpy(boardBlock->currentImage, mapBlock.currentImage,
                            static_cast<size_t>(boardBlock->MemSize));
        }
    // The board becomes current last, when its blocks already hold the values taken over.
    m_boards->setCurrentBoard(board);
}

int CPrmCtrl::getValueText(int midi, const unsigned char* address, const unsigned char* value,
                           QString* out)
{
    PRM_INFO info;
    return m_blocks->getParamInfo(midi, address, &info) ? getValueText(info, value, out) : 0;
}

int CPrmCtrl::getValueText(const PRM_INFO& info, const unsigned char* value, QString* out)
{
    if (!out)
        return 0;
    QString text;
    // This map's own tables come first; the style owner's are tried, with the owner's boards, only
    // if they give no text and the owner is another map. The caller's string is changed only on
    // success.
    if (!m_dispStyle->getText(info.dispStyle, value, info.size, &text, m_boards.get())
        && (m_styleOwner == this
            || !m_styleOwner->m_dispStyle->getText(info.dispStyle, value, info.size, &text,
                                                   m_styleOwner->m_boards.get())))
        return 0;
    *out = text;
    return 1;
}

QString CPrmCtrl::getStyleText(int table, int value)
{
    // The voice map holds no display tables; its bank texts come from the multi map's.
    if (m_dispStyle->tableCount() == 0 && m_styleOwner != this)
        return m_styleOwner->getStyleText(table, value);
    // A length of 0 means that the table has no values to show, and the text stays empty.
    const int len = m_dispStyle->valueSize(table);
    if (len == 0)
        return QString();
    unsigned char bytes[kMaxValueBytes];
    valueToBytes(static_cast<quint32>(value), bytes, len);
    QString text;
    // Display tables are addressed as styles from 100 upwards, so table 3 is style 103.
    m_dispStyle->getText(static_cast<short>(table + 100), bytes, len, &text, m_boards.get());
    return text;
}

int CPrmCtrl::convert(Conversion conversion, int midi, const unsigned char* address,
                      unsigned char* bytes)
{
    PRM_INFO info;
    // Looks up the parameter once and leaves the work to the overload below. A null buffer or an
    // unknown address gives 0.
    return bytes && m_blocks->getParamInfo(midi, address, &info) ? convert(conversion, info, bytes) : 0;
}

int CPrmCtrl::convert(Conversion conversion, const PRM_INFO& info, unsigned char* bytes)
{
    if (!bytes)
        return 0;
    switch (conversion) {
    // Source and target are the same buffer, which must have room for the parameter's full size.
    case Conversion::ToEditor: return m_asgnStyle->toEditor(info.asgnStyle, bytes, bytes, info.size);
    case Conversion::ToDevice: return m_asgnStyle->toDevice(info.asgnStyle, bytes, bytes, info.size);
    // The limits come from the parameter's record, and the buffer receives the result.
    case Conversion::Min: return m_asgnStyle->getMin(info.asgnStyle, info.min, bytes, info.size);
    case Conversion::Max: return m_asgnStyle->getMax(info.asgnStyle, info.max, bytes, info.size);
    }
    return 0;
}

int CPrmCtrl::toEditorValue(int midi, const unsigned char* address, unsigned char* bytes)
{
    return convert(Conversion::ToEditor, midi, address, bytes);
}

// For callers that already hold the parameter's record, such as getLibHeaderText, which thereby
// saves a second lookup.
int CPrmCtrl::toEditorValue(const PRM_INFO& info, unsigned char* bytes)
{
    return convert(Conversion::ToEditor, info, bytes);
}

int CPrmCtrl::toDeviceValue(int midi, const unsigned char* address, unsigned char* bytes)
{
    return convert(Conversion::ToDevice, midi, address, bytes);
}

int CPrmCtrl::getMinValue(int midi, const unsigned char* address, unsigned char* bytes)
{
    return convert(Conversion::Min, midi, address, bytes);
}

int CPrmCtrl::getMaxValue(int midi, const unsigned char* address, unsigned char* bytes)
{
    return convert(Conversion::Max, midi, address, bytes);
}
