#pragma once

#include "model/BlockRecords.h"

#include <QList>

#include <memory>
#include <vector>

class CIniFileJob;
class CMidiFormat;

// The memory blocks of one definition file: section "block_list" and the block sections it names.
// Owns the ranges, parameters and images its BLK records refer to; the records stay in place
// until the next load or clear.
//
// Every block is checked as it is read: its message sets exist, every range has elements, and
// every parameter's elements lie inside the block's images.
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
    BLK* block(int index);
    const BLK* block(int index) const;
    QList<BLK*> blocks();
    // Element-0 names of the parameters of a block; null without names or for another index.
    const CStrArray* names(int index) const;

private:
    struct Storage;
    int loadBlock(CIniFileJob& job, const CMidiFormat& format, const char* section, CStrArray* names);

    std::vector<std::unique_ptr<Storage>> m_storage;
    std::vector<BLK> m_blocks;
    std::vector<CStrArray> m_names;
    bool m_withNames = false;
};
