/*
 * Builds the wiring from the compiled-in identity constants and the KeyIDList section of the
 * surface file, returning early with every note 0 when that section cannot be selected.
 */
#include "surfacesim/ShippedWiring.h"

#include "model/CDataFolder.h"
#include "model/CIniFileJob.h"
#include "model/DeviceIdentity.h"

#include <QByteArray>

namespace surfacesim {

SurfaceWiring loadShippedWiring()
{
    SurfaceWiring wiring;
    wiring.makerId = kMakerId;
    wiring.modelId = kSurfaceModelId;
    CIniFileJob ini(CDataFolder::resolve(CDataFolder::moduleFolder() + "/TZEDITOR/CALYX-VELAZN/K9V.tpr"));
    if (!ini.setSection("KeyIDList"))
        return wiring;
    for (int key = 0; key < SimulatedSurface::kKeyCount; ++key) {
        QString note;
        if (!ini.getString(QByteArray::number(key).constData(), &note))
            continue;
        bool ok = false;
        // Notes are read as hexadecimal, so "3C" gives 60; unreadable text or a value above 0x7F
        // leaves the key at 0.
        const int value = note.trimmed().toInt(&ok, 16);
        if (ok && value >= 0 && value <= 0x7F)
            wiring.keyNotes[std::size_t(key)] = std::uint8_t(value);
    }
    return wiring;
}

} // namespace surfacesim
