/*
 * Finds a parameter by its address through a hash table over entries sorted by their leading
 * address bytes. build must run first, and find needs the same parameter array, because entries
 * hold positions in it. Index bytes are set back to the range's lowest address before the search,
 * so one entry serves all elements.
 */
#include "model/ParamAddressIndex.h"

#include "model/BlockRecords.h"

#include <algorithm>

namespace {

constexpr int kKeyBytes = 8;

} // namespace

size_t ParamAddressIndex::slotOf(uint64_t key) const
{
    // The top bits of the product mix every key byte.
    return size_t((key * 0x9E3779B97F4A7C15ull) >> m_shift);
}

void ParamAddressIndex::build(const BLKPRM* prms, int count, int adrsLen)
{
    m_entries.clear();
    m_slots.clear();
    m_adrsLen = adrsLen;
    for (int i = 0; i < count; ++i) {
        const std::vector<uchar>& adrs = prms[i].adrs;
        if (adrs.size() < size_t(adrsLen))
            continue;
        uint64_t key = 0;
        // Short addresses are padded with zeros at the low end, as find does: 37 01 02 becomes
        // 0x3701020000000000.
        for (int k = 0; k < kKeyBytes; ++k)
            key = (key << 8) | (k < adrsLen ? adrs[size_t(k)] : 0);
        m_entries.push_back({key, i});
    }
    // Stable, so among equal addresses the parameter that comes first in the array is the one
    // found.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    // The capacity is a power of two with at least half the slots free, which lets probing end at
    // an empty slot. Five entries give 16 slots and a shift of 60, leaving four bits as the slot
    // number.
    size_t capacity = 2;
    m_shift = 63;
    while (capacity < 2 * m_entries.size()) {
        capacity *= 2;
        --m_shift;
    }
    m_slots.assign(capacity, -1);
    for (size_t e = 0; e < m_entries.size(); ++e) {
        // Only the first entry of a run of equal keys gets a slot; find walks the rest of the run
        // from there.
        if (e > 0 && m_entries[e - 1].key == m_entries[e].key)
            continue;
        size_t s = slotOf(m_entries[e].key);
        while (m_slots[s] >= 0)
            s = (s + 1) & (capacity - 1);
        m_slots[s] = int(e);
    }
}

int ParamAddressIndex::find(const BLKPRM* prms, const uchar* address, const BLKADRINFO& range, int adrsLen) const
{
    if (adrsLen != m_adrsLen || m_slots.empty() || range.minAdrs.size() < size_t(adrsLen)
        || range.indexMin.size() < size_t(adrsLen) || range.indexMax.size() < size_t(adrsLen))
        return -1;
    const uchar* lowest = range.minAdrs.data();
    const uchar* indexMin = range.indexMin.data();
    const uchar* indexMax = range.indexMax.data();
    // The address as element 0 has it: index bytes at the range's lowest address.
    auto normalised = [&](int k) { return indexMin[k] != indexMax[k] ? lowest[k] : address[k]; };
    const int keyed = std::min(adrsLen, kKeyBytes);
    uint64_t key = 0;
    for (int k = 0; k < keyed; ++k)
        key = (key << 8) | normalised(k);
    key <<= 8 * (kKeyBytes - keyed);
    size_t s = slotOf(key);
    while (m_slots[s] >= 0 && m_entries[size_t(m_slots[s])].key != key)
        s = (s + 1) & (m_slots.size() - 1);
    if (m_slots[s] < 0)
        return -1;
    // Addresses longer than the key: the first entry of the key whose further bytes match.
    for (size_t e = size_t(m_slots[s]); e < m_entries.size() && m_entries[e].key == key; ++e) {
        const uchar* adrs = prms[m_entries[e].prm].adrs.data();
        int k = kKeyBytes;
        while (k < adrsLen && adrs[k] == normalised(k))
            ++k;
        if (k >= adrsLen)
            return m_entries[e].prm;
    }
    return -1;
}
