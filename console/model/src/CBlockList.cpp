#include "model/CBlockList.h"

#include "model/ByteUtils.h"
#include "model/CIniFileJob.h"
#include "model/CMidiFormat.h"

#include "DefinitionReading.h"
#include "RowTokens.h"

#include <algorithm>
#include <cstring>

int elementCount(const uchar* indexMin, const uchar* indexMax, int adrsLen)
{
    long long count = 1;
    for (int k = 0; k < adrsLen; ++k) {
        const int span = int(indexMax[k]) - int(indexMin[k]) + 1;
        if (span <= 0)
            return 0;
        count *= span;
        // No image holds more elements than a definition buffer has bytes.
        if (count > kMaxDefinitionBytes)
            return 0;
    }
    return int(count);
}

void writeRepeated(const char* text, uchar* dst, int count, int stride, int n)
{
    hexToBytes(text, dst, count);
    for (int k = 1; k < n; ++k)
        std::memcpy(dst + size_t(stride) * size_t(k), dst, size_t(count));
}

struct CBlockList::Storage
{
    std::vector<BLKADRINFO> adrsInfo;
    std::vector<BLKPRM> prms;
    std::vector<uchar> initImage;
    std::vector<uchar> currentImage;
    std::vector<uchar> thirdImage;

    void referTo(BLK* blk)
    {
        blk->adrsInfo = adrsInfo.data();
        blk->prms = prms.data();
        blk->prmCount = int(prms.size());
        blk->initImage = initImage.data();
        blk->currentImage = currentImage.data();
        blk->thirdImage = thirdImage.data();
    }
};

CBlockList::CBlockList() = default;
CBlockList::~CBlockList() = default;

void CBlockList::clear()
{
    m_blocks.clear();
    m_storage.clear();
    m_names.clear();
}

BLK* CBlockList::block(int index)
{
    return index >= 0 && index < count() ? &m_blocks[size_t(index)] : nullptr;
}

const BLK* CBlockList::block(int index) const
{
    return index >= 0 && index < count() ? &m_blocks[size_t(index)] : nullptr;
}

QList<BLK*> CBlockList::blocks()
{
    QList<BLK*> list;
    for (BLK& blk : m_blocks)
        list.append(&blk);
    return list;
}

const CStrArray* CBlockList::names(int index) const
{
    return m_withNames && index >= 0 && index < int(m_names.size()) ? &m_names[size_t(index)] : nullptr;
}

int CBlockList::load(CIniFileJob& job, const CMidiFormat& format, bool withNames)
{
    clear();
    m_withNames = withNames;
    QList<QByteArray> sections;
    if (!definition::readSectionNames(job, "block_list", &sections))
        return job.error();
    if (withNames)
        m_names.resize(size_t(sections.size()));
    // Records refer into their storage, so the list is sized once before any record is made.
    m_blocks.reserve(size_t(sections.size()));
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (!loadBlock(job, format, sections[i].constData(), withNames ? &m_names[size_t(i)] : nullptr))
            return job.error();
    }
    return 1;
}

namespace {

// Every element of a range gets its own limits, styles and name at load. Element indexes span at
// most two address bytes (the device's largest range has 73 elements); a range past that is a
// broken definition, refused before it costs memory for millions of elements.
constexpr int kMaxRangeElements = 128 * 128;

// The entries the memory API enumerates through CEditorBlk::getEntryAddress: every parameter once
// for each element of the block's first address range, counted by its first index byte; at most
// one entry per image byte.
int entryCount(const BLK& blk)
{
    int elements = 1;
    if (blk.adrsInfoSize > 0 && blk.adrsInfo[0].indexMax.size() >= 3 && blk.adrsInfo[0].indexMin.size() >= 3) {
        const BLKADRINFO& range = blk.adrsInfo[0];
        for (size_t k = 0; k < 3; ++k) {
            if (range.indexMax[k] != 0) {
                elements = std::max(1, int(range.indexMax[k]) - int(range.indexMin[k]) + 1);
                break;
            }
        }
    }
    return int(std::min<long long>(blk.MemSize, (long long)blk.prmCount * elements));
}

} // namespace

int CBlockList::loadBlock(CIniFileJob& job, const CMidiFormat& format, const char* section, CStrArray* names)
{
    if (!job.setSection(section))
        return 0;
    int memSize = 0;
    if (!job.getInt("MemSize", &memSize) || memSize < 0 || memSize > kMaxDefinitionBytes)
        return 0;
    auto storage = std::make_unique<Storage>();
    storage->initImage.assign(size_t(memSize), 0);
    storage->currentImage.assign(size_t(memSize), 0);
    storage->thirdImage.assign(size_t(memSize), 0);

    BLK blk;
    blk.MemSize = memSize;
    int midi = 0;
    if (!firstTokenOf(job, "midi", &midi))
        return 0;
    blk.midi = short(midi & 0xFF);
    const int adrsLen = format.getAddressLength(blk.midi);
    if (adrsLen == 0)
        return 0;
    int midiformat = blk.midi;
    if (job.getInt("midiformat", &midiformat))
        midiformat = short(midiformat & 0xFFFF);
    // Parameter changes go out with the block's addresses, so their set must not need more
    // address bytes than the block's own set gives.
    if (!format.type(midiformat) || format.getAddressLength(midiformat) > adrsLen)
        return 0;
    blk.midiformat = short(midiformat);

    int rangeCount = 0;
    if (!firstTokenOf(job, "adrsInfoSize", &rangeCount))
        return 0;
    blk.adrsInfoSize = uchar(rangeCount & 0xFF);
    char value[CIniFileJob::ValueBufferSize];
    for (int j = 0; j < blk.adrsInfoSize; ++j) {
        if (!job.getString(QByteArray("info" + QByteArray::number(j)).constData(), value, sizeof value))
            return 0;
        RowTokens row(job, value);
        BLKADRINFO range;
        range.minAdrs = row.bytes(adrsLen);
        range.maxAdrs = row.bytes(adrsLen);
        range.indexMin = row.bytes(adrsLen);
        range.indexMax = row.bytes(adrsLen);
        range.stride = uchar(row.number() & 0xFF);
        const int elements = elementCount(range.indexMin.data(), range.indexMax.data(), adrsLen);
        if (elements < 1 || elements > kMaxRangeElements)
            return 0;
        storage->adrsInfo.push_back(std::move(range));
    }

    if (!job.getString("Name", value, sizeof value) || std::strlen(value) > size_t(definition::kMaxSectionName))
        return 0;
    blk.Name = value;
    int prmCount = 0;
    int rows = 0;
    if (!firstTokenOf(job, "BlkPrmSize", &prmCount) || !firstTokenOf(job, "size", &rows))
        return 0;
    prmCount &= 0xFF;
    blk.size = rows & 0xFFFF;

    Storage& store = *storage;
    m_storage.push_back(std::move(storage));
    m_blocks.push_back(blk);
    BLK& stored = m_blocks.back();
    store.referTo(&stored);

    int r = 0;
    for (int p = 0; p < prmCount && r < stored.size; ++p) {
        if (!job.getString(rowKey(r).constData(), value, sizeof value))
            return 0;
        RowTokens row(job, value);
        BLKPRM prm;
        prm.adrs = row.bytes(adrsLen);
        const int rangeIndex = row.number();
        prm.offset = row.number();
        const int byteSize = row.number();
        if (rangeIndex < 0 || rangeIndex >= stored.adrsInfoSize || byteSize < 1 || byteSize > 0xFF)
            return 0;
        const BLKADRINFO& range = store.adrsInfo[size_t(rangeIndex)];
        const int n = elementCount(range.indexMin.data(), range.indexMax.data(), adrsLen);
        const long long last = (long long)prm.offset + (long long)(n - 1) * range.stride + byteSize;
        if (prm.offset < 0 || last > memSize)
            return 0;
        prm.adrsInfoIndex = uchar(rangeIndex);
        prm.byteSize = uchar(byteSize);
        prm.min.assign(size_t(n) * size_t(byteSize), 0);
        prm.max.assign(size_t(n) * size_t(byteSize), 0);
        const uchar min0 = row.firstByte();
        const uchar max0 = row.firstByte();
        const char* def = row.token();
        for (int e = 0; e < n; ++e) {
            prm.min[size_t(e) * size_t(byteSize)] = min0;
            prm.max[size_t(e) * size_t(byteSize)] = max0;
        }
        writeRepeated(def, store.initImage.data() + prm.offset, 1, range.stride, n);
        writeRepeated(def, store.currentImage.data() + prm.offset, 1, range.stride, n);
        writeRepeated(def, store.thirdImage.data() + prm.offset, 1, range.stride, n);
        prm.asgnStyle.assign(size_t(n), short(row.number()));
        prm.dispStyle.assign(size_t(n), short(row.number()));
        prm.initLink = short(row.number());
        const QString name = QString::fromLatin1(row.token());
        for (int e = 0; e < n; ++e)
            prm.names.append(name);
        if (names)
            names->append(name);
        ++r;

        // A value of several bytes takes one row per further byte.
        for (int b = 1; b < byteSize; ++b, ++r) {
            if (!job.getString(rowKey(r).constData(), value, sizeof value))
                return 0;
            RowTokens more(job, value);
            for (int column = 0; column < 4; ++column)
                more.token();
            const uchar minB = more.firstByte();
            const uchar maxB = more.firstByte();
            const char* defB = more.token();
            for (int e = 0; e < n; ++e) {
                prm.min[size_t(e) * size_t(byteSize) + size_t(b)] = minB;
                prm.max[size_t(e) * size_t(byteSize) + size_t(b)] = maxB;
            }
            writeRepeated(defB, store.initImage.data() + prm.offset + b, 1, range.stride, n);
            writeRepeated(defB, store.currentImage.data() + prm.offset + b, 1, range.stride, n);
        }
        store.prms.push_back(std::move(prm));
        store.referTo(&stored);
    }
    stored.addressCount = entryCount(stored);
    return 1;
}
