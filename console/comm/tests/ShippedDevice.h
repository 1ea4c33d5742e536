#pragma once
// The shipped definition files as the simulated device and the maps meet them in tests.

#include "devicesim/DefinitionProfile.h"
#include "devicesim/SimulatedDevice.h"
#include "model/CEditorBlk.h"
#include "model/CPrmCtrl.h"

#include <QByteArray>

namespace shipped {

inline const devicesim::DeviceProfile& device()
{
    static const devicesim::DeviceProfile profile = devicesim::loadShippedProfile();
    return profile;
}

// The bytes a dump of `address` carries, as `map` holds them in its edit buffer.
inline QByteArray blockBytes(CPrmCtrl* map, const QByteArray& address)
{
    BLK blk;
    BLKPRM prm;
    const auto* a = reinterpret_cast<const uchar*>(address.constData());
    if (!map->blocks()->findParam(0, a, &blk, &prm) || prm.adrsInfoIndex >= blk.adrsInfoSize)
        return {};
    const BLKADRINFO& range = blk.adrsInfo[prm.adrsInfoIndex];
    const int start = prm.offset + CEditorBlk::getElementIndex(a, 3, range) * range.stride;
    return QByteArray(reinterpret_cast<const char*>(blk.currentImage) + start, blk.size);
}

// The device's multi with parts that select voices that exist (Normal Preset 1), as a real
// device's do; the map would otherwise fall back to its first bank.
inline void selectExistingVoices(devicesim::SimulatedDevice& target)
{
    for (const devicesim::Block& b : device().frames[0].blocks) {
        if (b.address[0] != 0x37)
            continue;
        QByteArray data = b.data;
        data[0] = 0x3F;
        data[1] = 0x00;
        data[2] = static_cast<char>(b.address[1]);
        target.setBlockData(b.address, data);
    }
}

} // namespace shipped
