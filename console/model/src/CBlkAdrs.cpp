/*
 * Reads lists of block addresses, grouped by bank, and hands out copies by bank and position. The
 * address formats must be set before load(), since a row's message set decides how many address
 * bytes its hex field needs.
 */
#include "model/CBlkAdrs.h"

#include "DefinitionRow.h"
#include "RowTokens.h"
#include "model/CIniFileJob.h"
#include "model/CMidiFormat.h"

CBlkAdrs::~CBlkAdrs() = default;

int CBlkAdrs::load(const QString& path)
{
    CIniFileJob ini(path);
    if (!m_formats || !ini.isOpen())
        return ini.error();
    // A row whose message set has no address length, or whose hex field does not fit that length,
    // is refused.
    const bool read = readSectionLists(ini, "bank_block_adrs_list", &m_banks, [this](RowTokens& row, LIBTMBDATA_ADRS* entry) {
        const int midi = row.number();
        const int adrsLen = m_formats->getAddressLength(midi);
        if (adrsLen <= 0 || !hexField(row.token(), adrsLen, &entry->adrs))
            return false;
        entry->midi = static_cast<quint16>(midi);
        return true;
    });
    return read ? 1 : ini.error();
}

int CBlkAdrs::getAdrsCount(int bank) const
{
    if (bank < 0 || bank >= listCount())
        return 0;
    return static_cast<int>(m_banks[bank].size());
}

bool CBlkAdrs::getAdrs(LIBTMBDATA_ADRS* out, int bank, int index) const
{
    const LIBTMBDATA_ADRS* entry = adrsAt(bank, index);
    if (!entry)
        return false;
    *out = *entry;
    return true;
}

const LIBTMBDATA_ADRS* CBlkAdrs::adrsAt(int bank, int index) const
{
    // A bad bank has a count of 0, so this test covers it too.
    if (index < 0 || index >= getAdrsCount(bank))
        return nullptr;
    return &m_banks[size_t(bank)][size_t(index)];
}
