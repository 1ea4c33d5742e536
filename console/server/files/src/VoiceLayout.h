#pragma once

#include "model/CBlkAdrs.h"
#include "model/CEditorBlk.h"

#include <QtGlobal>

// A stored voice laid out in a file: the blocks of one block-address list, in list order.
namespace voicelayout {

inline const uchar* address(const LIBTMBDATA_ADRS& adrs)
{
    return reinterpret_cast<const uchar*>(adrs.adrs.constData());
}

// step(address, block, parameter) for each address of the list in order, with the records in
// place inside the model; false at the first address the block model does not hold, or as soon as
// step answers false.
template <typename Step>
bool forEachBlock(const CEditorBlk* blocks, const CBlkAdrs* lists, int list, Step step)
{
    if (!blocks || !lists)
        return false;
    for (int i = 0; i < lists->getAdrsCount(list); ++i) {
        const LIBTMBDATA_ADRS* adrs = lists->adrsAt(list, i);
        PRM_LOCATION at;
        if (!adrs || !blocks->locateParam(adrs->midi, address(*adrs), &at) || at.blk->size < 0
            || !step(*adrs, *at.blk, *at.prm))
            return false;
    }
    return true;
}

} // namespace voicelayout
