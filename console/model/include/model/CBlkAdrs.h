#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class CMidiFormat;

// One device block address of a voice layout.
struct LIBTMBDATA_ADRS {
    QByteArray adrs;   // as long as the address length of the message set
    quint16 midi = 0;  // message set
};

// The bank block address lists of a map ("bank_block_adrs_list"): per voice bank the device
// blocks that make up one voice, used to lay voices out block by block in library files and
// bulk dumps.
class CBlkAdrs {
public:
    CBlkAdrs() = default;
    CBlkAdrs(const CBlkAdrs&) = delete;
    CBlkAdrs& operator=(const CBlkAdrs&) = delete;
    virtual ~CBlkAdrs();

    // The templates that give the address lengths; set before load.
    void setMidiFormat(const CMidiFormat* formats) { m_formats = formats; }

    // 1 on success; 0 at the first missing section, key or row, a message set without an
    // address length or an address shorter than it. What was read before a failure stays.
    int load(const QString& path);

    int listCount() const { return static_cast<int>(m_banks.size()); }
    // Number of block addresses of the bank's list; 0 for a list that does not exist.
    int getAdrsCount(int bank) const;
    // A copy of one entry; false (out untouched) for a list or index that does not exist, as
    // library files name lists by number.
    bool getAdrs(LIBTMBDATA_ADRS* out, int bank, int index) const;
    // The entry in place; null for a list or index that does not exist.
    const LIBTMBDATA_ADRS* adrsAt(int bank, int index) const;

private:
    std::vector<std::vector<LIBTMBDATA_ADRS>> m_banks;
    const CMidiFormat* m_formats = nullptr;
};
