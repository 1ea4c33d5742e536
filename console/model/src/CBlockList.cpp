/*
 * Loads block definitions and finds the block and range that hold a given address. load() reads
 * the section names, makes one record for each section and then builds the lookup indexes, on
 * which blockAt() depends. A BLK only points at its ranges, parameters and three images, while a
 * Storage object owns them. m_blocks and m_storage therefore run in parallel, and a record must
 * not outlive its storage.
 */
#include "model/CBlockList.h"

#include "model/ByteUtils.h"
#include "model/CIniFileJob.h"
#include "model/CMidiFormat.h"

#include "DefinitionReading.h"
#include "RowTokens.h"

#include <algorithm>
#include <cstring>

// The limits are inclusive and the spans of the bytes multiply: index bytes 0 0 0 to 0 1 3 give 1
// * 2 * 4 = 8 elements. The result is 0 when a byte's upper limit lies below its lower one, or
// when the count passes the cap, so callers must treat 0 as a broken range.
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

// Each byte is compared by itself, not the address as one number: in a range from 10 00 to 11 05,
// the address 10 06 is outside although it lies between the two numerically.
bool rangeHolds(const BLKADRINFO& range, const uchar* address, int adrsLen)
{
    if (range.minAdrs.size() < size_t(adrsLen) || range.maxAdrs.size() < size_t(adrsLen))
        return false;
    const uchar* lowest = range.minAdrs.data();
    const uchar* highest = range.maxAdrs.data();
    for (int k = 0; k < adrsLen; ++k) {
        if (address[k] < lowest[k] || address[k] > highest[k])
            return false;
    }
    return true;
}

bool blockHolds(const BLK& blk, const uchar* address, int adrsLen)
{
    for (int r = 0; r < blk.adrsInfoSize; ++r) {
        if (rangeHolds(blk.adrsInfo[r], address, adrsLen))
            return true;
    }
    return false;
}

// The text is converted once, into the first element, and the bytes are then copied to the others:
// count 1, stride 4 and n 3 fill dst, dst + 4 and dst + 8. The caller must have checked that the
// last element still fits in the buffer.
void writeRepeated(const char* text, uchar* dst, int count, int stride, int n)
{
    hexToBytes(text, dst, count);
    for (int k = 1; k < n; ++k)
        std::memcpy(dst + size_t(stride) * size_t(k), dst, size_t(count));
}

// Owns everything one BLK points to. It is held through a unique_ptr, so the address of prmIndex
// stays the same when m_storage grows.
struct CBlockList::Storage
{
    std::vector<BLKADRINFO> adrsInfo;
    std::vector<BLKPRM> prms;
    std::vector<uchar> initImage;
    std::vector<uchar> currentImage;
    std::vector<uchar> thirdImage;
    ParamAddressIndex prmIndex;

    // Has to run again after a vector has grown, because growth can move its data and leave the
    // record with stale pointers. It also brings prmCount up to date.
    void referTo(BLK* blk)
    {
        blk->adrsInfo = adrsInfo.data();
        blk->prms = prms.data();
        blk->prmCount = int(prms.size());
        blk->prmIndex = &prmIndex;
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
    m_index.clear();
    m_indexStart.clear();
    m_setSlot.clear();
}

QList<BLK*> CBlockList::blocks()
{
    QList<BLK*> list;
    for (BLK& blk : m_blocks)
        list.append(&blk);
    return list;
}

// The message set and the first address byte select a slot, and the slot's entries are then tried
// in block and range order, so the earliest one wins where ranges overlap. The address must have
// adrsLen bytes, at least one. The range number is written only when a block is found.
const BLK* CBlockList::blockAt(int midi, const uchar* address, int adrsLen, int* range) const
{
    if (adrsLen < 1 || midi < 0 || size_t(midi) >= m_setSlot.size() || m_setSlot[size_t(midi)] < 0)
        return nullptr;
    // Each message set in use owns 256 consecutive slots, one for each first byte: set slot 1 with
    // first byte 0x10 gives 1 * 256 + 16 = 272.
    const size_t slot = size_t(m_setSlot[size_t(midi)]) * 256 + address[0];
    const int held = std::min(adrsLen, kHeldBytes);
    for (uint32_t i = m_indexStart[slot]; i < m_indexStart[slot + 1]; ++i) {
        const IndexEntry& e = m_index[i];
        // Byte 0 needs no test, since an entry is filed only under first bytes its range covers.
        int k = 1;
        while (k < held && address[k] >= e.lowest[k] && address[k] <= e.highest[k])
            ++k;
        const BLK& blk = m_blocks[size_t(e.block)];
        // An entry keeps at most kHeldBytes bytes of its limits, so a longer address is compared
        // once more with the full range.
        if (k == held && (adrsLen <= kHeldBytes || rangeHolds(blk.adrsInfo[e.range], address, adrsLen))) {
            *range = e.range;
            return &blk;
        }
    }
    return nullptr;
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
    // Sized in full here because loadBlock() gets a pointer to an element. After a failed load,
    // the lists of sections not reached stay empty.
    if (withNames)
        m_names.resize(size_t(sections.size()));
    // Records refer into their storage, so the list is sized once before any record is made.
    m_blocks.reserve(size_t(sections.size()));
    const int result = loadBlocks(job, format, sections);
    // What was read before a failure stays, and is found like the rest.
    buildIndexes(format);
    return result;
}

int CBlockList::loadBlocks(CIniFileJob& job, const CMidiFormat& format, const QList<QByteArray>& sections)
{
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (!loadBlock(job, format, sections[i].constData(), m_withNames ? &m_names[size_t(i)] : nullptr))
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
        // The first index byte with a nonzero upper limit decides: limits 0 0 0 to 0 3 0 give 4
        // elements. If all three upper limits are zero, the count stays 1.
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

// Works as a counting sort: one pass counts the entries of each slot, a running sum turns the
// counts into start positions, and a second pass places the entries. It needs the final m_blocks,
// so it runs after all sections have been read.
void CBlockList::buildIndexes(const CMidiFormat& format)
{
    m_index.clear();
    m_setSlot.assign(256, -1);
    int sets = 0;
    for (const BLK& blk : m_blocks) {
        // Numbers are given in order of first use, so only sets that occur take up slots: blocks
        // of sets 5, 0, 5 give set 5 number 0 and set 0 number 1.
        if (m_setSlot[size_t(uchar(blk.midi))] < 0)
            m_setSlot[size_t(uchar(blk.midi))] = sets++;
    }
    // Counted first, then placed, so that each slot's ranges stay in block and range order.
    std::vector<uint32_t> count(size_t(sets) * 256 + 1, 0);
    // Both passes go through this one walk, because they must visit exactly the same entries for
    // the counted places to fit.
    auto eachSlot = [&](auto&& visit) {
        for (size_t b = 0; b < m_blocks.size(); ++b) {
            const BLK& blk = m_blocks[b];
            const int adrsLen = format.getAddressLength(blk.midi);
            const size_t set = size_t(m_setSlot[size_t(uchar(blk.midi))]);
            for (int r = 0; r < blk.adrsInfoSize; ++r) {
                const BLKADRINFO& range = blk.adrsInfo[r];
                // A range shorter than its set's addresses holds none of them.
                if (adrsLen < 1 || range.minAdrs.size() < size_t(adrsLen) || range.maxAdrs.size() < size_t(adrsLen))
                    continue;
                IndexEntry entry{int(b), r, {}, {}};
                for (int k = 0; k < std::min(adrsLen, kHeldBytes); ++k) {
                    entry.lowest[k] = range.minAdrs[size_t(k)];
                    entry.highest[k] = range.maxAdrs[size_t(k)];
                }
                // A range is filed under every first byte it covers, so 10 to 12 hex puts it in
                // three slots. The counter is an int because a uchar would wrap at 255 and the
                // loop would not end.
                for (int first = range.minAdrs[0]; first <= range.maxAdrs[0]; ++first)
                    visit(set * 256 + size_t(first), entry);
            }
        }
    };
    // Counting one place higher makes the sum yield start positions: slot counts 2, 0, 3 become 0,
    // 2, 2, 5, and slot s runs from value s up to value s + 1.
    eachSlot([&](size_t slot, const IndexEntry&) { ++count[slot + 1]; });
    for (size_t s = 1; s < count.size(); ++s)
        count[s] += count[s - 1];
    // The starts are copied before the second pass, which uses count as a write position for each
    // slot and advances it.
    m_indexStart = count;
    m_index.resize(m_indexStart.back());
    eachSlot([&](size_t slot, const IndexEntry& e) { m_index[count[slot]++] = e; });
    // Position b means the same block in both lists, since loadBlock() appends to them together.
    for (size_t b = 0; b < m_blocks.size(); ++b)
        m_storage[b]->prmIndex.build(m_blocks[b].prms, m_blocks[b].prmCount, format.getAddressLength(m_blocks[b].midi));
}

// Returns 1 for a complete block and 0 at the first missing or unacceptable value. A failure
// before the parameter rows adds nothing, while one within them leaves the block in the list with
// the parameters finished so far.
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
    // The mask keeps the number within 0 to 255, the bounds of the 256 entries in m_setSlot.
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
        // Each call takes the next part of the row, so the order of these statements is the order
        // of the columns.
        range.minAdrs = row.bytes(adrsLen);
        range.maxAdrs = row.bytes(adrsLen);
        range.indexMin = row.bytes(adrsLen);
        range.indexMax = row.bytes(adrsLen);
        range.stride = uchar(row.number() & 0xFF);
        // A range that passes has at least one element, which the parameter rows below rely on for
        // n.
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

    // The reference outlives the move of the unique_ptr, since only the pointer moves and not the
    // object.
    Storage& store = *storage;
    m_storage.push_back(std::move(storage));
    m_blocks.push_back(blk);
    BLK& stored = m_blocks.back();
    store.referTo(&stored);

    // r counts rows and p counts parameters, and a parameter takes as many rows as it has bytes:
    // sizes 1, 2, 1 use row 0, rows 1 and 2, and row 3.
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
        // One past the last byte the parameter touches: offset 10, three elements, stride 4 and 2
        // bytes give 10 + 2 * 4 + 2 = 20, which MemSize must reach. The writes into the images
        // below depend on this test.
        const long long last = (long long)prm.offset + (long long)(n - 1) * range.stride + byteSize;
        if (prm.offset < 0 || last > memSize)
            return 0;
        prm.adrsInfoIndex = uchar(rangeIndex);
        prm.byteSize = uchar(byteSize);
        // Limits lie element after element, so byte b of element e is at e * byteSize + b: byte 1
        // of element 2 in a two-byte value is at 5. The first row fills byte 0 of each element.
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
            // The first four columns were taken from the parameter's first row and are skipped
            // here.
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
        // Adding the parameter may have moved the vector, so the record is pointed at it again
        // before anything can return.
        store.referTo(&stored);
    }
    // Has to follow the loop, since the count depends on the final prmCount.
    stored.addressCount = entryCount(stored);
    return 1;
}
