// Parameter editing from the control surface: reading values and texts, the write path, encoder
// turns and pushes, fader writes, the special parameter kinds and the cells that follow changes.
#include "comm/CRemoteCtrlMng.h"

#include <algorithm>

#include "RemoteCtrlText.h"
#include "RemoteCtrlKeys.h"
#include "comm/IRemoteVoiceList.h"

using namespace remotectrl;

using namespace remotectrl::keys;

namespace {
constexpr int kShortText = cellsWidth(1);  // a short text fits one cell
constexpr int kParts = 16;

enum Kind : std::uint16_t {
    kCategory = 17,
    kMatchValue = 32,
    kVoiceName = 33,
    kBankName = 34,
    kPartDisplayable = 35,
    kInsertSwitch = 37,
};

// The kinds whose text SpecialText may give instead of the value's own.
constexpr bool hasSpecialText(std::uint16_t kind)
{
    return kind == kCategory || kind == kMatchValue || kind == kVoiceName || kind == kBankName
           || kind == kPartDisplayable || kind == kInsertSwitch;
}
} // namespace

// Splits specialWord into its two halves, the high 16 bits for the kind and the low 16 for the
// sub-index. What value means depends on the caller: TurnKnob passes a signed step, while
// refreshes and pushes pass 0 because they read the value themselves.
CRemoteCtrlMng::PRM_ITEM CRemoteCtrlMng::itemOf(const ITEM_STR_INFO& entry, int value) const
{
    PRM_ITEM item;
    item.midiFormat = entry.midiFormat;
    item.address = entry.address;
    // A specialWord of 0x00110003 gives kind 17, a category, and sub-index 3, the fourth category
    // table.
    item.kind = std::uint16_t(std::uint32_t(entry.specialWord) >> 16);
    item.subIndex = std::uint16_t(entry.specialWord & 0xFFFF);
    item.value = value;
    return item;
}

// The limits are written only on success, so a caller must not use them after false. A parameter
// whose dispStyle is -1 still yields its range and returns true, but leaves the item marked not
// valid.
bool CRemoteCtrlMng::GetParamRange(PRM_ITEM& item, int* min, int* max)
{
    RemoteParamInfo info;
    QByteArray lo;
    QByteArray hi;
    if (!m_pOwner || !m_pOwner->paramInfo(item.midiFormat, item.address, &info)
        || !m_pOwner->minValue(item.midiFormat, item.address, &lo) || !m_pOwner->maxValue(item.midiFormat, item.address, &hi))
        return false;
    *min = bytesValue(lo.left(info.size));
    *max = bytesValue(hi.left(info.size));
    item.valid = info.dispStyle != -1;
    return true;
}

// Mode 2 reads the initial value and leaves the text alone; the other modes read the current one,
// asking the special kinds first and the owner's shown value second. The text may be null when
// only the value matters, and fullText false cuts it to one cell.
bool CRemoteCtrlMng::ReadParamText(PRM_ITEM& item, QString* text, bool fullText, int mode)
{
    if (!m_pOwner || item.address.isEmpty())
        return false;
    if (mode == 2) {
        RemoteParamInfo info;
        QByteArray bytes;
        if (!m_pOwner->paramInfo(item.midiFormat, item.address, &info)
            || !m_pOwner->initialBytes(item.midiFormat, item.address, &bytes))
            return false;
        // Item values are kept in editor form, so the initial bytes are converted before they are
        // read as a number. WriteSurfaceParam converts back with toDeviceValue.
        m_pOwner->toEditorValue(item.midiFormat, item.address, &bytes);
        item.value = bytesValue(bytes.left(info.size));
        item.valid = true;
        return true;
    }
    // The special handlers write through the text pointer without testing it, so a null text is
    // replaced by this scratch string.
    QString special;
    if (!ReadSpecialText(item, text ? text : &special)) {
        // Whatever a special kind that gave no text left in the item is read anew here.
        RemoteParamValue shown;
        if (!m_pOwner->shownValue(item.midiFormat, item.address, text != nullptr, &shown))
            return false;
        item.value = bytesValue(shown.editorBytes.left(shown.info.size));
        if (text)
            *text = shown.hasText ? shown.text : QString::number(item.value);
        item.valid = shown.info.dispStyle != -1;
    }
    if (text && !fullText)
        *text = text->left(kShortText);
    return true;
}

// False means that the caller must read the ordinary value: the kind is not special, there are no
// current bytes, or the handler declined. The owner is used unchecked here, so the caller has to
// test it first.
bool CRemoteCtrlMng::ReadSpecialText(PRM_ITEM& item, QString* text)
{
    if (!hasSpecialText(item.kind))
        return false;
    // Only a parameter has current bytes.
    QByteArray bytes;
    return m_pOwner->currentBytes(item.midiFormat, item.address, &bytes) && SpecialText(item, text, bytes);
}

// On entry item.value is a step to add in mode 0 and the new value itself in mode 1; mode 2
// ignores it and restores the initial value. On success the item and text hold what was read back.
// The address left in m_pTouchedAddress is what receiveMessage returns. The text must not be null,
// since SpecialStep's handlers write through it.
bool CRemoteCtrlMng::WriteSurfaceParam(PRM_ITEM& item, QString* text, bool fullText, int mode)
{
    RemoteParamInfo info;
    if (!m_pOwner || item.address.isEmpty() || !m_pOwner->paramInfo(item.midiFormat, item.address, &info))
        return false;
    // A handler that returns true has dealt with the request completely. Going on would treat the
    // result it left in item.value as a step and apply it again.
    if (SpecialStep(item, text, mode)) {
        m_pTouchedAddress = item.address;
        emit openGuiWindow(-1, -1, -1);
        return true;
    }
    int value = 0;
    if (mode == 0) {
        // The value only: its text is not shown.
        PRM_ITEM current = item;
        // The read goes into a copy because it overwrites the value, and item.value still holds
        // the step that is added next.
        if (!ReadParamText(current, nullptr, false, 1))
            return false;
        value = current.value + item.value;
        int lo = 0;
        int hi = 0;
        // With a range of 0 to 127, a current value of 125 and a step of +10 end at 127. If the
        // range can't be read, the sum goes on unclamped.
        if (GetParamRange(current, &lo, &hi))
            value = std::min(std::max(value, lo), hi);
    } else if (mode == 1) {
        value = item.value;
    } else if (mode == 2) {
        PRM_ITEM initial = item;
        if (!ReadParamText(initial, nullptr, true, 2))
            return false;
        value = initial.value;
    } else {
        return false;
    }
    item.value = value;
    QByteArray bytes = valueBytes(info.size, unsigned(value));
    m_pOwner->toDeviceValue(item.midiFormat, item.address, &bytes);
    QByteArray present;
    // An address without current bytes is refused here, before anything is written.
    if (!m_pOwner->currentBytes(item.midiFormat, item.address, &present))
        return false;
    if (m_pOwner->writeParam(item.midiFormat, item.address, bytes))
        m_pTouchedAddress = item.address;
    // The document counts as modified by every write from the surface, also one that stored the
    // value it already had.
    emit openGuiWindow(-1, -1, -1);
    // The item is read again so that the cells show what the owner now holds and not merely what
    // was asked for.
    return ReadParamText(item, text, fullText, 1);
}

// The bytes are the parameter's current ones in device form; a handler that needs the editor value
// converts them itself. A false result sends ReadParamText on to the ordinary shown value.
bool CRemoteCtrlMng::SpecialText(PRM_ITEM& item, QString* text, const QByteArray& bytes)
{
    switch (item.kind) {
    case kCategory:
        return categoryText(item, text, bytes, true);
    case kMatchValue:
        return matchParamValue(item, text, bytes);
    case kVoiceName:
        return voiceNameText(item, text, bytes);
    case kBankName:
        return bankNameText(item, text, bytes);
    case kPartDisplayable:
        return checkPartDisplayable(item);
    case kInsertSwitch:
        if (item.subIndex >= kParts)
            return false;
        // The switch state is asked of the owner by part number; the parameter's own bytes play no
        // part in it.
        item.value = m_pOwner->insertPartSw(item.subIndex);
        *text = QString::number(item.value);
        item.valid = true;
        return true;
    default:
        return false;
    }
}

// True claims the request and ends WriteSurfaceParam there, even if the handler wrote nothing;
// false lets the ordinary write go ahead. In mode 0 item.value is the step.
bool CRemoteCtrlMng::SpecialStep(PRM_ITEM& item, QString* text, int mode)
{
    switch (item.kind) {
    case kCategory:
        return categoryStep(item, text, mode, item.value);
    case kMatchValue:
    case kInsertSwitch:
        return stepInsertPartSw(item, text, mode);
    case kVoiceName:
        return voiceStep(item, text, mode, item.value, false);
    case kBankName:
        return voiceStep(item, text, mode, item.value, true);
    case kPartDisplayable:
        return checkPartDisplayable(item);
    default:
        return false;
    }
}

// The first row whose inclusive range holds the value supplies the name, and the style text for
// that value is appended. When no row fits, the item is left as it was and false is returned, so
// the plain value is shown instead.
bool CRemoteCtrlMng::categoryText(PRM_ITEM& item, QString* text, const QByteArray& bytes, bool full)
{
    // The sub-index names one of the ten category tables; anything else is an ordinary value.
    if (item.subIndex >= kCategoryTables)
        return false;
    const auto& table = m_def.paramSelectList[item.subIndex];
    // The row limits are compared in editor values, while the bytes arrive in device form.
    QByteArray editor = bytes;
    m_pOwner->toEditorValue(item.midiFormat, item.address, &editor);
    const int v = bytesValue(editor);
    for (const PARAM_SELECT_CATEGORY_DATA& row : table) {
        if (row.minValue <= v && v <= row.maxValue) {
            *text = QString::fromLatin1(full ? row.name : row.shortName) + m_pOwner->styleText(row.styleTable, v);
            item.value = v;
            item.valid = true;
            return true;
        }
    }
    return false;
}

// Steps within a category value by value and jumps over the gaps between categories, so that
// values no row covers are not reached. Mode 1 is declined, which leaves a directly given value to
// the ordinary write.
bool CRemoteCtrlMng::categoryStep(PRM_ITEM& item, QString* text, int mode, int delta)
{
    if (item.subIndex >= kCategoryTables || mode == 1)
        return false;
    const auto& table = m_def.paramSelectList[item.subIndex];
    if (table.empty())
        return false;
    QByteArray bytes;
    if (!m_pOwner->currentBytes(item.midiFormat, item.address, &bytes))
        return false;
    QByteArray editor = bytes;
    m_pOwner->toEditorValue(item.midiFormat, item.address, &editor);
    const int v = bytesValue(editor);
    int w = 0;
    if (mode == 2) {
        // A reset goes to the start of the first category, not to the parameter's initial value.
        w = table.front().minValue;
    } else if (mode == 0) {
        int i = -1;
        for (int k = 0; k < int(table.size()) && i < 0; ++k) {
            if (table[k].minValue <= v && v <= table[k].maxValue)
                i = k;
        }
        // A value outside every row has no neighbouring category to move to, so the ordinary
        // clamped step takes over.
        if (i < 0)
            return false;
        w = v + delta;
        // One step crosses at most one category edge, whatever its size. With rows 0..9 and
        // 20..29, a step of +5 from 8 gives 13 and lands on 20, and -10 from 21 gives 11 and lands
        // on 9. Beyond the first or last row the value stops at that row's limit.
        if (w < table[i].minValue)
            w = i > 0 ? table[i - 1].maxValue : table[i].minValue;
        else if (w > table[i].maxValue)
            w = i + 1 < int(table.size()) ? table[i + 1].minValue : table[i].maxValue;
    } else {
        return false;
    }
    RemoteParamInfo info;
    if (!m_pOwner->paramInfo(item.midiFormat, item.address, &info))
        return false;
    QByteArray device = valueBytes(info.size, unsigned(w));
    m_pOwner->toDeviceValue(item.midiFormat, item.address, &device);
    m_pOwner->writeParam(item.midiFormat, item.address, device);
    item.value = w;
    item.valid = true;
    QByteArray written;
    // The text is made from the stored bytes, as in a plain read. If they can't be read or fit no
    // row, the item keeps the value computed above.
    if (m_pOwner->currentBytes(item.midiFormat, item.address, &written))
        categoryText(item, text, written, true);
    return true;
}

// In mode 0 only the sign of the step counts: zero or more switches on, less switches off. Mode 1
// flips the state held by the owner and ignores the value in the item, and mode 2 switches off.
bool CRemoteCtrlMng::stepInsertPartSw(PRM_ITEM& item, QString* text, int mode)
{
    // One switch per part: the sub-index must name one of the 16 parts.
    const int part = item.subIndex;
    if (part >= kParts)
        return false;
    const bool on = m_pOwner->insertPartSw(part) != 0;
    if (mode == 0)
        m_pOwner->setInsertPartSw(part, item.value >= 0);
    else if (mode == 1)
        m_pOwner->setInsertPartSw(part, !on);
    else if (mode == 2)
        m_pOwner->setInsertPartSw(part, false);
    // Read back from the owner, so the item shows the state that really holds after the call.
    item.value = m_pOwner->insertPartSw(part);
    *text = QString::number(item.value);
    item.valid = true;
    return true;
}

// Turns up to four neighbouring values into a yes or no: the item's own bytes and those at offsets
// 1 to 3, each of the same size, are compared with the sub-index. With sub-index 5 and the values
// 2, 5, 0, 0 the result is 1. The comparison uses the bytes as they are, without conversion to
// editor values.
bool CRemoteCtrlMng::matchParamValue(PRM_ITEM& item, QString* text, const QByteArray& bytes)
{
    const int size = int(bytes.size());
    std::vector<int> values = {bytesValue(bytes)};
    for (int k = 1; k <= 3; ++k) {
        QByteArray next;
        if (!m_pOwner->bytesAt(item.midiFormat, item.address, k, size, &next))
            return true;
        values.push_back(bytesValue(next));
    }
    item.value = 0;
    for (int v : values) {
        if (v == item.subIndex) {
            item.value = 1;
            break;
        }
    }
    *text = QString::number(item.value);
    item.valid = true;
    return true;
}

// Asks a second parameter of the same part whether the item can be shown. If that one's dispStyle
// is -1 the item is marked not valid, and true stops the caller: a read ends in the invalid text,
// and a write is dropped. Otherwise false lets the item be handled as an ordinary value.
bool CRemoteCtrlMng::checkPartDisplayable(PRM_ITEM& item)
{
    if (item.address.size() < 2)
        return false;
    // The second address byte is the part, so an item at 37 05 10 is judged by the parameter at 37
    // 05 27.
    const QByteArray partParam = QByteArray::fromHex("37") + item.address.mid(1, 1) + QByteArray::fromHex("27");
    RemoteParamInfo info;
    if (m_pOwner->paramInfo(item.midiFormat, partParam, &info) && info.dispStyle == -1) {
        item.valid = false;
        return true;
    }
    return false;
}

// The item's address is that of the bank MSB; the LSB and the program follow at offsets 1 and 2.
// All three are needed to find the name, and the item's value becomes the program's position in
// the bank.
bool CRemoteCtrlMng::voiceNameText(PRM_ITEM& item, QString* text, const QByteArray& bytes)
{
    if (!m_pVoiceBanks || bytes.isEmpty())
        return false;
    QByteArray lsb;
    QByteArray program;
    if (!m_pOwner->bytesAt(item.midiFormat, item.address, 1, 1, &lsb)
        || !m_pOwner->bytesAt(item.midiFormat, item.address, 2, 1, &program))
        return true;
    const int bank = m_pVoiceBanks->bankPosition(std::uint8_t(bytes[0]), std::uint8_t(lsb[0]));
    const int p = std::uint8_t(program[0]);
    if (bank < 0 || p >= m_pVoiceBanks->voiceCount(bank)) {
        text->clear();
        item.value = 0;
        item.valid = false;
        return false;
    }
    *text = m_pVoiceBanks->voiceName(bank, p);
    item.value = p;
    item.valid = true;
    return true;
}

// The item's value becomes the bank's position in the voice list, not its MSB or LSB. A bank
// missing from the list returns false, so the ordinary value is shown.
bool CRemoteCtrlMng::bankNameText(PRM_ITEM& item, QString* text, const QByteArray& bytes)
{
    if (!m_pVoiceBanks || bytes.isEmpty())
        return false;
    QByteArray lsb;
    if (!m_pOwner->bytesAt(item.midiFormat, item.address, 1, 1, &lsb))
        return true;
    const int bank = m_pVoiceBanks->bankPosition(std::uint8_t(bytes[0]), std::uint8_t(lsb[0]));
    if (bank < 0)
        return false;
    *text = m_pVoiceBanks->bankName(bank);
    item.value = bank;
    item.valid = true;
    return true;
}

// The result tells only whether an address exists at that offset; it is 1 even when writeParam did
// not accept the data. Copy rules run only after an accepted write. The item itself is not
// changed.
int CRemoteCtrlMng::WriteRelativeParam(PRM_ITEM& item, int offset, const QByteArray& data, bool copyRules)
{
    if (!m_pOwner)
        return 0;
    QByteArray address;
    if (!m_pOwner->addressAt(item.midiFormat, item.address, offset, &address))
        return 0;
    if (m_pOwner->writeParam(item.midiFormat, address, data) && copyRules)
        m_pOwner->applyCopyParam(item.midiFormat, address, data);
    return 1;
}

// Reads the bank MSB, LSB and program at offsets 0 to 2, moves by voice or by whole bank, and
// writes all three back. Once a bank list exists the result is true even when nothing can be done.
// Otherwise WriteSurfaceParam would add the step to the raw MSB byte at the item's address.
bool CRemoteCtrlMng::voiceStep(PRM_ITEM& item, QString* text, int mode, int delta, bool wholeBank)
{
    if (!m_pVoiceBanks)
        return false;
    QByteArray msb;
    QByteArray lsb;
    QByteArray program;
    if (!m_pOwner->bytesAt(item.midiFormat, item.address, 0, 1, &msb) || !m_pOwner->bytesAt(item.midiFormat, item.address, 1, 1, &lsb)
        || !m_pOwner->bytesAt(item.midiFormat, item.address, 2, 1, &program))
        return true;
    int bank = m_pVoiceBanks->bankPosition(std::uint8_t(msb[0]), std::uint8_t(lsb[0]));
    int p = std::uint8_t(program[0]);
    // A whole-bank step doesn't need a valid program, because it always goes to the first voice of
    // the bank.
    if (bank < 0 || (!wholeBank && p >= m_pVoiceBanks->voiceCount(bank)))
        return true;
    bool write = true;
    if (wholeBank) {
        int next = bank;
        if (mode == 0)
            next = std::clamp(bank + delta, 0, m_pVoiceBanks->bankCount() - 1);
        else if (mode == 2)
            next = 0;
        // Turning on at either end of the bank list leaves the bank unchanged and writes nothing,
        // so the chosen program survives. The other modes write even when the bank stays the same.
        write = next != bank || mode != 0;
        bank = next;
        p = 0;
    } else if (mode == 0) {
        // Past either end of the list the voice stays, and nothing is written.
        const int q = p + delta;
        // Crossing an edge lands on the nearest voice of the next bank and drops the rest of the
        // step. In a bank of 128 voices, program 126 with +10 gives 136 and moves to voice 0 of
        // the following bank; program 3 with -10 moves to the last voice of the one before.
        if (q < 0) {
            write = bank > 0;
            if (write) {
                --bank;
                p = m_pVoiceBanks->voiceCount(bank) - 1;
            }
        } else if (q >= m_pVoiceBanks->voiceCount(bank)) {
            write = bank + 1 < m_pVoiceBanks->bankCount();
            if (write) {
                ++bank;
                p = 0;
            }
        } else {
            p = q;
        }
    } else if (mode == 2) {
        // A voice reset stays in the current bank and takes its first voice.
        p = 0;
    }
    int newMsb = 0;
    int newLsb = 0;
    // Stepping down into a bank with no voices gives p = -1, which is stopped here before anything
    // is written.
    if (!m_pVoiceBanks->bankSelect(bank, &newMsb, &newLsb) || p < 0)
        return true;
    item.value = wholeBank ? bank : p;
    item.valid = true;
    *text = wholeBank ? m_pVoiceBanks->bankName(bank) : m_pVoiceBanks->voiceName(bank, p);
    if (!write)
        return true;
    WriteRelativeParam(item, 0, QByteArray(1, char(newMsb)), false);
    WriteRelativeParam(item, 1, QByteArray(1, char(newLsb)), false);
    // The program goes last and alone applies the copy rules, so both bank bytes have already been
    // written when those rules run.
    WriteRelativeParam(item, 2, QByteArray(1, char(p)), true);
    // Three changes for the observers: the bank select pair and the program next to it.
    for (int k = 0; k < 3 && item.address.size() >= 3; ++k) {
        QByteArray a = item.address;
        a[2] = char(std::uint8_t(a[2]) + k);
        m_pOwner->addChange(a);
    }
    return true;
}

// Common last step of the entry functions. An item that is not valid gets the invalid text across
// its whole width, so no old text remains in its cells. Clearing m_bFaderPopup tells the next knob
// action that no full redraw is needed first.
void CRemoteCtrlMng::showCells(PRM_ITEM& item, QString text, int cell, int cells, int dispStyle, int bitMask)
{
    if (item.valid) {
        styleValue(bitMask, dispStyle, &item.value, &text);
        PlaceText(cell, 1, text.toLatin1(), cells);
    } else {
        sendCellText(cell, 1, invalidText(cellsWidth(cells)));
    }
    armDisplayTimer();
    m_bFaderPopup = false;
}

// Expects the step in item.value. An entry without a bit mask takes it as a mode 0 change. With a
// mask only the sign matters: with mask 0x04 and a current value of 0x03, turning up writes 0x07,
// and turning down leaves 0x03.
bool CRemoteCtrlMng::ChangeEntry(PRM_ITEM& item, int cell, int cells, int dispStyle, int bitMask)
{
    QString text;
    if (const BIT_MASK* mask = bitMaskRow(bitMask)) {
        // Kept aside because the read below replaces item.value with the current value.
        const int delta = item.value;
        if (!ReadParamText(item, &text, true, 1))
            return false;
        auto v = std::uint32_t(item.value);
        if (delta >= 0 && !(v & mask->mask))
            v |= mask->mask;
        else if (delta < 0 && (v & mask->mask))
            v &= ~mask->mask;
        item.value = int(v);
        if (!WriteSurfaceParam(item, &text, true, 1))
            return false;
    } else if (!WriteSurfaceParam(item, &text, true, 0)) {
        return false;
    }
    showCells(item, text, cell, cells, dispStyle, bitMask);
    return true;
}

// A failed read is not an error here: the cells then show the invalid text, and the result is
// still true.
bool CRemoteCtrlMng::RefreshEntry(PRM_ITEM& item, int cell, int cells, int dispStyle, int bitMask)
{
    QString text;
    if (!ReadParamText(item, &text, true, 1))
        item.valid = false;
    showCells(item, text, cell, cells, dispStyle, bitMask);
    return true;
}

// Without a bit mask the whole value returns to its initial state. With one, only the masked bits
// do and the others keep their present state: mask 0x02, initial 0x02 and present 0x05 give 0x07.
// A mask number without a row writes the present value back.
bool CRemoteCtrlMng::ResetEntry(PRM_ITEM& item, int cell, int cells, int dispStyle, int bitMask)
{
    QString text;
    bool ok = false;
    if (bitMask == -1) {
        ok = WriteSurfaceParam(item, &text, true, 2);
    } else if (const BIT_MASK* mask = bitMaskRow(bitMask)) {
        // Two separate items are needed, since each read replaces the value: one holds the initial
        // bits and the other the present ones.
        PRM_ITEM initial = item;
        if (!ReadParamText(initial, &text, true, 2) || !ReadParamText(item, &text, true, 1))
            return false;
        auto v = std::uint32_t(item.value);
        v = (std::uint32_t(initial.value) & mask->mask) ? v | mask->mask : v & ~mask->mask;
        item.value = int(v);
        ok = WriteSurfaceParam(item, &text, true, 1);
    } else {
        ok = ReadParamText(item, &text, true, 1) && WriteSurfaceParam(item, &text, true, 1);
    }
    if (!ok)
        return false;
    showCells(item, text, cell, cells, dispStyle, bitMask);
    return true;
}

// With a mask, the masked bits are cleared if one of them is set, and otherwise all are set.
// Without one, any nonzero value becomes 0 and 0 becomes 1, so 64 goes to 0 and then to 1. The
// text is cut to one cell.
bool CRemoteCtrlMng::ToggleEntry(PRM_ITEM& item, int cell, int cells, int dispStyle, int bitMask)
{
    QString text;
    if (!ReadParamText(item, &text, false, 1))
        return false;
    if (const BIT_MASK* mask = bitMaskRow(bitMask)) {
        auto v = std::uint32_t(item.value);
        item.value = int((v & mask->mask) ? v & ~mask->mask : v | mask->mask);
    } else {
        item.value = item.value == 0 ? 1 : 0;
    }
    if (!WriteSurfaceParam(item, &text, false, 1))
        return false;
    showCells(item, text, cell, cells, dispStyle, bitMask);
    return true;
}

// Null means that the window has no display-mode form; entryOfKnob then tries its parameter form.
// The window index is not checked, so the caller must have done that.
std::vector<VARIA_STR_INFO>* CRemoteCtrlMng::shownEntries(int window)
{
    const auto& form = m_def.windowList[window].pDispModeForm;
    if (!form)
        return nullptr;
    return m_nDispMode == 0 ? &form->valueMode.variables : &form->nameMode.variables;
}

// The first fitting entry wins, and in a display-mode form it must also belong to the current
// bank. The pointer leads into m_def and holds only as long as those lists are unchanged.
const ITEM_STR_INFO* CRemoteCtrlMng::entryOfKnob(int window, int knob, bool needsToggle)
{
    const auto fits = [&](const ITEM_STR_INFO& e) { return e.knob == knob && (!needsToggle || e.pushToggle); };
    if (auto* entries = shownEntries(window)) {
        for (const VARIA_STR_INFO& v : *entries) {
            if (entryInBank(v.bank) && fits(v))
                return &v;
        }
    } else if (const auto& form = m_def.windowList[window].pParamForm) {
        for (const PARAM_STR_INFO& row : form->params) {
            if (fits(row))
                return &row;
        }
    }
    return nullptr;
}

// Asks for a press state of exactly 127 and a complete key list, which is stricter than keyHeld.
bool CRemoteCtrlMng::modifierHeld() const
{
    return int(m_def.keyList.size()) == kKeyCount && m_def.keyList[kModifier].pressState == 127;
}

// Finds the entry in two stages: the encoder id gives a position in knobCombList, and that
// position is the knob number the entries refer to. Reordering that list would therefore attach
// knobs to other entries.
void CRemoteCtrlMng::TurnKnob(int encoder, bool up, int steps)
{
    const int w = WindowOfRoute(m_cCurrentTreeRoute);
    if (w < 0 || w >= int(m_def.windowList.size()))
        return;
    // ChangeEntry rewrites only its own entry's cells, so the rest of a fader popup has to be
    // replaced by a full redraw first.
    if (m_bFaderPopup)
        Redisplay();
    // With the modifier held each step counts ten times: 4 steps down become -40.
    const int delta = (up ? steps : -steps) * (modifierHeld() ? 10 : 1);
    const auto knob = std::find_if(m_def.knobCombList.begin(), m_def.knobCombList.end(),
                                   [&](const KNOB_COMB_INFO& k) { return k.encoder == encoder; });
    if (knob == m_def.knobCombList.end())
        return;
    if (const ITEM_STR_INFO* entry = entryOfKnob(w, int(knob - m_def.knobCombList.begin()), false)) {
        PRM_ITEM item = itemOf(*entry, delta);
        ChangeEntry(item, entry->cell, entry->cells, entry->dispStyle, entry->bitMask);
    }
}

void CRemoteCtrlMng::PushKnob(int key)
{
    const auto knob = std::find_if(m_def.knobCombList.begin(), m_def.knobCombList.end(),
                                   [&](const KNOB_COMB_INFO& k) { return k.key == key; });
    const int w = WindowOfRoute(m_cCurrentTreeRoute);
    if (knob == m_def.knobCombList.end() || w < 0 || w >= int(m_def.windowList.size()))
        return;
    if (m_bFaderPopup)
        Redisplay();
    // With key 44 held a push resets the knob's entry; otherwise it toggles an entry that allows it.
    const bool reset = modifierHeld();
    const ITEM_STR_INFO* entry = entryOfKnob(w, int(knob - m_def.knobCombList.begin()), !reset);
    if (!entry)
        return;
    PRM_ITEM item = itemOf(*entry, 0);
    if (reset)
        ResetEntry(item, entry->cell, entry->cells, entry->dispStyle, entry->bitMask);
    else
        ToggleEntry(item, entry->cell, entry->cells, entry->dispStyle, entry->bitMask);
}

// Redraws what the current window shows of a parameter that changed. False means the address has
// fewer than three bytes, the route gives no window, or the window has no form that can be
// matched. True can also mean that nothing shown was affected.
bool CRemoteCtrlMng::ParamChangedInWindow(const QByteArray& a)
{
    const int w = WindowOfRoute(m_cCurrentTreeRoute);
    if (w < 0 || w >= int(m_def.windowList.size()) || a.size() < 3)
        return false;
    if (m_bFaderPopup)
        Redisplay();
    const WINDOW_INFO& window = m_def.windowList[w];
    // A missing byte reads as 0, so addresses of different lengths can be compared without running
    // past the end.
    const auto b = [](const QByteArray& x, int i) { return i < x.size() ? std::uint8_t(x[i]) : 0; };
    if (window.type == 1) {
        if (!window.pParamForm)
            return false;
        for (const PARAM_STR_INFO& row : window.pParamForm->params) {
            // A part's voice selection (bank MSB, LSB, program at 37 pp 00..02) shows in its row 00.
            const bool voiceRow = b(row.address, 0) == b(a, 0) && b(row.address, 1) == b(a, 1) && b(a, 0) == 0x37
                                  && b(a, 2) <= 2 && b(row.address, 2) == 0;
            if (row.address != a && !voiceRow)
                continue;
            // A bit-masked row leaves the redraw to RefreshValueLine and ends the loop, so the
            // rows after it are not refreshed one by one.
            if (row.bitMask >= 0) {
                RefreshValueLine();
                return true;
            }
            PRM_ITEM item = itemOf(row, 0);
            RefreshEntry(item, row.cell, row.cells, row.dispStyle, row.bitMask);
        }
        return true;
    }
    if (window.type == 0) {
        if (!window.pDispModeForm)
            return false;
        const int base = m_nCurrentBank * kStripCount;
        // The second address byte is the part. In bank 1 only parts 8 to 15 are on display; a
        // change to another part needs no drawing and counts as handled.
        if (b(a, 1) < base || b(a, 1) >= base + kStripCount)
            return true;
        for (const VARIA_STR_INFO& v : *shownEntries(w)) {
            // The third byte is not compared, so a change anywhere in a part redraws all of its
            // shown entries with the same first byte.
            if (entryInBank(v.bank) && b(v.address, 0) == b(a, 0) && b(v.address, 1) == b(a, 1)) {
                PRM_ITEM item = itemOf(v, 0);
                RefreshEntry(item, v.cell, v.cells, v.dispStyle, v.bitMask);
            }
        }
        return true;
    }
    return false;
}

// The master is tested first, because its index is one past the last bank's strips: with a
// bankGroup of 1, index 8 is the master and not the first strip of the second bank. Otherwise 0 to
// 7 use the first bank's address and 8 to 15 the second's, so index 10 takes addrBank1 of entry 2.
// Other indexes are ignored.
void CRemoteCtrlMng::WriteFader(int index, int position)
{
    PRM_ITEM item;
    if (index == m_def.bankGroup * kStripCount) {
        item.midiFormat = m_def.masterMidiFormat;
        item.address = m_def.masterFaderAddr;
    } else if (index >= 0 && index < kStripCount && index < int(m_def.faderAddrList.size())) {
        item.midiFormat = m_def.faderMidiFormat;
        item.address = m_def.faderAddrList[index].addrBank0;
    } else if (index >= kStripCount && index < 2 * kStripCount && index - kStripCount < int(m_def.faderAddrList.size())) {
        item.midiFormat = m_def.faderMidiFormat;
        item.address = m_def.faderAddrList[index - kStripCount].addrBank1;
    } else {
        return;
    }
    item.value = faderValue(position);
    QString text;
    WriteSurfaceParam(item, &text, false, 1);
}
