#pragma once

#include <QString>

#include <string>
#include <unordered_map>
#include <vector>

class CEditorBlk;
class CIniFileJob;
class CMidiFormat;

// A parameter's initial-data link: which target list and which data map its value selects from.
struct INITLINK
{
    short adrsIndex = 0; // into the "Init adrs" lists
    short mapIndex = 0;  // into the "InitDataMapList" maps
};

// One target of a link: the written address a gives the target (a[k] & andMask[k]) | orBits[k].
struct INITADRS_DATA
{
    short midi = 0; // message set of the target parameter
    std::vector<uchar> orBits;
    std::vector<uchar> andMask;
};
using INITADRS = std::vector<INITADRS_DATA>;

// What one target becomes: per element its range, styles, name and (unless the default's first
// byte is FF) its value.
struct INITDATAITEM
{
    uchar count = 0; // value size in bytes; 0 for an empty item
    short asgnStyle = 0;
    short dispStyle = 0;
    QString name;
    std::vector<uchar> min;
    std::vector<uchar> max;
    std::vector<uchar> def;
};

// One initial-data entry: item i redefines target i of the link's target list.
struct INITDATA
{
    int sendFlag = 0; // non-zero: redefined values are also sent to the device
    std::vector<INITDATAITEM> items;
};

// The initial-data links of a block model: parameters whose value selects what other parameters
// mean (an effect type selecting its parameters' ranges, say). Read from the sections
// "InitLinkList", "Init adrs", "Init data" and "InitDataMapList", all required.
class CinitLink
{
public:
    CinitLink();
    virtual ~CinitLink();

    CinitLink(const CinitLink&) = delete;
    CinitLink& operator=(const CinitLink&) = delete;

    // Replaces the links: 1 when all four sections were read and fit, else 0.
    int loadAll(const QString& path, const CMidiFormat* format);

    // The targets and the entry that value (size bytes, written at (midi, address) to a
    // parameter with the link initLink) selects; 1 or 0. A value without its own key is tried
    // together with the image byte in front of the parameter (a type number and its category).
    int lookup(const CEditorBlk* blk, int midi, const uchar* address, const uchar* value, int size, short initLink,
               const INITADRS** outAdrs, const INITDATA** outData) const;
    // The target list of the link initLink, whatever the value; null for a link out of range.
    const INITADRS* targetsOf(short initLink) const;
    // The data index the map mapIndex keeps for the value's bytes as uppercase hex text; 1 or 0.
    int findDataIndex(const uchar* value, int size, int mapIndex, short* out) const;

    void clear();

    int linkCount() const { return int(m_links.size()); }
    int adrsCount() const { return int(m_adrs.size()); }
    int dataCount() const { return int(m_data.size()); }
    int dataMapCount() const { return int(m_dataMaps.size()); }
    const INITADRS* adrs(int index) const;
    const INITDATA* data(int index) const;

private:
    int loadInitLinkList(CIniFileJob& job);
    int loadInitAdrs(CIniFileJob& job);
    int loadInitData(CIniFileJob& job);
    int loadInitDataMapList(CIniFileJob& job);

    const CMidiFormat* m_format = nullptr;
    std::vector<INITLINK> m_links;
    std::vector<INITADRS> m_adrs;
    std::vector<INITDATA> m_data;
    std::vector<std::unordered_map<std::string, short>> m_dataMaps;
};
