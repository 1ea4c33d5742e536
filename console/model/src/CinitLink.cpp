/*
 * Loads four tables from a definition file and finds the targets and the data record that belong
 * to a parameter value. loadAll fills the tables one after another, and a link row pairs an index
 * into the address lists with an index into the key maps. lookup follows such a link: the address
 * list gives the targets, and the value, spelled as hex text, is the key whose map entry indexes
 * the data records. Indices are stored as read and checked only on use, so a link that points
 * nowhere gives no result instead of failing the load.
 */
#include "model/CinitLink.h"

#include "model/CEditorBlk.h"
#include "model/CIniFileJob.h"
#include "model/CMidiFormat.h"

#include "DefinitionReading.h"
#include "RowTokens.h"

namespace {

bool listSize(CIniFileJob& job, int* out)
{
    return job.getInt("size", out) && *out >= 0 && *out <= definition::kMaxListSize;
}

// "size" given by the first token of its value.
bool firstTokenSize(CIniFileJob& job, const char* key, int* out)
{
    return firstTokenOf(job, key, out) && *out >= 0 && *out <= definition::kMaxListSize;
}

} // namespace

CinitLink::CinitLink() = default;
CinitLink::~CinitLink() = default;

// Pointers handed out by adrs, data and lookup point into these vectors, so they must not be used
// after this call or after a new loadAll.
void CinitLink::clear()
{
    m_links.clear();
    m_adrs.clear();
    m_data.clear();
    m_dataMaps.clear();
}

const INITADRS* CinitLink::adrs(int index) const
{
    return index >= 0 && index < adrsCount() ? &m_adrs[size_t(index)] : nullptr;
}

const INITDATA* CinitLink::data(int index) const
{
    return index >= 0 && index < dataCount() ? &m_data[size_t(index)] : nullptr;
}

int CinitLink::loadAll(const QString& path, const CMidiFormat* format)
{
    clear();
    // Set before the readers run, because loadInitAdrs takes the address lengths from it.
    m_format = format;
    CIniFileJob job(path);
    if (!job.isOpen() || !format)
        return job.error();
    // The first reader that fails ends the load; what was read up to then stays in the tables.
    if (!loadInitLinkList(job) || !loadInitAdrs(job) || !loadInitData(job) || !loadInitDataMapList(job))
        return job.error();
    return 1;
}

int CinitLink::loadInitLinkList(CIniFileJob& job)
{
    int count = 0;
    if (!job.setSection("InitLinkList") || !listSize(job, &count))
        return 0;
    return readRows(job, count, [this](RowTokens& row) {
        INITLINK link;
        // Each call takes the next token, so the order of these statements is the column order of
        // the row.
        link.adrsIndex = short(row.number());
        link.mapIndex = short(row.number());
        m_links.push_back(link);
        return true;
    });
}

int CinitLink::loadInitAdrs(CIniFileJob& job)
{
    QList<QByteArray> sections;
    if (!definition::readSectionNames(job, "Init adrs", &sections))
        return 0;
    // An address list's place in the section list is the number a link's adrsIndex refers to, so a
    // bad section fails the load instead of being skipped, which would shift the later ones.
    for (const QByteArray& section : sections) {
        int count = 0;
        if (!job.setSection(section.constData()) || !listSize(job, &count))
            return 0;
        INITADRS targets;
        const bool read = readRows(job, count, [this, &targets](RowTokens& row) {
            INITADRS_DATA target;
            target.midi = short(row.number());
            // The row's first column decides how many bytes the two hex fields after it have.
            const int adrsLen = m_format->getAddressLength(target.midi);
            target.orBits = row.bytes(adrsLen);
            target.andMask = row.bytes(adrsLen);
            targets.push_back(std::move(target));
            // A message set with no address length makes the row, and with it the load, fail.
            return adrsLen != 0;
        });
        if (!read)
            return 0;
        m_adrs.push_back(std::move(targets));
    }
    return 1;
}

int CinitLink::loadInitData(CIniFileJob& job)
{
    QList<QByteArray> sections;
    if (!definition::readSectionNames(job, "Init data", &sections))
        return 0;
    char value[CIniFileJob::ValueBufferSize];
    for (const QByteArray& section : sections) {
        INITDATA entry;
        int itemCount = 0;
        int rows = 0;
        if (!job.setSection(section.constData()) || !job.getString("prmSize", value, sizeof value))
            return 0;
        {
            RowTokens row(job, value);
            itemCount = row.number();
            entry.sendFlag = row.number();
        }
        if (itemCount < 0 || itemCount > definition::kMaxListSize || !firstTokenSize(job, "size", &rows))
            return 0;
        int r = 0;
        // j counts items and r counts rows across all items, so items of 3 and 1 bytes take rows 0
        // to 2 and row 3. Items declared beyond the last row are not created.
        for (int j = 0; j < itemCount && r < rows; ++j) {
            if (!job.getString(rowKey(r).constData(), value, sizeof value))
                return 0;
            RowTokens row(job, value);
            INITDATAITEM item;
            item.count = uchar(row.hexNumber());
            // An empty item takes no row: the next item starts on the same row.
            if (item.count != 0) {
                // Sized for the whole item at once; the item's first row fills byte 0 and the
                // following rows fill one byte each.
                item.min.assign(item.count, 0);
                item.max.assign(item.count, 0);
                item.def.assign(item.count, 0);
                item.min[0] = row.firstByte();
                item.max[0] = row.firstByte();
                item.def[0] = row.firstByte();
                item.asgnStyle = short(row.number());
                item.dispStyle = short(row.number());
                item.name = QString::fromLatin1(row.token());
                ++r;
                for (int k = 1; k < item.count; ++k, ++r) {
                    // A missing row leaves its byte's min, max and def at zero but still uses up a
                    // row number, so later items keep their rows.
                    if (!job.getString(rowKey(r).constData(), value, sizeof value))
                        continue;
                    RowTokens more(job, value);
                    // The first column holds the count on an item's first row; here it is passed
                    // over.
                    more.token();
                    item.min[size_t(k)] = more.firstByte();
                    item.max[size_t(k)] = more.firstByte();
                    item.def[size_t(k)] = more.firstByte();
                }
            }
            entry.items.push_back(std::move(item));
        }
        m_data.push_back(std::move(entry));
    }
    return 1;
}

int CinitLink::loadInitDataMapList(CIniFileJob& job)
{
    QList<QByteArray> sections;
    if (!definition::readSectionNames(job, "InitDataMapList", &sections))
        return 0;
    for (const QByteArray& section : sections) {
        int count = 0;
        if (!job.setSection(section.constData()) || !listSize(job, &count))
            return 0;
        std::unordered_map<std::string, short> map;
        const bool read = readRows(job, count, [&map](RowTokens& row) {
            std::string key = row.token();
            const short index = short(row.number());
            map.try_emplace(std::move(key), index); // a repeated key keeps its first value
            return true;
        });
        if (!read)
            return 0;
        m_dataMaps.push_back(std::move(map));
    }
    return 1;
}

// Spells the bytes as the map's key, two upper-case digits each without separators: 0x05 and 0xA0
// give "05A0". *out is written only when the key is found.
int CinitLink::findDataIndex(const uchar* value, int size, int mapIndex, short* out) const
{
    if (mapIndex < 0 || mapIndex >= dataMapCount() || size < 0)
        return 0;
    static const char digits[] = "0123456789ABCDEF";
    std::string key;
    for (int i = 0; i < size; ++i) {
        key += digits[value[i] >> 4];
        key += digits[value[i] & 0x0F];
    }
    const auto& map = m_dataMaps[size_t(mapIndex)];
    const auto it = map.find(key);
    if (it == map.end())
        return 0;
    *out = it->second;
    return 1;
}

const INITADRS* CinitLink::targetsOf(short initLink) const
{
    return initLink >= 0 && initLink < linkCount() ? adrs(m_links[size_t(initLink)].adrsIndex) : nullptr;
}

// Tries the value alone and then with the byte in front of it: for a value 05 preceded by 01,
// first "05", then "0105". The two results are written only on success.
int CinitLink::lookup(const CEditorBlk* blk, int midi, const uchar* address, const uchar* value, int size,
                      short initLink, const INITADRS** outAdrs, const INITDATA** outData) const
{
    const INITADRS* targets = targetsOf(initLink);
    if (!targets || size < 1)
        return 0;
    // The index is in range here, since targetsOf returns null for a link number outside the
    // table.
    const INITLINK& link = m_links[size_t(initLink)];
    short dataIndex = 0;
    if (!findDataIndex(value, size, link.mapIndex, &dataIndex)) {
        // The key of the byte in front of the parameter followed by the value.
        uchar before[256] = {}; // a parameter's size is one byte
        if (!blk || !blk->getParamBytesAt(midi, address, before, -1))
            return 0;
        std::vector<uchar> key(1, before[0]);
        key.insert(key.end(), value, value + size);
        if (!findDataIndex(key.data(), int(key.size()), link.mapIndex, &dataIndex))
            return 0;
    }
    // The index comes from the file unchecked; data turns one outside the table into null.
    const INITDATA* entry = data(dataIndex);
    if (!entry)
        return 0;
    *outAdrs = targets;
    *outData = entry;
    return 1;
}
