#pragma once

#include <QList>
#include <QString>

#include "model/PrmAddress.h"

class CMidiFormat;
class CPrmCtrl;

// One group: entry k of both lists forms pair k (a switch and its companion).
struct SPECIAL_PRM_DATA {
    int function = 0; // 100 = exclusive switch group
    QList<PRM_ADDRESS> switches;
    QList<PRM_ADDRESS> companions;
};

// Special parameter groups of section "param_special_func". In an exclusive group only switches
// whose companions hold the same value stay on together; the others are switched off in the
// image, queued as changes and not sent.
class CSpecialPrmInfo {
public:
    CSpecialPrmInfo() = default;
    CSpecialPrmInfo(const CSpecialPrmInfo&) = delete;
    CSpecialPrmInfo& operator=(const CSpecialPrmInfo&) = delete;
    virtual ~CSpecialPrmInfo() = default;

    // The groups are applied to the map; their address lengths come from the rows themselves.
    void setLinks(const CMidiFormat* formats, CPrmCtrl* map);
    // 1 whenever the file could be opened; broken groups are left out.
    int load(const QString& path);
    void clear();

    // Applies the first group entry that matches the written parameter; 1 when a switch changed.
    int apply(int midi, const unsigned char* address, int len);

    int groupCount() const { return static_cast<int>(m_groups.size()); }

private:
    int applyExclusive(const SPECIAL_PRM_DATA& group, int pair, bool companionWritten);

    CPrmCtrl* m_map = nullptr;
    QList<SPECIAL_PRM_DATA> m_groups;
};
