/*
 * Carries out the links by which one parameter's value redefines others: their limits, styles,
 * names and defaults. A link's list forms the target addresses from the source address, the value
 * selects an entry, and the entry's items pair with the targets by position. applyInitLink follows
 * a write and may change current values and send messages. reapplyInitLink and refreshInitLinks
 * restore the definitions alone; the latter covers all linked elements from a list collected once,
 * so that addresses need not be formed and searched again.
 */
#include "model/CEditorBlk.h"

#include "model/CMidiCtrl.h"
#include "model/CMidiFormat.h"
#include "model/IOwnerMap.h"
#include "model/IPlugInBoards.h"

#include <algorithm>
#include <cstring>

namespace {

// A default whose first byte is FF keeps the current value.
constexpr uchar kKeepValue = 0xFF;

// The device's parameters at 47 xx 06 are re-sent after a redefinition that keeps their value.
bool resentWhenKept(const uchar* address, int adrsLen)
{
    return adrsLen >= 3 && address[0] == 0x47 && address[2] == 0x06;
}

} // namespace

// Changes one element of one target and returns 0 if nothing was changed. The target's own link is
// not followed, so links do not chain.
int CEditorBlk::redefineParam(int midi, const uchar* address, const INITDATAITEM& item, bool send)
{
    PRM_LOCATION at;
    if (!locateParam(midi, address, &at))
        return 0;
    BLKPRM& prm = *at.prm;
    const int n = item.count;
    // The per-element ranges and the images hold byteSize bytes per element; an item of
    // another size would write past them.
    if (n == 0 || n != prm.byteSize)
        return 0;
    // Limits lie one element after another, n bytes each: element 2 of a two-byte parameter owns
    // bytes 4 and 5.
    const size_t e = size_t(at.element);
    std::copy(item.min.begin(), item.min.end(), prm.min.begin() + e * n);
    std::copy(item.max.begin(), item.max.end(), prm.max.begin() + e * n);
    prm.dispStyle[e] = item.dispStyle;
    prm.asgnStyle[e] = item.asgnStyle;
    prm.names.setAt(at.element, item.name);

    uchar* current = at.blk->currentImage + at.position;
    const int adrsLen = m_format->getAddressLength(midi);
    // A real default replaces both the initial and the current value, so what was set there before
    // is lost.
    if (item.def[0] != kKeepValue) {
        uchar* initial = at.blk->initImage + at.position;
        std::copy(item.def.begin(), item.def.end(), current);
        std::copy(item.def.begin(), item.def.end(), initial);
        if (send) {
            CMidiCtrl ctrl(m_owner, 0);
            ctrl.sendParam(at.blk->midiformat, address, initial, n, -1);
        }
        return 1;
    }
    // A kept one-byte value is brought inside the new limits: 100 becomes 63 if the maximum is now
    // 63. Longer values are kept as they are.
    if (n == 1)
        current[0] = std::min(std::max(current[0], item.min[0]), item.max[0]);
    if (send && resentWhenKept(address, adrsLen)) {
        CMidiCtrl ctrl(m_owner, 0);
        ctrl.sendParam(at.blk->midiformat, address, current, n, -1);
    }
    return 1;
}

// Calls visit for each target that can be formed, and not at all if the link has no entry for the
// value. The target pointer holds only during the call, because the buffer is reused for the next
// one.
template <class Visit>
void CEditorBlk::forEachLinkTarget(int midi, const uchar* address, const uchar* value, int size, short initLink,
                                   Visit&& visit) const
{
    const INITADRS* targets = nullptr;
    const INITDATA* entry = nullptr;
    if (!m_initLink.lookup(this, midi, address, value, size, initLink, &targets, &entry))
        return;
    const int adrsLen = m_format->getAddressLength(midi);
    std::vector<uchar> target;
    // Stops at the shorter of the two lists. A skipped target still advances i, so later targets
    // keep their own items.
    for (size_t i = 0; i < targets->size() && i < entry->items.size(); ++i) {
        const INITADRS_DATA& d = (*targets)[i];
        // The masks are as long as the target's set's addresses; a target whose addresses are
        // not as long as the written one cannot be formed from it.
        if (m_format->getAddressLength(d.midi) != adrsLen)
            continue;
        // The target of a link: (a[k] & andMask[k]) | orBits[k].
        target.resize(d.orBits.size());
        // Address 41 03 10 with masks 00 7F 00 and bits 47 00 06 gives 47 03 06: the middle byte
        // is carried over and the others are fixed by the link.
        for (size_t k = 0; k < target.size(); ++k)
            target[k] = uchar((address[k] & d.andMask[k]) | d.orBits[k]);
        visit(d.midi, target.data(), entry->items[i], entry->sendFlag != 0);
    }
}

// A link of -1 means none and gives 0. Otherwise the result is 1, even when no target was found or
// changed.
int CEditorBlk::applyInitLink(int midi, const uchar* address, const uchar* value, int size, short initLink, int)
{
    if (initLink == -1)
        return 0;
    forEachLinkTarget(midi, address, value, size, initLink,
                      [this](short targetMidi, const uchar* target, const INITDATAITEM& item, bool send) {
                          redefineParam(targetMidi, target, item, send);
                      });
    return 1;
}

// Walks the same targets as applyInitLink but ignores the send flag and leaves the current values
// alone.
int CEditorBlk::reapplyInitLink(int midi, const uchar* address, const uchar* value, int size, short initLink)
{
    if (initLink == -1)
        return 0;
    forEachLinkTarget(midi, address, value, size, initLink,
                      [this](short targetMidi, const uchar* target, const INITDATAITEM& item, bool) {
                          PRM_LOCATION at;
                          if (locateParam(targetMidi, target, &at))
                              reapplyItem(at, item);
                      });
    return 1;
}

// The counterpart of redefineParam without its effect on the current image: nothing is clamped,
// replaced or sent.
void CEditorBlk::reapplyItem(const PRM_LOCATION& at, const INITDATAITEM& item)
{
    // The same size rule as in redefineParam, as an item of another size would spill into the next
    // element's limits.
    if (item.count == 0 || item.count != at.prm->byteSize)
        return;
    BLKPRM& prm = *at.prm;
    const size_t e = size_t(at.element);
    std::copy(item.min.begin(), item.min.end(), prm.min.begin() + e * item.count);
    std::copy(item.max.begin(), item.max.end(), prm.max.begin() + e * item.count);
    prm.asgnStyle[e] = item.asgnStyle;
    prm.dispStyle[e] = item.dispStyle;
    prm.names.setAt(at.element, item.name);
    // The multi map keeps the voice-dependent defaults in its initial image only.
    if (m_owner && m_owner->hasLinkedMap() && item.def[0] != kKeepValue)
        std::copy(item.def.begin(), item.def.end(), at.blk->initImage + at.position);
}

// Searches the map's own blocks and does not ask for a board, so that the result stays usable when
// the board changes. It points into the blocks and is good only as long as they are.
CEditorBlk::FoundAddress CEditorBlk::findOnce(int midi, std::vector<uchar> address) const
{
    FoundAddress found;
    found.midi = short(midi);
    found.address = std::move(address);
    const int adrsLen = m_format ? m_format->getAddressLength(midi) : 0;
    int range = 0;
    // Searches with found.address, since the parameter has been moved from by now.
    found.blk = adrsLen > 0 ? m_blocks.blockAt(midi, found.address.data(), adrsLen, &range) : nullptr;
    if (found.blk) {
        found.range = &found.blk->adrsInfo[range];
        found.located = locateIn(found.blk, *found.range, adrsLen, found.address.data(), &found.at);
    }
    return found;
}

// Uses the stored location unless a board's block stands in; then the address is searched in that
// block, with the range of the map's block. If the board's block lacks the parameter the result is
// false, without falling back to the map's own.
bool CEditorBlk::locateFound(const FoundAddress& found, PRM_LOCATION* out) const
{
    if (!found.blk)
        return false;
    if (const BLK* board = m_boards ? m_boards->boardBlock(*found.blk) : nullptr)
        return locateIn(board, *found.range, m_format->getAddressLength(found.midi), found.address.data(), out);
    if (found.located)
        *out = found.at;
    return found.located;
}

// Every element of every linked parameter once, its index bytes counted through all their
// combinations, with the targets its link's list forms from its address.
void CEditorBlk::collectLinkedElements()
{
    m_linked.clear();
    for (int b = 0; b < m_blocks.count(); ++b) {
        const BLK* blk = m_blocks.block(b);
        const int adrsLen = m_format->getAddressLength(blk->midi);
        for (int p = 0; p < blk->prmCount; ++p) {
            const BLKPRM& prm = blk->prms[p];
            const INITADRS* targets = prm.initLink == -1 ? nullptr : m_initLink.targetsOf(prm.initLink);
            if (!targets || prm.adrsInfoIndex >= blk->adrsInfoSize)
                continue;
            const BLKADRINFO& range = blk->adrsInfo[prm.adrsInfoIndex];
            std::vector<uchar> address = prm.adrs;
            std::vector<int> indexBytes;
            for (int k = 0; k < adrsLen; ++k) {
                if (range.indexMin[size_t(k)] != range.indexMax[size_t(k)])
                    indexBytes.push_back(k);
            }
            // Counting starts with all index bytes at their lowest value, whatever the parameter's
            // own address holds there.
            for (const int k : indexBytes)
                address[size_t(k)] = range.indexMin[size_t(k)];
            for (;;) {
                LinkedElement element;
                element.initLink = prm.initLink;
                for (const INITADRS_DATA& d : *targets) {
                    // The masks are as long as the target's set's addresses; a target whose
                    // addresses are not as long as the written one cannot be formed from it.
                    if (m_format->getAddressLength(d.midi) != adrsLen) {
                        // An empty entry keeps the place, so that target i still pairs with item i
                        // in refreshInitLinks.
                        element.targets.emplace_back();
                        continue;
                    }
                    std::vector<uchar> target(d.orBits.size());
                    for (size_t k = 0; k < target.size(); ++k)
                        target[k] = uchar((address[k] & d.andMask[k]) | d.orBits[k]);
                    element.targets.push_back(findOnce(d.midi, std::move(target)));
                }
                // The address is copied here, not moved, because the counting below goes on from
                // it.
                element.source = findOnce(blk->midi, address);
                m_linked.push_back(std::move(element));
                // Counts like an odometer with the last index byte fastest: ranges 0 to 1 and 0 to
                // 2 give 00, 01, 02, 10, 11, 12. A byte at its highest value returns to its lowest
                // and carries to the one before.
                auto k = indexBytes.rbegin();
                for (; k != indexBytes.rend(); ++k) {
                    uchar& byte = address[size_t(*k)];
                    if (byte < range.indexMax[size_t(*k)]) {
                        ++byte;
                        break;
                    }
                    byte = range.indexMin[size_t(*k)];
                }
                // The first index byte has wrapped too, so all combinations are done. Without
                // index bytes this holds at once, and the parameter is listed exactly once.
                if (k == indexBytes.rend())
                    break;
            }
        }
    }
    // Later refreshes reuse the list. It points into the blocks, so a change to them requires this
    // flag to be cleared.
    m_linkedCollected = true;
}

// Restores the definitions of all link targets from the values now in the current images. If two
// links share a target, the one later in m_linked wins.
void CEditorBlk::refreshInitLinks()
{
    if (!m_linkedCollected)
        collectLinkedElements();
    for (const LinkedElement& element : m_linked) {
        PRM_LOCATION at;
        // Asked anew on each refresh, since a board's block may now stand in for the source or not
        // contain it.
        if (!locateFound(element.source, &at))
            continue;
        uchar value[256]; // a parameter's size is one byte
        const int size = at.prm->byteSize;
        // reapplyItem does not touch the current image, so the values read here do not depend on
        // the order of the elements.
        std::memcpy(value, at.blk->currentImage + at.position, size_t(size));
        const INITADRS* targets = nullptr;
        const INITDATA* entry = nullptr;
        if (!m_initLink.lookup(this, element.source.midi, element.source.address.data(), value, size,
                               element.initLink, &targets, &entry))
            continue;
        for (size_t i = 0; i < element.targets.size() && i < entry->items.size(); ++i) {
            PRM_LOCATION target;
            if (locateFound(element.targets[i], &target))
                reapplyItem(target, entry->items[i]);
        }
    }
}
