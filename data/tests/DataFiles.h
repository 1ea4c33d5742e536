#pragma once
// Where the test finds the shipped definition files: beside the core library, as the editor does.

#include "model/CDataFolder.h"

#include <QString>

inline QString dataFile(const QString& relative)
{
    return CDataFolder::resolve(CDataFolder::moduleFolder() + "/TZEDITOR/CALYX-VELAZN/" + relative);
}

inline const QString kMultiMap = "MECALYX-VELAZN.tpm";
inline const QString kVoiceMap = "CALYX-VELAZN(Voice)/VECALYX-VELAZN.tpm";
