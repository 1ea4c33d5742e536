// Window navigation of the control surface: routes through the window trees, key jumps, page
// steps and the page chosen for the selected part.
#include "comm/CRemoteCtrlMng.h"

#include "RemoteCtrlKeys.h"

#include <QDebug>

using namespace remotectrl;

using namespace remotectrl::keys;

namespace {
// A route is a byte sequence closed by kRouteEnd; the length counts the bytes before it, so {2, 5,
// kRouteEnd} gives 2. Without a terminator in kRouteSize bytes the result is -1, and callers
// reject that together with 0 by testing for a minimum length.
int routeLength(const Route& r)
{
    for (int i = 0; i < kRouteSize; ++i) {
        if (r[i] == kRouteEnd)
            return i;
    }
    return -1;
}
} // namespace

int CRemoteCtrlMng::GetCurrentRouteLength() const
{
    settleBeforeReading();
    return routeLength(m_cCurrentTreeRoute);
}

int CRemoteCtrlMng::topIndex() const
{
    // The length is fetched first because GetCurrentRouteLength settles pending state before byte
    // 0 is read.
    const int len = GetCurrentRouteLength();
    const int top = m_cCurrentTreeRoute[0];
    return len > 0 && top < int(m_def.topTreeList.size()) ? top : -1;
}

// Accepts the -1 of topIndex and answers 0 for it, so callers need no check of their own.
int CRemoteCtrlMng::displayIdOfTop(int top) const
{
    return top >= 0 && top < int(m_def.topTreeList.size()) ? m_def.topTreeList[top].displayId : 0;
}

// The entry the bytes after byte 0 name; *count receives the entry count of the node the last
// byte chose from. Null when the walk leaves the tree.
const windowTreeStruct* CRemoteCtrlMng::entryAt(const Route& route, int* count) const
{
    // Byte 0 chooses a top window, so an entry exists only from the second byte on.
    const int len = routeLength(route);
    if (len < 2 || route[0] >= m_def.topTreeList.size())
        return nullptr;
    const std::vector<windowTreeStruct>* node = m_def.topTreeList[route[0]].children.get();
    const windowTreeStruct* entry = nullptr;
    for (int i = 1; i < len; ++i) {
        // Bytes from 0x80 up are refused whatever the node size, which keeps the terminator from
        // being used as an index.
        if (!node || route[i] >= 0x80 || route[i] >= node->size())
            return nullptr;
        entry = &(*node)[route[i]];
        // Overwritten on each level, so the count of the deepest node remains. After a failed walk
        // it can hold the count of a level already passed.
        if (count)
            *count = int(node->size());
        node = entry->children.get();
    }
    return entry;
}

// Follows the route down to the first leaf and returns its window index; bytes after that leaf are
// ignored. A top window without children answers with its own index whatever follows byte 0. If
// entry 3 of top 1 is a leaf for window 12, {1, 3, kRouteEnd} gives 12.
int CRemoteCtrlMng::WindowOfRoute(const Route& route) const
{
    const int len = routeLength(route);
    if (len <= 0 || route[0] >= m_def.topTreeList.size())
        return -1;
    const TOP_WINDOW_TREE& top = m_def.topTreeList[route[0]];
    if (!top.children || top.children->empty())
        return top.windowIndex;
    const std::vector<windowTreeStruct>* node = top.children.get();
    // The loop includes position len on purpose: a route that stops at an inner node then meets
    // the terminator, fails the 0x80 test and gives -1.
    for (int i = 1; i <= len; ++i) {
        if (!node || route[i] >= 0x80 || route[i] >= node->size())
            return -1;
        const windowTreeStruct& e = (*node)[route[i]];
        // Children take precedence over an entry's own window index, so an inner node is descended
        // into even when it carries one.
        if (e.children || e.windowIndex == -1) {
            if (!e.children)
                return -1;
            node = e.children.get();
            continue;
        }
        return e.windowIndex;
    }
    return -1;
}

// Counts the entries that one more route byte could choose from. A top window without children
// gives 0, whereas a deeper leaf or a broken route gives -1.
int CRemoteCtrlMng::ChildCountAt(const Route& route) const
{
    const int len = routeLength(route);
    if (len <= 0 || route[0] >= m_def.topTreeList.size())
        return -1;
    if (len == 1) {
        const auto& children = m_def.topTreeList[route[0]].children;
        return children ? int(children->size()) : 0;
    }
    const windowTreeStruct* e = entryAt(route, nullptr);
    return e && e->children ? int(e->children->size()) : -1;
}

// A one-byte route names no entry, so pages directly below a top window get -1, which StepPage
// reads as "no shift page".
int CRemoteCtrlMng::ShiftPageAt(const Route& route) const
{
    const windowTreeStruct* e = entryAt(route, nullptr);
    return e ? e->dispShiftNum : -1;
}

// The display-mode form wins when a window has both forms. An index of -1 from WindowOfRoute is
// accepted and sends nothing.
void CRemoteCtrlMng::sendWindowMessages(int window, bool entering)
{
    if (window < 0 || window >= int(m_def.windowList.size()))
        return;
    const WINDOW_INFO& w = m_def.windowList[window];
    if (w.pDispModeForm)
        SendMessageList(entering ? w.pDispModeForm->sendMsg1 : w.pDispModeForm->sendMsg2);
    else if (w.pParamForm)
        SendMessageList(entering ? w.pParamForm->sendMsg1 : w.pParamForm->sendMsg2);
}

void CRemoteCtrlMng::SendLeaveMessages(int window)
{
    sendWindowMessages(window, false);
}

void CRemoteCtrlMng::SendEnterMessages(int window)
{
    sendWindowMessages(window, true);
}

void CRemoteCtrlMng::storeRouteOfTop()
{
    // Only a valid top window has a slot; a route whose byte 0 went astray writes nowhere.
    const int top = topIndex();
    if (top < 0)
        return;
    // Top windows with the same formatRow share one memory slot, so the route stored last by one
    // of them is what ChangeLcdPage restores for the others.
    const int row = m_def.topTreeList[top].formatRow;
    if (row >= 0 && row < int(m_def.windFormList.size()))
        m_def.windFormList[row].routeMemory = m_cCurrentTreeRoute;
}

void CRemoteCtrlMng::emitWindow(int displayId, int page, int previous, bool withPrevious)
{
    if (withPrevious)
        qDebug().noquote().nospace() << QString::asprintf("SetCurrentDisp: %d %d (%d)\n", displayId, page, previous);
    else
        qDebug().noquote().nospace() << QString::asprintf("SetCurrentDisp: %d %d\n", displayId, page);
    emit openGuiWindow(displayId, page, withPrevious ? previous : -1);
}

// Runs through the whole jump table without stopping at the first match, so several matching rows
// are carried out in order. The page state is sampled once before the loop; the LED change made by
// one row does not alter which later rows match.
void CRemoteCtrlMng::SetCurrentDisp(int key)
{
    if (int(m_def.keyList.size()) != kKeyCount)
        return;
    const int s = m_def.keyList[kPage].ledValue == 127 ? 1 : 0;
    for (const KEY_ON_JUMP_INFO& row : m_def.keyOnJumpList) {
        if (row.key != key || (row.pageCondition != -1 && row.pageCondition != s))
            continue;
        // A row with a modifier key needs that key held down (127); a modifier index outside the
        // key table never matches.
        if (row.modKey != -1 && !(row.modKey >= 0 && row.modKey < kKeyCount && m_def.keyList[row.modKey].pressState == 127))
            continue;
        const int n = GetCurrentRouteLength();
        if (n <= 0)
            return;
        const int previous = displayIdOfTop(topIndex());
        // The old route must be stored and resolved to its window before the copy loop below
        // overwrites it.
        storeRouteOfTop();
        const int oldWindow = WindowOfRoute(m_cCurrentTreeRoute);
        const int newWindow = WindowOfRoute(row.route);
        SendLeaveMessages(oldWindow);
        SendEnterMessages(newWindow);
        ShowWindow(newWindow);
        // The route keeps its depth; a shorter jump route brings its own terminator.
        for (int i = 0; i < n; ++i) {
            m_cCurrentTreeRoute[i] = row.route[i];
            if (row.route[i] == kRouteEnd)
                break;
        }
        const int top = topIndex();
        const int newId = displayIdOfTop(top);
        // The page is route byte 1, the terminator FF for a one-entry route: never -1, so that
        // no window triple reads as the (-1, -1, -1) of a modified document.
        const int page = m_cCurrentTreeRoute[1];
        if (m_def.keyList[kModifier].pressState == 0 && newId != previous)
            emitWindow(newId, page, previous, true);
        else
            emitWindow(newId, page, -1, false);
        m_bFaderPopup = false;
        // SetKeyLed also stores the value, and that stored LED state is what the next call and
        // ChangeLcdPage read as the page state.
        SetKeyLed(kPage, top >= 0 && m_def.topTreeList[top].pageCondition != 0 ? 127 : 0);
    }
}

// Steps the last route byte and carries into the byte before it at either end of the page list.
// With shift held it goes to the shift page of the node instead. The work is done on a copy, so a
// step that is refused leaves the current route alone.
void CRemoteCtrlMng::StepPage(int d)
{
    const int L = GetCurrentRouteLength();
    if (L < 2)
        return;
    Route R = m_cCurrentTreeRoute;
    int last = R[L - 1];
    int parent = R[L - 2];
    const auto prefix = [&](int n) {
        Route r{};
        r.fill(0);
        for (int i = 0; i < n; ++i)
            r[i] = R[i];
        r[n] = kRouteEnd;
        return r;
    };
    const Route parentRoute = prefix(L - 1);
    Route grandRoute = prefix(L - 2);
    const auto grandCount = [&] { return L == 2 ? -1 : ChildCountAt(grandRoute); };
    // Route to a sibling of the current parent, needed after a carry because the neighbour can
    // have a different page count or shift page.
    const auto withParent = [&](int p) {
        Route r = parentRoute;
        r[L - 2] = std::uint8_t(p);
        return r;
    };
    const int S = ShiftPageAt(parentRoute);
    const bool shift = int(m_def.keyList.size()) == kKeyCount && m_def.keyList[kShift].pressState != 0;

    // With three siblings the parent runs 0, 1, 2 and then back to 0.
    const auto advance = [&] { parent = parent < grandCount() - 1 ? parent + 1 : 0; };
    // With a route of two bytes the parent is the top window itself and there is no count above
    // it: stepping back from top 0 stays in top 0 instead of making its index negative.
    const auto goBack = [&] { parent = parent > 0 ? parent - 1 : std::max(0, grandCount() - 1); };
    if (d > 0) {
        // Plain step: with three pages, page 1 goes to 2, and page 2 carries to page 0 of the next
        // parent.
        if (!shift || S == -1) {
            if (last < ChildCountAt(parentRoute) - 1) {
                ++last;
            } else {
                advance();
                last = 0;
            }
        } else if (last < S) {
            last = S;
        } else {
            // Already at or past the shift page: with S = 4, page 1 would have gone to 4, but
            // pages 4 and up carry to the next parent's shift page, or to its page 0 if it has
            // none.
            advance();
            const int s2 = ShiftPageAt(withParent(parent));
            last = s2 == -1 ? 0 : s2;
        }
    } else {
        // Mirror of the forward case: with S = 4, page 6 returns to 4, and page 4 or lower goes to
        // the previous parent's shift page, or to its last page if it has none.
        if (shift && S != -1) {
            if (S < last) {
                last = S;
            } else {
                goBack();
                const int s2 = ShiftPageAt(withParent(parent));
                last = s2 == -1 ? ChildCountAt(withParent(parent)) - 1 : s2;
            }
        } else if (last > 0) {
            --last;
        } else {
            goBack();
            last = ChildCountAt(withParent(parent)) - 1;
        }
    }
    // A parent without pages leaves last negative, since the child count of 0 or -1 was reduced by
    // one; the step is dropped before any message goes out.
    if (parent < 0 || parent >= 0x80 || last < 0 || last >= 0x80)
        return;
    R[L - 2] = std::uint8_t(parent);
    R[L - 1] = std::uint8_t(last);
    if (L == 2 && R[0] >= m_def.topTreeList.size())
        return;

    // Leave messages are resolved from the old route, so they have to go out before the
    // assignment.
    SendLeaveMessages(WindowOfRoute(m_cCurrentTreeRoute));
    m_cCurrentTreeRoute = R;
    const int w = WindowOfRoute(m_cCurrentTreeRoute);
    if (w < 0)
        return;
    SendEnterMessages(w);
    ShowWindow(w);
    emitWindow(displayIdOfTop(topIndex()), m_cCurrentTreeRoute[1], -1, false);
    m_bFaderPopup = false;
    clearRunLengths();
}

void CRemoteCtrlMng::ChangeLcdPage()
{
    if (int(m_def.keyList.size()) != kKeyCount)
        return;
    const int s = m_def.keyList[kPage].ledValue == 127 ? 1 : 0;
    int chosen = -1;
    const int master = m_def.bankGroup * kStripCount;
    // The first fitting row wins, which makes the table order significant: a row open to any
    // channel hides later rows with the same page condition.
    for (int i = 0; i < int(m_def.topTreeList.size()) && chosen < 0; ++i) {
        const TOP_WINDOW_TREE& t = m_def.topTreeList[i];
        if (t.pageCondition != s)
            continue;
        bool fits = false;
        // Bank -1 matches any selection when the channel is -1, and only the master index when it
        // is 8. Otherwise bank 1, channel 3 matches index kStripCount + 3; the channel range check
        // stops a row from reaching into a neighbouring bank.
        if (t.bank == -1)
            fits = t.channel == -1 || (t.channel == 8 && m_nSelectChannel == master);
        else
            fits = t.bank * kStripCount + t.channel == m_nSelectChannel && t.channel >= 0 && t.channel < kStripCount;
        if (fits)
            chosen = i;
    }
    if (chosen < 0)
        return;
    const int top = topIndex();
    if (top < 0) {
        ResetCurrentRoute();
        return;
    }
    const int previous = displayIdOfTop(top);
    storeRouteOfTop();
    SendLeaveMessages(WindowOfRoute(m_cCurrentTreeRoute));
    // Both top windows use the same format row, so the deeper bytes stay meaningful and only the
    // top changes.
    if (m_def.topTreeList[chosen].formatRow == m_def.topTreeList[top].formatRow) {
        m_cCurrentTreeRoute[0] = std::uint8_t(chosen);
    } else {
        const int n = GetCurrentRouteLength();
        const int row = m_def.topTreeList[chosen].formatRow;
        m_cCurrentTreeRoute = m_def.windFormList[row].routeMemory;
        // The remembered route may have been stored by another top window of the same format row,
        // so byte 0 is set again.
        m_cCurrentTreeRoute[0] = std::uint8_t(chosen);
        if (n < 0) {
            ResetCurrentRoute();
            return;
        }
        m_cCurrentTreeRoute[n] = kRouteEnd;
    }
    const int w = WindowOfRoute(m_cCurrentTreeRoute);
    if (w < 0)
        return;
    SendEnterMessages(w);
    ShowWindow(w);
    const int newId = displayIdOfTop(chosen);
    const int page = m_cCurrentTreeRoute[1];
    if (m_def.keyList[kModifier].pressState != 0 || newId == previous)
        emitWindow(newId, page, -1, false);
    else
        emitWindow(newId, page, previous, true);
    m_bFaderPopup = false;
    clearRunLengths();
}
