// What the manager sends to the control surface: LEDs, motor faders, message strings and the
// two display lines.
#include "comm/CRemoteCtrlMng.h"

#include "RemoteCtrlKeys.h"
#include "RemoteCtrlText.h"
#include "model/DeviceIdentity.h"
#include "transport/TMIDIProxyInOut.h"

using namespace remotectrl;

namespace {
// Display messages: F0, maker, 0x10, the surface model (2 bytes), 0x60, address, text, F7.
constexpr int kHeaderSize = 7;

// Display text must stay inside the system-exclusive message: anything that is not a printable
// 7-bit character shows as '?'.
char displayable(char c)
{
    // The comparison is done unsigned; where char is signed, bytes from 0x80 up would otherwise be
    // negative.
    const auto u = std::uint8_t(c);
    return u >= 0x20 && u < 0x7F ? c : '?';
}
} // namespace

void CRemoteCtrlMng::SendMessage(const std::uint8_t* data, int len)
{
    // In silent mode only the transmission is dropped; callers such as SetKeyLed still update
    // their stored state.
    if (!m_pOwner || len <= 0 || m_silent)
        return;
    if (TMIDIProxyInOut* port = m_pOwner->outPort(1))
        port->outputData(len, data);
}

void CRemoteCtrlMng::SendShortMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    // Data bytes are cut to 7 bits because a set top bit would make them status bytes in MIDI. The
    // status byte is passed unchanged.
    const std::uint8_t m[3] = {status, std::uint8_t(data1 & 0x7F), std::uint8_t(data2 & 0x7F)};
    SendMessage(m, 3);
}

// Takes an index into keyList, not the key id that goes over the wire. The value is remembered
// after sending, so RestoreKeyLeds can repeat it and page decisions can read it.
void CRemoteCtrlMng::SetKeyLed(int key, std::uint8_t value)
{
    if (key < 0 || key >= int(m_def.keyList.size()))
        return;
    SendShortMessage(0x90, m_def.keyList[key].keyId, value);
    m_def.keyList[key].ledValue = value;
}

void CRemoteCtrlMng::RestoreKeyLeds()
{
    for (int k = 0; k < int(m_def.keyList.size()); ++k) {
        // Keys from kFirstOff to kLastOff, both included, are left out of the restore.
        if (k < keys::kFirstOff || k > keys::kLastOff)
            SetKeyLed(k, m_def.keyList[k].ledValue);
    }
}

void CRemoteCtrlMng::SendSurfaceMessage(const SURFACE_MSG& message)
{
    const QByteArray& bytes = message.bytes;
    if (bytes.isEmpty())
        return;
    // Three-byte messages take the short path, which masks their data bytes; other lengths go out
    // unchanged.
    if (bytes.size() == 3) {
        const auto status = std::uint8_t(bytes[0]);
        SendShortMessage(status, std::uint8_t(bytes[1]), std::uint8_t(bytes[2]));
        // A configured 0x90 message can switch an LED behind SetKeyLed's back, so its value is
        // copied to the first key with that id to keep the stored state in step.
        if (status == 0x90) {
            for (KEY_INFO& k : m_def.keyList) {
                if (k.keyId == std::uint8_t(bytes[1] & 0x7F)) {
                    k.ledValue = std::uint8_t(bytes[2] & 0x7F);
                    break;
                }
            }
        }
        return;
    }
    SendMessage(reinterpret_cast<const std::uint8_t*>(bytes.constData()), int(bytes.size()));
}

void CRemoteCtrlMng::SendMessageList(const std::vector<SURFACE_MSG>& list)
{
    for (const SURFACE_MSG& m : list)
        SendSurfaceMessage(m);
}

void CRemoteCtrlMng::sendFader(int strip, int position)
{
    // Scales 0..1023 to the 14-bit range 0..16383, with 511 added for rounding. Position 512 gives
    // 8200, sent as low byte 8 and high byte 64; 1023 gives 16383, sent as 127 and 127.
    const int v = (position * 16383 + 511) / 1023;
    SendShortMessage(std::uint8_t(0xE0 + strip), std::uint8_t(v & 0x7F), std::uint8_t(v >> 7));
}

void CRemoteCtrlMng::PushAllFaders()
{
    const int base = m_nCurrentBank * kStripCount;
    for (int s = 0; s < kStripCount; ++s) {
        // The last bank may have fewer parts than strips, and a part flagged as moved is not sent
        // a position.
        if (base + s < partCount() && !m_partList[base + s].moved)
            sendFader(s, m_partList[base + s].faderPos);
    }
    sendFader(kStripCount, m_nMasterFader);
}

// Parts outside the current bank are ignored, as their strips show other parts. The index just
// after the strips of the bank group stands for the master, which uses the channel after the last
// strip.
void CRemoteCtrlMng::PushFader(int index)
{
    const int base = m_nCurrentBank * kStripCount;
    if (index >= base && index < base + kStripCount && index < partCount())
        sendFader(index - base, m_partList[index].faderPos);
    else if (index == m_def.bankGroup * kStripCount)
        sendFader(kStripCount, m_nMasterFader);
}

// PlaceText only ever enlarges these lengths, so a page change has to reset them or old wide texts
// would keep widening new ones.
void CRemoteCtrlMng::clearRunLengths()
{
    for (LCD_ADDR_LIST& cell : m_def.lcdAddrList) {
        cell.upperLen = 0;
        cell.lowerLen = 0;
    }
}

// Turns a cell into a column relative to the first cell, moved left if a text of the given width
// would pass the end of the last cell. With eight cells 7 addresses apart the limit is 49 + 6 =
// 55, so 12 characters at cell 7 start at column 43 instead of 49. Width 0 asks for the cell's own
// column there.
int CRemoteCtrlMng::cellColumn(int cell, int line, int width) const
{
    const int n = int(m_def.lcdAddrList.size());
    if (cell < 0 || cell >= n)
        return 0;
    const auto addr = [&](int k) { return line == 0 ? m_def.lcdAddrList[k].upperAddr : m_def.lcdAddrList[k].lowerAddr; };
    int column = addr(cell) - addr(0);
    const int last = addr(n - 1) - addr(0) + 6;
    if (column + width > last)
        column = last - width;
    return std::clamp(column, 0, kLineLength - 1);
}

void CRemoteCtrlMng::sendLine(int line, const QByteArray& text)
{
    if (m_def.lcdAddrList.empty())
        return;
    auto& copy = m_cLcdText[line];
    // Short text is padded with blanks over the full line, so nothing of the previous content
    // remains. The message is built from this copy, which keeps m_cLcdText equal to what was
    // composed.
    for (int i = 0; i < kLineLength; ++i)
        copy[i] = displayable(i < text.size() ? text[i] : ' ');
    std::uint8_t m[kHeaderSize + kLineLength + 1];
    m[0] = 0xF0;
    m[1] = kMakerId;
    m[2] = 0x10;
    m[3] = kSurfaceModelId[0];
    m[4] = kSurfaceModelId[1];
    m[5] = 0x60;
    m[6] = line == 0 ? m_def.lcdAddrList[0].upperAddr : m_def.lcdAddrList[0].lowerAddr;
    for (int i = 0; i < kLineLength; ++i)
        m[kHeaderSize + i] = std::uint8_t(copy[i]);
    m[kHeaderSize + kLineLength] = 0xF7;
    SendMessage(m, int(sizeof m));
}

// Updates only the columns the text covers, in the stored line as well as on the surface. Callers
// pad the text themselves when older characters must disappear.
void CRemoteCtrlMng::sendCellText(int cell, int line, const QByteArray& text)
{
    if (cell < 0 || cell >= int(m_def.lcdAddrList.size()))
        return;
    const QByteArray t = text.left(kLineLength);
    const int column = cellColumn(cell, line, 0);
    auto& copy = m_cLcdText[line];
    for (int i = 0; i < t.size() && column + i < kLineLength; ++i)
        copy[column + i] = displayable(t[i]);
    const std::uint8_t address = line == 0 ? m_def.lcdAddrList[cell].upperAddr : m_def.lcdAddrList[cell].lowerAddr;
    std::vector<std::uint8_t> m = {0xF0, kMakerId, 0x10, kSurfaceModelId[0], kSurfaceModelId[1], 0x60};
    if (cell == 0) {
        m.push_back(address);
    } else {
        // The space before a cell other than the first separates it from its left neighbour.
        m.push_back(std::uint8_t(address - 1));
        m.push_back(0x20);
    }
    for (char c : t)
        m.push_back(std::uint8_t(displayable(c)));
    m.push_back(0xF7);
    SendMessage(m.data(), int(m.size()));
}

// Writes a text that may need more cells than it was given. The widest run used at a cell is
// remembered, so a later shorter text also blanks the remainder of a longer one. Texts that do not
// fit to the right are aligned to the end of the line.
void CRemoteCtrlMng::PlaceText(int cell, int line, const QByteArray& text, int cells)
{
    const int count = int(m_def.lcdAddrList.size());
    if (cell < 0 || cell >= count || line < 0 || line > 1)
        return;
    const QByteArray t = text.left(kLineLength);
    const int len = int(t.size());
    // The first cell holds 6 characters and each further cell adds kCellWidth: 6 + kCellWidth
    // characters need 2 cells, one more needs 3. Empty text still counts as one cell, and more
    // than 48 characters give 0, meaning the whole line.
    const int k = len > 48 ? 0 : len <= 6 ? 1 : (len - 6 + kCellWidth - 1) / kCellWidth + 1;
    const int e = len > 48 ? kLineLength : cellsWidth(k);
    int& run = line == 0 ? m_def.lcdAddrList[cell].upperLen : m_def.lcdAddrList[cell].lowerLen;
    if (e > cellsWidth(cells))
        run = std::max(run, k);
    int start = cellColumn(cell, line, 0);
    const int end = cellColumn(cell, line, len);
    bool right = false;
    // cellColumn moved the text left of its own cell, which is the sign that it does not fit
    // there.
    if (end < start) {
        run = std::max(run, k);
        right = true;
    }
    // Read after the run was updated, because for the last cell both are the same field. A run
    // recorded in the last cell forces right alignment for every cell of that line.
    const int lastRun = line == 0 ? m_def.lcdAddrList[count - 1].upperLen : m_def.lcdAddrList[count - 1].lowerLen;
    if ((cell != count - 1 && cell + run - 1 >= count) || lastRun != 0)
        right = true;
    const int r = run;
    const int width = cellsWidth(r != 0 ? r : cells);
    const int usedCells = r != 0 ? r : k;
    // Reached with 0 when the text is over 48 characters and no run is recorded for the cell;
    // nothing is drawn then.
    if (usedCells == 0)
        return;
    if (right) {
        // With 8 cells and 3 in use the text block starts at cell 5.
        cell = std::max(0, count - usedCells);
        start = cellColumn(cell, line, 0);
    }
    // The text is laid into a blank line at its final column and the cell range is cut out of it,
    // so the unused part of the range is sent as blanks.
    QByteArray blank(kLineLength, ' ');
    for (int i = 0; i < len && end + i < kLineLength; ++i)
        blank[end + i] = t[i];
    sendCellText(cell, line, blank.mid(start, width));
}

QByteArray CRemoteCtrlMng::invalidText(int width) const
{
    if (width <= 0)
        return {};
    // The filler is either a string, padded or cut to the width, or one character repeated across
    // it.
    if (m_def.invalidType)
        return (m_def.invalidStr + QByteArray(width, ' ')).left(width);
    return QByteArray(width, m_def.invalidChar);
}

QByteArray CRemoteCtrlMng::fillCells(const QByteArray& text, int width) const
{
    // Cuts or pads to exactly the width: "Abc" at width 7 becomes "Abc" and four blanks.
    return (text.left(width) + QByteArray(std::max(0, width - int(text.size())), ' '));
}

const BIT_MASK* CRemoteCtrlMng::bitMaskRow(int row) const
{
    return row >= 0 && row < int(m_def.bitMaskList.size()) ? &m_def.bitMaskList[row] : nullptr;
}

const DISP_STYLE_INFO* CRemoteCtrlMng::dispStyleRow(int row) const
{
    return row >= 0 && row < int(m_def.dispStyleList.size()) ? m_def.dispStyleList[row].get() : nullptr;
}

// The mask is applied first, so style rows are compared with 0 or 1 rather than the raw value.
// Value 6 with mask 4 becomes 1 with text "1", which a style row for 1 then replaces. If several
// rows match, the last one wins.
void CRemoteCtrlMng::styleValue(int bitMask, int dispStyle, int* value, QString* text) const
{
    // A masked parameter shows whether its bits are set; a display style may name the value.
    if (const BIT_MASK* mask = bitMaskRow(bitMask)) {
        *value = (std::uint32_t(*value) & mask->mask) ? 1 : 0;
        *text = QString::number(*value);
    }
    if (const DISP_STYLE_INFO* style = dispStyleRow(dispStyle)) {
        for (const DISP_STYLE& row : style->styles) {
            if (row.value == *value)
                *text = QString::fromLatin1(row.text);
        }
    }
}

QByteArray CRemoteCtrlMng::entryText(const ITEM_STR_INFO& entry, bool shortForm)
{
    // Each path below returns exactly this width, so neighbouring cells in the composed line are
    // not disturbed. Fixed text needs no parameter read; a failed or invalid read shows the
    // filler.
    const int width = cellsWidth(entry.cells);
    if (entry.textMode && entry.hasText)
        return fillCells(entry.text, width);
    PRM_ITEM item = itemOf(entry, 0);
    QString text;
    if (!ReadParamText(item, &text, !shortForm, 1) || !item.valid)
        return invalidText(width);
    styleValue(entry.bitMask, entry.dispStyle, &item.value, &text);
    return fillCells(text.toLatin1(), width);
}

QByteArray CRemoteCtrlMng::rowLabel(const PARAM_STR_INFO& row)
{
    const int width = cellsWidth(row.cells);
    if (row.textMode && row.hasText)
        return fillCells(row.text, width);
    RemoteParamInfo info;
    // A display style of -1 counts as having no label, the same as an unknown parameter.
    if (m_pOwner && m_pOwner->paramInfo(row.midiFormat, row.address, &info) && info.dispStyle != -1)
        return fillCells(info.name.toLatin1(), width);
    return invalidText(width);
}

namespace {
void putAt(QByteArray& line, int column, const QByteArray& text)
{
    // Text running past the line end is cut. Later calls overwrite earlier ones where their
    // columns overlap.
    for (int i = 0; i < text.size() && column + i < kLineLength; ++i)
        line[column + i] = text[i];
}
} // namespace

void CRemoteCtrlMng::drawValueLine(int window, QByteArray& line)
{
    // The index is used unchecked; the caller must have verified that the window exists.
    const WINDOW_INFO& w = m_def.windowList[window];
    if (w.pDispModeForm) {
        // The values, also while the names are shown: a refreshed line 2 always shows values.
        for (const VARIA_STR_INFO& v : w.pDispModeForm->valueMode.variables) {
            if (entryInBank(v.bank))
                putAt(line, cellColumn(v.cell, 1, 0), entryText(v, v.textMode));
        }
    } else if (w.pParamForm) {
        for (const PARAM_STR_INFO& row : w.pParamForm->params)
            putAt(line, cellColumn(row.cell, 0, 0), entryText(row, row.cells == 1));
    }
}

// Both lines are composed completely before either is sent, so an early return leaves the surface
// as it was.
void CRemoteCtrlMng::ShowWindow(int window)
{
    if (window < 0 || window >= int(m_def.windowList.size()))
        return;
    const WINDOW_INFO& w = m_def.windowList[window];
    QByteArray upper(kLineLength, ' ');
    QByteArray lower(kLineLength, ' ');
    if (w.pDispModeForm) {
        const DISP_MODE_STR_LIST& list = m_nDispMode == 0 ? w.pDispModeForm->valueMode : w.pDispModeForm->nameMode;
        for (const CONST_STR_INFO& c : list.constants) {
            if (!entryInBank(c.bank))
                continue;
            // One empty constant in the current bank abandons the whole window, not just that
            // cell.
            if (c.text.isEmpty())
                return;
            putAt(upper, cellColumn(c.cell, 0, 0), c.text);
        }
        for (const VARIA_STR_INFO& v : list.variables) {
            if (entryInBank(v.bank))
                putAt(lower, cellColumn(v.cell, 1, 0), entryText(v, v.textMode));
        }
    } else if (w.pParamForm) {
        const PARAM_WIND_FORM& f = *w.pParamForm;
        if (m_nDispMode == 0) {
            for (const PARAM_STR_INFO& row : f.params) {
                putAt(upper, cellColumn(row.cell, 0, 0), rowLabel(row));
                putAt(lower, cellColumn(row.cell, 0, 0), entryText(row, row.cells == 1));
            }
        } else {
            // In the other display mode the labels move to the lower line and make room for the
            // form's constant text above.
            putAt(upper, cellColumn(f.constantCell, 0, 0), f.constantText);
            for (const PARAM_STR_INFO& row : f.params)
                putAt(lower, cellColumn(row.cell, 0, 0), rowLabel(row));
        }
    } else {
        return;
    }
    sendLine(0, upper);
    sendLine(1, lower);
}

void CRemoteCtrlMng::Redisplay()
{
    ShowWindow(WindowOfRoute(m_cCurrentTreeRoute));
    m_bFaderPopup = false;
    clearRunLengths();
}

void CRemoteCtrlMng::RefreshValueLine()
{
    const int w = WindowOfRoute(m_cCurrentTreeRoute);
    if (w < 0 || w >= int(m_def.windowList.size()))
        return;
    // Starts from blanks, so values of cells no longer in the bank vanish. The upper line is not
    // resent.
    QByteArray lower(kLineLength, ' ');
    drawValueLine(w, lower);
    sendLine(1, lower);
    armDisplayTimer();
}

void CRemoteCtrlMng::ShowFaderValues()
{
    const int base = m_nCurrentBank * kStripCount;
    // Needs a complete bank of parts; with fewer the display stays unchanged and the timer is not
    // armed.
    if (base + kStripCount > partCount())
        return;
    QByteArray lower(kLineLength, ' ');
    for (int s = 0; s < kStripCount; ++s) {
        putAt(lower, cellColumn(s, 1, 0), QByteArray::number(faderValue(m_partList[base + s].faderPos)));
    }
    QByteArray upper(kLineLength, ' ');
    putAt(upper, 0, "FADER");
    sendLine(0, upper);
    sendLine(1, lower);
    // Marks that the window's own text has been covered; Redisplay and the page changes clear the
    // flag once they have drawn a window again.
    m_bFaderPopup = true;
    armDisplayTimer();
}

void CRemoteCtrlMng::ShowFaderValue(int part)
{
    const int base = m_nCurrentBank * kStripCount;
    if (part >= base && part < base + kStripCount && part < partCount()) {
        // Padding to one full cell removes leftover digits when the value gets shorter, for
        // example from 100 to 99.
        sendCellText(part - base, 1, fillCells(QByteArray::number(faderValue(m_partList[part].faderPos)), cellsWidth(1)));
    }
    // Armed even if the part lies outside the current bank and nothing was drawn.
    armDisplayTimer();
}
