/*
 * Finds the parameter a MIDI address names and reads or writes its bytes in the blocks' memory
 * images. Parameter access goes through locateParam, which turns an address into block, parameter,
 * element and byte position, and remembers recent results per thread. A plug-in board's block can
 * stand in for the map's own, so functions differ in whether they give the base block or the one
 * in use. writeParam stores a value, sends it unless solo or mute withholds it, and then applies
 * the parameter's initial-data link. Whatever changes the blocks has to call forgetPlaces, as
 * remembered places point into them.
 */
#include "model/CEditorBlk.h"

#include "model/ByteUtils.h"
#include "model/CMidiCtrl.h"
#include "model/CMidiFormat.h"
#include "model/IOwnerMap.h"
#include "model/IPlugInBoards.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

// The pointer leads into m_assignRules and holds only until that list changes; a bad index gives
// null.
const ASSIGN_RULE_DATA* CEditorBlk::getAssignRule(int index) const
{
    return index >= 0 && index < int(m_assignRules.size()) ? &m_assignRules[size_t(index)] : nullptr;
}

namespace {

// The address with the index bytes of its range set to the range's lowest address, as the
// parameters' element-0 addresses have them.
void normalise(const uchar* address, const BLKADRINFO& range, int adrsLen, uchar* out)
{
    // A byte is an index byte where its lowest and highest index differ. If only the middle byte
    // is one and starts at 00, address 40 05 02 becomes 40 00 02.
    for (int k = 0; k < adrsLen; ++k)
        out[k] = range.indexMin[size_t(k)] != range.indexMax[size_t(k)] ? range.minAdrs[size_t(k)] : address[k];
}

} // namespace

int CEditorBlk::matchBlockAddress(const uchar* address, const BLK& blk, uchar* normalisedOut) const
{
    const int adrsLen = m_format ? m_format->getAddressLength(blk.midi) : 0;
    // Copied before the search, so normalisedOut holds the unchanged address when no range
    // matches.
    std::memcpy(normalisedOut, address, size_t(adrsLen));
    for (int r = 0; r < blk.adrsInfoSize; ++r) {
        if (rangeHolds(blk.adrsInfo[r], address, adrsLen)) {
            normalise(address, blk.adrsInfo[r], adrsLen, normalisedOut);
            return 1;
        }
    }
    return 0;
}

// The range comes from the map's own block even when a board's block is returned, because the
// address was matched there. It is not written when nothing is found.
const BLK* CEditorBlk::owningBlock(int midi, const uchar* address, const BLKADRINFO** range) const
{
    int r = 0;
    const BLK* blk = m_blocks.blockAt(midi, address, m_format ? m_format->getAddressLength(midi) : 0, &r);
    if (!blk)
        return nullptr;
    *range = &blk->adrsInfo[r];
    const BLK* board = m_boards ? m_boards->boardBlock(*blk) : nullptr;
    return board ? board : blk;
}

// The address is normalised by the map's own range first; the board is then substituted in the
// caller's copy, so the map's block stays as it is.
int CEditorBlk::findBlock(int midi, const uchar* address, uchar* normalisedOut, BLK* out) const
{
    const int adrsLen = m_format ? m_format->getAddressLength(midi) : 0;
    int r = 0;
    const BLK* blk = m_blocks.blockAt(midi, address, adrsLen, &r);
    if (!blk)
        return 0;
    normalise(address, blk->adrsInfo[r], adrsLen, normalisedOut);
    *out = *blk;
    if (m_boards)
        m_boards->substituteBlock(out);
    return 1;
}

// Gives the map's own block without asking for a board, unlike findBlock.
int CEditorBlk::findBaseBlock(int midi, const uchar* address, BLK* out) const
{
    int r = 0;
    const BLK* blk = m_blocks.blockAt(midi, address, m_format ? m_format->getAddressLength(midi) : 0, &r);
    if (!blk)
        return 0;
    *out = *blk;
    return 1;
}

int CEditorBlk::findBaseBlockIndex(int midi, const uchar* address) const
{
    int r = 0;
    const BLK* blk = m_blocks.blockAt(midi, address, m_format ? m_format->getAddressLength(midi) : 0, &r);
    // The pointer difference is an index because the blocks lie in one array that starts at
    // block(0).
    return blk ? int(blk - m_blocks.block(0)) : -1;
}

const BLK* CEditorBlk::blockInUse(int index) const
{
    const BLK* blk = m_blocks.block(index);
    const BLK* board = blk && m_boards ? m_boards->boardBlock(*blk) : nullptr;
    return board ? board : blk;
}

// Matches on memory size, midi, size and name together, for a caller that has a block but no
// address. The first match wins, and boards are not consulted.
int CEditorBlk::findBlockByKey(const BLK& key, BLK* out) const
{
    for (int i = 0; i < m_blocks.count(); ++i) {
        const BLK* blk = m_blocks.block(i);
        if (blk->MemSize == key.MemSize && blk->midi == key.midi && blk->size == key.size && blk->Name == key.Name) {
            *out = *blk;
            return 1;
        }
    }
    return 0;
}

// Each byte's distance from the lowest address is weighted by the number of index values of the
// byte after it. With lowest address 40 00 00, 16 values in the middle byte and one in the last,
// address 42 03 00 gives 2 * 16 + 3 * 1 = 35. The last byte itself does not count.
int CEditorBlk::getElementIndex(const uchar* address, int adrsLen, const BLKADRINFO& range)
{
    const uchar* lowest = range.minAdrs.data();
    const uchar* indexMin = range.indexMin.data();
    const uchar* indexMax = range.indexMax.data();
    int index = 0;
    for (int j = 0; j + 1 < adrsLen; ++j) {
        const int span = int(indexMax[j + 1]) - int(indexMin[j + 1]) + 1;
        index += (int(address[j]) - int(lowest[j])) * span;
    }
    return index;
}

namespace {

// The places locateParam found last are remembered per thread: the surface, the bulk engines and
// the editors read the same few addresses again and again, each time through the block index and
// the block's parameter index.
constexpr int kPlaceSlotBits = 8;

// Shared by all maps, so no two calls of forgetPlaces get the same stamp. That matters because the
// slots of a thread serve all maps, and the stamp tells whose place a slot holds.
std::atomic<quint64> g_lastLocateStamp{0};

} // namespace

// One slot per hash value: two addresses with the same slot simply push each other out.
// locateParam compares the full address, so a collision costs a new search and not a wrong result.
CEditorBlk::RememberedPlace& CEditorBlk::rememberedPlace(int midi, const uchar* address, int adrsLen)
{
    thread_local std::array<RememberedPlace, size_t(1) << kPlaceSlotBits> places;
    quint64 key = quint64(uchar(midi));
    // The byte shifted out at the top is added back at the bottom, so long addresses keep the
    // influence of their first bytes.
    for (int k = 0; k < adrsLen; ++k)
        key = (key << 8 | address[k]) + (key >> 56);
    // The top eight bits of the product choose one of the 256 slots.
    return places[size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kPlaceSlotBits))];
}

// A new stamp makes this map's places in all threads' slots stale at once, without touching memory
// that belongs to other threads.
void CEditorBlk::forgetPlaces()
{
    m_locateStamp = ++g_lastLocateStamp;
}

// A remembered place holds the map's own block and range and the element's place in it, as an
// initial-data link keeps them: a board's block that stands in is asked for anew on every look-up,
// as the current board may change at any time.
bool CEditorBlk::locateParam(int midi, const uchar* address, PRM_LOCATION* out) const
{
    const int adrsLen = m_format ? m_format->getAddressLength(midi) : 0;
    if (adrsLen <= 0)
        return false;
    RememberedPlace& place = rememberedPlace(midi, address, adrsLen);
    FoundAddress& found = place.found;
    // Stamp, midi, length and bytes must all agree. An address that names no parameter is
    // remembered too, so asking for it again does not repeat the search.
    if (place.stamp != m_locateStamp || found.midi != midi || found.address.size() != size_t(adrsLen)
        || std::memcmp(found.address.data(), address, size_t(adrsLen)) != 0) {
        // The slot's address buffer is reused for the address now found.
        found.address.assign(address, address + adrsLen);
        found = findOnce(midi, std::move(found.address));
        place.stamp = m_locateStamp;
    }
    return locateFound(found, out);
}

// blk may be a board's block while owner is the range of the map's block that matched the address.
// out is written only on success.
bool CEditorBlk::locateIn(const BLK* blk, const BLKADRINFO& owner, int adrsLen, const uchar* address,
                          PRM_LOCATION* out) const
{
    const int i = blk->prmIndex ? blk->prmIndex->find(blk->prms, address, owner, adrsLen) : -1;
    if (i < 0)
        return false;
    BLKPRM& prm = blk->prms[i];
    if (prm.adrsInfoIndex >= blk->adrsInfoSize)
        return false;
    // An address can name an element its range does not have when the range's index bytes
    // and its address limits disagree; such an element has no place in the images.
    const BLKADRINFO& range = blk->adrsInfo[prm.adrsInfoIndex];
    const int element = getElementIndex(address, adrsLen, range);
    const int count = elementCount(range.indexMin.data(), range.indexMax.data(), adrsLen);
    // Offset 5, stride 16 and element 3 give position 53. The sum is formed in 64 bits so that a
    // large stride cannot wrap before the limits are tested.
    const long long position = (long long)prm.offset + (long long)element * range.stride;
    if (element < 0 || element >= count || position < 0 || position + prm.byteSize > blk->MemSize)
        return false;
    out->blk = blk;
    out->prm = &prm;
    out->index = i;
    out->element = element;
    out->position = int(position);
    return true;
}

// Hands out copies, so blk and prm must not be null, while index may be.
int CEditorBlk::findParamIndex(int midi, const uchar* address, BLK* blk, BLKPRM* prm, int* index) const
{
    PRM_LOCATION at;
    if (!locateParam(midi, address, &at))
        return 0;
    *blk = *at.blk;
    *prm = *at.prm;
    if (index)
        *index = at.index;
    return 1;
}

int CEditorBlk::findParam(int midi, const uchar* address, BLK* blk, BLKPRM* prm) const
{
    return findParamIndex(midi, address, blk, prm, nullptr);
}

int CEditorBlk::isParamAddress(int midi, const uchar* address) const
{
    PRM_LOCATION at;
    return locateParam(midi, address, &at) ? 1 : 0;
}

// The pointer leads into the live image. A write through it is not sent and applies no link, which
// is what writeParam adds.
bool CEditorBlk::elementBytes(int midi, const uchar* address, bool initial, uchar** ptr, uchar* size) const
{
    PRM_LOCATION at;
    if (!locateParam(midi, address, &at))
        return false;
    *ptr = (initial ? at.blk->initImage : at.blk->currentImage) + at.position;
    *size = at.prm->byteSize;
    return true;
}

// The caller does not pass a size, so dst needs room for the largest parameter, 255 bytes; 0 means
// not found.
uchar CEditorBlk::copyParamData(int midi, const uchar* address, uchar* dst) const
{
    uchar* ptr = nullptr;
    uchar size = 0;
    if (!elementBytes(midi, address, false, &ptr, &size))
        return 0;
    std::memcpy(dst, ptr, size);
    return size;
}

int CEditorBlk::getParamBytesAt(int midi, const uchar* address, uchar* dst, int index) const
{
    PRM_LOCATION at;
    if (!locateParam(midi, address, &at))
        return 0;
    // index counts bytes, not elements, and may be negative. It moves the start away from the
    // place locateParam checked, so the limits are tested again.
    const long long start = (long long)at.position + index;
    if (start < 0 || start + at.prm->byteSize > at.blk->MemSize)
        return 0;
    std::memcpy(dst, at.blk->currentImage + start, at.prm->byteSize);
    return 1;
}

int CEditorBlk::getParamDataPtr(int midi, const uchar* address, uchar** ptr, uchar* size) const
{
    return elementBytes(midi, address, false, ptr, size) ? 1 : 0;
}

int CEditorBlk::getDefaultParamDataPtr(int midi, const uchar* address, uchar** ptr, uchar* size) const
{
    return elementBytes(midi, address, true, ptr, size) ? 1 : 0;
}

int CEditorBlk::getParamInfo(int midi, const uchar* address, PRM_INFO* out) const
{
    PRM_LOCATION at;
    if (!locateParam(midi, address, &at))
        return 0;
    paramInfoAt(at, out);
    return 1;
}

// min and max point into the parameter's own lists and are not copied. For element 2 of a two-byte
// parameter they start at byte 4. Elements without a style entry get style 0.
void CEditorBlk::paramInfoAt(const PRM_LOCATION& at, PRM_INFO* out)
{
    const BLKPRM& prm = *at.prm;
    const size_t e = size_t(at.element);
    out->size = prm.byteSize;
    out->initLink = prm.initLink;
    out->asgnStyle = e < prm.asgnStyle.size() ? prm.asgnStyle[e] : 0;
    out->dispStyle = e < prm.dispStyle.size() ? prm.dispStyle[e] : 0;
    out->name = prm.names.getAt(at.element);
    out->min = prm.min.data() + e * prm.byteSize;
    out->max = prm.max.data() + e * prm.byteSize;
}

// Steps k parameters along the block's order, backwards if negative. The result is the target's
// element-0 address, whichever element the given address named.
int CEditorBlk::getParamAddressAt(int midi, const uchar* address, int k, QByteArray* out) const
{
    PRM_LOCATION at;
    if (!locateParam(midi, address, &at))
        return 0;
    const long long target = (long long)at.index + k;
    if (target < 0 || target >= at.blk->prmCount)
        return 0;
    const int adrsLen = m_format->getAddressLength(midi);
    const BLKPRM& prm = at.blk->prms[target];
    *out = QByteArray(reinterpret_cast<const char*>(prm.adrs.data()), std::min<qsizetype>(adrsLen, qsizetype(prm.adrs.size())));
    return 1;
}

// Entries run through the parameters first and then the elements: with 10 parameters, entry 23 is
// parameter 3 of element 2.
int CEditorBlk::getEntryAddress(int block, int entry, uchar out[3]) const
{
    const BLK* blk = m_blocks.block(block);
    if (!blk || entry < 0 || entry >= blk->MemSize || blk->prmCount == 0)
        return 0;
    const BLKPRM& prm = blk->prms[entry % blk->prmCount];
    const int element = entry / blk->prmCount;
    if (prm.adrs.size() < 3)
        return 0;
    std::memcpy(out, prm.adrs.data(), 3);
    if (element == 0)
        return 1;
    if (blk->adrsInfoSize == 0 || blk->adrsInfo[0].indexMax.size() < 3)
        return 0;
    const BLKADRINFO& range = blk->adrsInfo[0];
    // The element goes into the first byte that has index values, counted from its lowest index.
    // If there is none the result is 0, though out already holds the element-0 address.
    for (int k = 0; k < 3; ++k) {
        if (range.indexMax[size_t(k)] != 0) {
            out[k] = uchar(range.indexMin[size_t(k)] + element);
            return 1;
        }
    }
    return 0;
}

// Replaces the whole current image of the block in use. Data shorter than the image is refused and
// surplus bytes are ignored; nothing is sent and no link is applied.
int CEditorBlk::setBlockData(int midi, const uchar* address, const uchar* data, int size)
{
    const BLKADRINFO* range = nullptr;
    const BLK* blk = data ? owningBlock(midi, address, &range) : nullptr;
    if (!blk || size < blk->MemSize)
        return 0;
    std::memcpy(blk->currentImage, data, size_t(blk->MemSize));
    return 1;
}

int CEditorBlk::writeParam(int midi, const uchar* address, const uchar* src, int* initApplied, int applyInit,
                           int send, int noRemote, int arg)
{
    if (initApplied)
        *initApplied = 0;
    PRM_LOCATION at;
    if (!locateParam(midi, address, &at))
        return 0;
    const int size = at.prm->byteSize;
    // Stored before solo and mute are considered, so a withheld value is still in the image when
    // soloMuteLevel reads it later.
    std::memcpy(at.blk->currentImage + at.position, src, size_t(size));
    const int adrsLen = m_format->getAddressLength(midi);
    if (send) {
        if (soloMuteAllows(midi, address, adrsLen)) {
            CMidiCtrl ctrl(m_owner, 0);
            ctrl.sendParam(at.blk->midiformat, address, src, size, -1);
        }
        // The surface follows three-byte addresses of the multi map.
        if (m_owner && m_owner->isMultiMap() && !noRemote && adrsLen >= 3)
            m_owner->notifyRemote(PRM_CHANGE{short(midi), address, bytesToInt(size, src)});
    }
    // Runs after the parameter's own message, so messages for the linked parameters follow it.
    // initApplied is set whenever the parameter has a link, even if no target changed.
    if (applyInit && applyInitLink(at.blk->midi, address, src, size, at.prm->initLink, arg) && initApplied)
        *initApplied = 1;
    return 1;
}

// The flag can be changed only while solo mode is on, and isSolo and anySolo report false while it
// is off.
int CEditorBlk::setSolo(int index, bool on)
{
    if (!m_soloMode || index < 0 || index >= int(m_solo.size()))
        return 0;
    m_solo[size_t(index)] = on;
    return 1;
}

int CEditorBlk::setMute(int index, bool on)
{
    if (!m_muteMode || index < 0 || index >= int(m_mute.size()))
        return 0;
    m_mute[size_t(index)] = on;
    return 1;
}

bool CEditorBlk::isSolo(int index) const
{
    return m_soloMode && index >= 0 && index < int(m_solo.size()) && m_solo[size_t(index)];
}

bool CEditorBlk::isMute(int index) const
{
    return m_muteMode && index >= 0 && index < int(m_mute.size()) && m_mute[size_t(index)];
}

bool CEditorBlk::anySolo() const
{
    return m_soloMode && std::find(m_solo.begin(), m_solo.end(), true) != m_solo.end();
}

bool CEditorBlk::anyMute() const
{
    return m_muteMode && std::find(m_mute.begin(), m_mute.end(), true) != m_mute.end();
}

int CEditorBlk::soloMuteIndex(const uchar* address, int len) const
{
    for (size_t i = 0; i < m_soloMuteMessages.size(); ++i) {
        const std::vector<uchar>& message = m_soloMuteMessages[i];
        if (int(message.size()) == len && std::memcmp(message.data(), address, size_t(len)) == 0)
            return int(i);
    }
    return -1;
}

// Solo ranks above mute. A soloed address is sent even if muted; while another one is soloed it is
// withheld; with no solo, mute decides. Addresses not in the list pass. Both flag lists must be as
// long as the message list, as the index is used directly.
bool CEditorBlk::soloMuteAllows(int, const uchar* address, int len) const
{
    const int i = soloMuteIndex(address, len);
    if (i < 0)
        return true;
    if (m_soloMode) {
        if (m_solo[size_t(i)])
            return true;
        if (anySolo())
            return false;
    }
    return !(m_muteMode && m_mute[size_t(i)]);
}

// Forms the message for one level: zeros of the parameter's size for silence, otherwise the value
// in the current image. A failure leaves both outputs untouched.
bool CEditorBlk::soloMuteLevel(int index, bool silence, std::vector<uchar>* address, std::vector<uchar>* bytes) const
{
    if (index < 0 || index >= getSoloMuteCount())
        return false;
    const std::vector<uchar>& level = m_soloMuteMessages[size_t(index)];
    PRM_LOCATION at;
    if (!locateParam(m_soloMuteMidi, level.data(), &at))
        return false;
    *address = level;
    if (silence)
        bytes->assign(at.prm->byteSize, 0);
    else
        bytes->assign(at.blk->currentImage + at.position, at.blk->currentImage + at.position + at.prm->byteSize);
    return true;
}

// Goes straight to the sender without soloMuteAllows, which would hold back the silencing message
// itself. The image is not changed, so the level can be restored from it.
void CEditorBlk::sendSoloMuteMessage(int index, bool silence)
{
    std::vector<uchar> address;
    std::vector<uchar> bytes;
    if (!soloMuteLevel(index, silence, &address, &bytes))
        return;
    CMidiCtrl ctrl(m_owner, 0);
    ctrl.sendParam(m_soloMuteMidi, address.data(), bytes.data(), int(bytes.size()), -1);
}
