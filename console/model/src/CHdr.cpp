/*
 * Reads lists of items, one list per template, from a definition file and hands them out by
 * template and item number. load() passes readItem() to readSectionLists() to turn rows into
 * items; the getters then give a copy or a pointer into the stored lists.
 */
#include "model/CHdr.h"

#include "DefinitionRow.h"
#include "RowTokens.h"
#include "model/CIniFileJob.h"

namespace {

bool readItem(RowTokens& row, LIBHDRDATA* item)
{
    item->kind = row.number();
    const int adrsLen = row.number();
    // Checked before the narrowing to 16 bits: 65536 would be stored as 0 and no longer match the
    // addresses read with it.
    if (adrsLen < 0 || adrsLen > 0xFFFF)
        return false;
    item->adrsLen = static_cast<quint16>(adrsLen);
    item->midi = static_cast<quint16>(row.number());
    if (!hexField(row.token(), adrsLen, &item->adrs) || !hexField(row.token(), adrsLen, &item->adrs2))
        return false;
    item->count = static_cast<quint16>(row.number());
    item->dispStyle = static_cast<quint16>(row.number());
    item->text = QByteArray(row.token());
    return true;
}

} // namespace

CHdr::~CHdr() = default;

int CHdr::load(const QString& path)
{
    CIniFileJob ini(path);
    if (!ini.isOpen() || !readSectionLists(ini, "LibHdrTplList", &m_templates, readItem))
        return ini.error();
    return 1;
}

int CHdr::itemCount(int tpl) const
{
    if (tpl < 0 || tpl >= static_cast<int>(m_templates.size()))
        return 0;
    return static_cast<int>(m_templates[tpl].size());
}

bool CHdr::getItem(LIBHDRDATA* out, int tpl, int item) const
{
    const LIBHDRDATA* found = findItem(tpl, item);
    if (!found)
        return false;
    *out = *found;
    return true;
}

const LIBHDRDATA* CHdr::findItem(int tpl, int item) const
{
    // itemCount() gives 0 for a bad template number, so this one test covers both numbers.
    if (item < 0 || item >= itemCount(tpl))
        return nullptr;
    return &m_templates[tpl][item];
}
