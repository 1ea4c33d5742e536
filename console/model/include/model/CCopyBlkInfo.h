#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "model/PrmAddress.h"

class CMidiFormat;
class CPrmCtrl;

// Four addresses of message set 0 and a number, as the block-copy keys carry them.
struct COPY_BLKADRINFO {
    QList<QByteArray> adrs;
    int value = 0;
};

// One trigger value with the blocks it copies.
struct COPY_BLK_ADRS {
    int value = 0;
    QList<PRM_ADDRESS> blocks;
};

// One section "PrmCopyInfo" + n.
struct COPY_BLK_INFO {
    unsigned char emptyVoice[3] = {0, 0, 0};
    COPY_BLKADRINFO voiceMsb, voiceLsb, voicePc, trigger;
    QList<COPY_BLK_ADRS> triggers;
    int memoryMaxSize = 0;
    int memoryOffsetSize = 0;
    COPY_BLKADRINFO memoryCheckAddress, memoryAddress;
    PRM_ADDRESS memoryBlock;
    int paramUpdate = 0;
};

// Block-copy descriptions; the rest of the system reads only their memory offsets, which shift
// the voice numbers shown for a bank's memory address.
class CCopyBlkInfo {
public:
    CCopyBlkInfo() = default;
    CCopyBlkInfo(const CCopyBlkInfo&) = delete;
    CCopyBlkInfo& operator=(const CCopyBlkInfo&) = delete;
    virtual ~CCopyBlkInfo() = default;

    // The rules are read with the map's message templates; the map itself is not needed.
    void setLinks(const CMidiFormat* formats, CPrmCtrl* map);
    // Reads PrmCopyInfo0, PrmCopyInfo1, ... until one is missing or incomplete; always 1.
    int load(const QString& path);

    int getMemoryOffsetSize(int n) const;
    int recordCount() const { return static_cast<int>(m_records.size()); }

private:
    const CMidiFormat* m_formats = nullptr;
    QList<COPY_BLK_INFO> m_records;
};
