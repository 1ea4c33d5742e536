#pragma once

#include <QtGlobal>

#include <cstdint>
#include <vector>

struct BLKADRINFO;
struct BLKPRM;

// The parameters of one block by the address of their element 0, so that finding the parameter
// of an address does not walk the block's list. Where several parameters share an address, the
// first of the list is the one found, as a walk would find it.
class ParamAddressIndex
{
public:
    // Indexes the parameters whose addresses have at least adrsLen bytes.
    void build(const BLKPRM* prms, int count, int adrsLen);

    // The position in prms of the first parameter whose element-0 address is `address` with the
    // index bytes of `range` set to the range's lowest address; -1 when there is none, or when
    // the address is not as long as the indexed ones.
    int find(const BLKPRM* prms, const uchar* address, const BLKADRINFO& range, int adrsLen) const;

private:
    struct Entry
    {
        uint64_t key; // the first eight address bytes, big-endian
        int prm;
    };
    size_t slotOf(uint64_t key) const;

    std::vector<Entry> m_entries; // ordered by key, then position
    // Open addressing over the keys: per slot the first entry of its key, -1 for none.
    std::vector<int> m_slots;
    int m_shift = 63; // 64 less the bits of a slot number
    int m_adrsLen = 0;
};
