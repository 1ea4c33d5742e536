#pragma once

#include "model/BlockRecords.h"

#include <QList>

#include <cstdint>
#include <memory>
#include <vector>

class CIniFileJob;
class CMidiFormat;

// The memory blocks of one definition file: section "block_list" and the block sections it names.
// Owns the ranges, parameters and images its BLK records refer to; the records stay in place
// until the next load or clear.
//
// Every block is checked as it is read: its message sets exist, every range has elements, and
// every parameter's elements lie inside the block's images. The blocks are indexed by message set
// and first address byte, and each block's parameters by address, so that a lookup walks only
// the few blocks and parameters that can hold the address.
class CBlockList
{
public:
    CBlockList();
    ~CBlockList();

    CBlockList(const CBlockList&) = delete;
    CBlockList& operator=(const CBlockList&) = delete;

    // Reads the blocks through an open job; with withNames it also keeps, per block, the name of
    // element 0 of each parameter. 1, or 0 at the first missing or unfit value (what was read
    // before stays).
    int load(CIniFileJob& job, const CMidiFormat& format, bool withNames);
    void clear();

    int count() const { return int(m_blocks.size()); }
    BLK* block(int index) { return index >= 0 && index < count() ? &m_blocks[size_t(index)] : nullptr; }
    const BLK* block(int index) const { return index >= 0 && index < count() ? &m_blocks[size_t(index)] : nullptr; }
    QList<BLK*> blocks();
    // The first block of set midi whose ranges hold the address (adrsLen bytes, the set's
    // address length), and in *range the position of the first of its ranges that does; null
    // when no block does.
    const BLK* blockAt(int midi, const uchar* address, int adrsLen, int* range) const;
    // Element-0 names of the parameters of a block; null without names or for another index.
    const CStrArray* names(int index) const;

private:
    struct Storage;
    // One range of a block that may hold the addresses of one message set and first byte, with
    // the limits of its first address bytes at hand.
    static constexpr int kHeldBytes = 4;
    struct IndexEntry
    {
        int block;
        int range;
        uchar lowest[kHeldBytes];
        uchar highest[kHeldBytes];
    };
    int loadBlocks(CIniFileJob& job, const CMidiFormat& format, const QList<QByteArray>& sections);
    int loadBlock(CIniFileJob& job, const CMidiFormat& format, const char* section, CStrArray* names);
    void buildIndexes(const CMidiFormat& format);

    std::vector<std::unique_ptr<Storage>> m_storage;
    std::vector<BLK> m_blocks;
    // The ranges by message set and first address byte, in block and range order: those of
    // the set in slot s and byte b are m_index[m_indexStart[256 s + b]] up to the next start.
    std::vector<IndexEntry> m_index;
    std::vector<uint32_t> m_indexStart;
    std::vector<int> m_setSlot; // per message set 0 to 255, its slot; -1 when no block has it
    std::vector<CStrArray> m_names;
    bool m_withNames = false;
};
