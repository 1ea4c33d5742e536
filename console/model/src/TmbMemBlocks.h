#pragma once

#include "model/BlockRecords.h"
#include "model/CEditorBlk.h"

#include <QByteArray>

// Addresses are held as byte arrays; the block model reads them as bytes.
inline const uchar* blockAddress(const QByteArray& adrs)
{
    return reinterpret_cast<const uchar*>(adrs.constData());
}

// The largest stored voice a definition may describe.
inline constexpr qint64 kMaxVoiceSize = 1024 * 1024;
