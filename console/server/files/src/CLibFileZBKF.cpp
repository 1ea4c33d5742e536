/*
 * Reads and writes the voice library whose file is a chunk container. The map's definition names a
 * template file, and a built image is that template with names and voice data put in. Access runs
 * from the catalogue to a chunk, from the chunk to a numbered slot and, for voice data, from the
 * slot's offset to the blocks of one voice. Images come as bare pointers and are bounded by the
 * template's size, so accepts has to pass an outside image before the other methods read it.
 */
#include "files/CLibFileZBKF.h"

#include "FileBytes.h"
#include "RecordName.h"
#include "VoiceLayout.h"
#include "files/CLibraryFileSettings.h"
#include "model/ByteUtils.h"
#include "model/CDataFolder.h"
#include "model/CIniFileJob.h"
#include "model/CPrmCtrl.h"
#include "model/CTmbMem.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

using voicelayout::address;

namespace {

constexpr const char* kDelimiters = CIniFileJob::RowDelimiters;
constexpr int kMaxEntries = 0x7FFF;
constexpr int kCatalogueRecord = 8;
constexpr int kChunkHeader = 32;
constexpr quint32 kAbsent = 0xFFFFFFFF;

// A file name of the definition folder: no folder part, so a definition cannot reach outside it.
bool plainName(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QLatin1String("..")
           && name != QLatin1String(".");
}

// Writes the name from `at` and blanks up to `length`, never more than `room` bytes.
void writeName(uchar* at, int room, const QByteArray& name, int length)
{
    // A shorter name is padded to length and a longer one runs on up to room: with room 16 and
    // length 10, five characters give 10 bytes and twenty give 16.
    const int count = std::min<int>(room, std::max<int>(length, int(name.size())));
    for (int k = 0; k < count; ++k)
        at[k] = k < name.size() ? uchar(name[k]) : uchar(' ');
}

} // namespace

// m_folder is set only when the definitions were read in full, so the test on it also covers a
// null map. An early return leaves m_template and m_compare empty.
CLibFileZBKF::CLibFileZBKF(CPrmCtrl* map)
    : m_map(map)
    , m_lists(map ? map->bankBlockAddresses() : nullptr)
{
    if (map && readDefinitions(map->definitionPath()))
        m_folder = map->definitionFolder();
    if (m_folder.isEmpty() || m_dataFile.isEmpty() || !plainName(m_dataFile))
        return;
    QByteArray templ;
    const qint64 compared = qint64(m_headerSize) + m_catalogueSize;
    if (!filebytes::readWhole(CDataFolder::resolve(m_folder + m_dataFile), CLibraryFileSettings::kMaxImageSize, &templ)
        || m_headerSize < 0 || m_catalogueSize < 0 || compared <= 0 || compared >= templ.size())
        return;
    m_template = templ;
    m_compare = templ.left(compared);
}

CLibFileZBKF::~CLibFileZBKF() = default;

bool CLibFileZBKF::readDefinitions(const QString& path)
{
    CIniFileJob job(path);
    if (!job.isOpen() || !job.setSection("ZBKF_Format") || !job.getString("DataFile", &m_dataFile)
        || !job.getString("DuplicateFile", &m_duplicateFile) || !job.getInt("FileHeaderSize", &m_headerSize)
        || !job.getInt("ChunkInformationSize", &m_catalogueSize))
        return false;
    char value[CIniFileJob::ValueBufferSize];
    char token[CIniFileJob::ValueBufferSize];
    int count = 0;
    if (!job.setSection("ZBKF_CHUNK_INFO") || !job.getString("root", value, sizeof value))
        return false;
    job.getFirstToken(value, kDelimiters, token, sizeof token);
    // The first token of root is only stepped past; the second is the id of the entry-list chunk
    // and the third the position of the type byte within a slot.
    job.getNextToken(token, sizeof token);
    m_entryListId = QByteArray(token);
    m_typePosition = job.getNextTokenInt();
    if (!job.getInt("size", &count) || count < 0 || count > kMaxEntries)
        return false;
    for (int i = 0; i < count; ++i) {
        if (!job.getString(QByteArray::number(i).constData(), value, sizeof value))
            return false;
        ZBKF_CHUNK chunk;
        job.getFirstToken(value, kDelimiters, token, sizeof token);
        chunk.listId = QByteArray(token).left(4);
        job.getNextToken(token, sizeof token);
        chunk.dataId = QByteArray(token).left(4);
        m_chunks.push_back(chunk);
    }
    if (!job.setSection("ZBKF_DATA_INFO") || !job.getInt("size", &count) || count < 0 || count > kMaxEntries)
        return false;
    for (int i = 0; i < count; ++i) {
        if (!job.getString(QByteArray::number(i).constData(), value, sizeof value))
            return false;
        // The entry's index is also the number of its voice bank. chunkList serves twice, as the
        // index into m_chunks and as the block-address list that lays out a voice; entryBase is
        // the bank's first slot in those chunks.
        ZBKF_DATA data;
        data.chunkList = qint16(job.getFirstTokenInt(value, kDelimiters));
        data.entryBase = qint16(job.getNextTokenInt());
        m_data.push_back(data);
    }
    return true;
}

// Size, header and catalogue must equal the template's, which lets later lookups use the
// template's size as the image's. Banks without a whole plan are passed over here; copyVoice
// bounds their blocks one by one.
bool CLibFileZBKF::accepts(const uchar* image, qsizetype size) const
{
    if (!usable() || !image || size != m_template.size()
        || std::memcmp(image, m_compare.constData(), size_t(m_compare.size())) != 0)
        return false;
    // The slots' data offsets are the file's own: every voice's data must lie inside it.
    for (size_t i = 0; i < m_data.size(); ++i) {
        if (!validEntry(short(i)) || !m_map)
            continue;
        const std::shared_ptr<const VoicePlan> plan = voicePlan(m_map, int(i), int(i));
        if (!plan->whole)
            continue;
        const int chunk = dataChunk(image, m_data[i]);
        for (int v = 0; v < voiceCount(short(i)); ++v) {
            if (dataPosition(image, chunk, m_data[i], v) + plan->size > size)
                return false;
        }
    }
    return true;
}

// Gives the position of the chunk's first slot, just past its header, or -1 when the id is not
// listed, its offset is kAbsent or the header would not fit the image. An offset of 4096 gives
// 4128.
int CLibFileZBKF::findChunk(const uchar* image, const QByteArray& id) const
{
    // Records start before the end of the catalogue (the last may reach one byte past it).
    const qint64 end = qint64(m_headerSize) + m_catalogueSize;
    for (qint64 p = qint64(m_headerSize) + 1; p < end && p + kCatalogueRecord <= m_template.size();
         p += kCatalogueRecord) {
        const char* record = reinterpret_cast<const char*>(image + p);
        const size_t length = strnlen(record, 4);
        if (length != size_t(id.size()) || std::memcmp(record, id.constData(), length) != 0)
            continue;
        const quint32 offset = bytesToValue(image + p + 4, 4);
        if (offset == kAbsent || qint64(offset) + kChunkHeader > m_template.size())
            return -1;
        return int(offset) + kChunkHeader;
    }
    return -1;
}

// Answers findChunk's -1 with -1, as it does a negative number or a slot that does not fit whole,
// so callers need to test only this result.
qint64 CLibFileZBKF::slot(int chunk, qint64 k) const
{
    const qint64 at = chunk + qint64(kSlotSize) * k;
    return chunk >= 0 && k >= 0 && at + kSlotSize <= m_template.size() ? at : -1;
}

bool CLibFileZBKF::validEntry(short bank) const
{
    return bank >= 0 && size_t(bank) < m_data.size() && m_data[size_t(bank)].chunkList >= 0
           && size_t(m_data[size_t(bank)].chunkList) < m_chunks.size();
}

int CLibFileZBKF::dataChunk(const uchar* image, const ZBKF_DATA& entry) const
{
    return findChunk(image, m_chunks[size_t(entry.chunkList)].dataId);
}

// Returns -1 without a slot; otherwise the value is the file's and may lie past the image, so it
// has to be compared with the size before use. With chunk 4128 and a stored offset of 8192 the
// data starts at 4128 - 32 + 8192 = 12288.
qint64 CLibFileZBKF::dataPosition(const uchar* image, int chunk, const ZBKF_DATA& entry, int voice) const
{
    const qint64 at = slot(chunk, qint64(entry.entryBase) + voice);
    if (at < 0)
        return -1;
    // The slot's offset counts from the start of the chunk, its 32-byte header.
    return qint64(chunk) - kChunkHeader + bytesToValue(image + at + 8, 4);
}

int CLibFileZBKF::voiceCount(short bank) const
{
    TMBMEM_BANK description;
    return m_map && m_map->getVoiceBank(&description, bank) ? description.voiceNum : 0;
}

QByteArray CLibFileZBKF::build() const
{
    QByteArray image = m_template;
    uchar* p = reinterpret_cast<uchar*>(image.data());
    if (!usable() || !m_map)
        return image;
    writeEntryList(p);
    writeNames(p);
    for (size_t i = 0; i < m_data.size(); ++i)
        exportBank(p, int(i));
    return image;
}

void CLibFileZBKF::writeEntryList(uchar* image) const
{
    const int chunk = findChunk(image, m_entryListId);
    if (chunk < 0)
        return;
    // Slot 0 keeps the template's bytes. The cursor runs on across the banks: with 128 voices in
    // bank 0, bank 1 starts at slot 129, and a bank the map lacks takes no slots.
    qint64 cursor = 1;
    for (size_t i = 0; i < m_data.size(); ++i) {
        TMBMEM_BANK bank;
        if (!m_map->getVoiceBank(&bank, int(i)))
            continue;
        for (int v = 0; v < bank.voiceNum; ++v, ++cursor) {
            const qint64 at = slot(chunk, cursor);
            if (at < 0)
                return;
            uchar* entry = image + at;
            uchar type = 0;
            if (m_typePosition > 0 && m_typePosition < kSlotSize
                && m_map->getLibHeaderData(bank.tmpl, int(i), 2, v, &type, 1))
                entry[m_typePosition] = type;
            std::memset(entry + 16, 0, 16);
            writeName(entry + 16, 16, m_map->getLibHeaderText(bank.tmpl, int(i), 0, v).toLatin1(), bank.nameLen);
        }
    }
}

void CLibFileZBKF::writeNames(uchar* image) const
{
    for (size_t i = 0; i < m_data.size(); ++i) {
        TMBMEM_BANK bank;
        if (!validEntry(short(i)) || !m_map->getVoiceBank(&bank, int(i)))
            continue;
        const int chunk = findChunk(image, m_chunks[size_t(m_data[i].chunkList)].listId);
        for (int v = 0; v < bank.voiceNum; ++v) {
            const qint64 at = slot(chunk, qint64(m_data[i].entryBase) + v);
            if (at < 0)
                break;
            std::memset(image + at, 0, 16);
            writeName(image + at, kSlotSize, m_map->getLibHeaderText(bank.tmpl, int(i), 0, v).toLatin1(), bank.nameLen);
        }
    }
}

// Writes the memory's voices to where the template's slots point, without changing those offsets.
// A block past the end of the image ends the whole bank, with what was written before left in
// place.
void CLibFileZBKF::exportBank(uchar* image, int bank) const
{
    IVoiceMemory* voices = m_map->voiceMemory();
    if (!validEntry(short(bank)) || !voices)
        return;
    const ZBKF_DATA& entry = m_data[size_t(bank)];
    const int chunk = dataChunk(image, entry);
    for (int v = 0; v < voices->bankVoiceCount(bank); ++v) {
        qint64 position = dataPosition(image, chunk, entry, v);
        int voiceSize = 0;
        const uchar* stored = voices->getVoiceData(short(bank), short(v), &voiceSize);
        if (position < 0 || !stored)
            continue;
        const bool whole = voicelayout::forEachBlock(m_map->blocks(), m_lists, entry.chunkList,
                                                     [&](const LIBTMBDATA_ADRS& adrs, const BLK& blk, const BLKPRM&) {
            if (position + blk.size > m_template.size())
                return false;
            uchar* from = nullptr;
            uchar paramSize = 0;
            short elementSize = 0;
            // A block whose parameter is not found keeps the template's bytes. The copy stops at
            // the end of the stored voice: with 10 bytes left there, a block of 16 takes 10.
            if (voices->findVoiceParam(short(bank), short(v), address(adrs), &from, &paramSize, &elementSize, 0,
                                       int(adrs.adrs.size())))
                std::memcpy(image + position, from, size_t(std::min<qint64>(blk.size, stored + voiceSize - from)));
            position += blk.size;
            return true;
        });
        if (!whole)
            return;
    }
}

// Kept under the stamp of the map passed in, which in importVoice may be another than m_map. The
// empty argument means that entries laid out alike share no plan.
std::shared_ptr<const CLibFileZBKF::VoicePlan> CLibFileZBKF::voicePlan(CPrmCtrl* map, int i, int bank) const
{
    if (!map)
        return std::make_shared<const VoicePlan>();
    return m_plans.plan(map->layoutStamp(), i, bank, {}, [&] { return makeVoicePlan(map, m_data[size_t(i)], bank); });
}

// Measures voice 0 only and stores offsets relative to its start, which copyVoice then applies to
// any voice of the bank. A parameter not found gets the offset -1 but its block still counts in
// size: blocks of 12, 4 and 8 bytes give 24, and the third lies at 16 even if the second has no
// parameter.
CLibFileZBKF::VoicePlan CLibFileZBKF::makeVoicePlan(CPrmCtrl* map, const ZBKF_DATA& entry, int bank) const
{
    VoicePlan plan;
    IVoiceMemory* voices = map->voiceMemory();
    int voiceSize = 0;
    const uchar* first = voices ? voices->getVoiceData(short(bank), 0, &voiceSize) : nullptr;
    plan.whole = voicelayout::forEachBlock(map->blocks(), m_lists, entry.chunkList,
                                           [&](const LIBTMBDATA_ADRS& adrs, const BLK& blk, const BLKPRM&) {
        BlockStep step{blk.size, -1, 0};
        uchar* at = nullptr;
        uchar paramSize = 0;
        short elementSize = 0;
        if (first && voices->findVoiceParam(short(bank), 0, address(adrs), &at, &paramSize, &elementSize, 0,
                                            int(adrs.adrs.size()))) {
            step.voice = at - first;
            step.elementSize = elementSize;
        }
        plan.steps.push_back(step);
        plan.size += blk.size;
        return true;
    });
    return plan;
}

// False means the copy is incomplete, not that nothing was changed: blocks before one that passes
// the end of the image are already in the voice.
bool CLibFileZBKF::copyVoice(const uchar* image, CPrmCtrl* map, const VoicePlan& plan, const ZBKF_DATA& entry,
                             int fileVoice, int bank, int voice) const
{
    IVoiceMemory* voices = map ? map->voiceMemory() : nullptr;
    qint64 position = dataPosition(image, dataChunk(image, entry), entry, fileVoice);
    if (!voices || position < 0)
        return false;
    int voiceSize = 0;
    uchar* data = voices->getVoiceData(short(bank), short(voice), &voiceSize);
    for (const BlockStep& step : plan.steps) {
        if (position + step.size > m_template.size())
            return false;
        // The element copy may run on into the next block of the voice, never past its end; a
        // block shorter than its element copies nothing.
        const qint64 length = std::min<qint64>(std::max<short>(step.elementSize, 0), voiceSize - step.voice);
        // With a block of 16, an element of 12 and 10 bytes left in the voice, 10 are copied. A
        // step without a parameter (-1) only moves the position.
        if (data && step.voice >= 0 && length >= 0 && step.size >= length)
            std::memcpy(data + step.voice, image + position, size_t(length));
        position += step.size;
    }
    return plan.whole;
}

void CLibFileZBKF::importAll(const uchar* image) const
{
    if (!usable() || !m_map)
        return;
    for (size_t i = 0; i < m_data.size(); ++i) {
        if (!validEntry(short(i)) || voiceCount(short(i)) == 0)
            continue;
        const std::shared_ptr<const VoicePlan> plan = voicePlan(m_map, int(i), int(i));
        for (int v = 0; v < voiceCount(short(i)); ++v)
            copyVoice(image, m_map, *plan, m_data[i], v, int(i), v);
    }
}

// The file's side is checked against m_map's counts, while bank and voice name the target in map.
// The tests come first because fileBank then indexes m_data.
bool CLibFileZBKF::importVoice(const uchar* image, CPrmCtrl* map, short fileBank, short fileVoice, short bank,
                               short voice) const
{
    return usable() && validEntry(fileBank) && fileVoice >= 0 && fileVoice < voiceCount(fileBank)
           && copyVoice(image, map, *voicePlan(map, fileBank, bank), m_data[size_t(fileBank)], fileVoice, bank,
                        voice);
}

// Reads the name from the image's list chunk; the map gives only the voice count and the name
// length.
QString CLibFileZBKF::voiceName(const uchar* image, short bank, short voice) const
{
    TMBMEM_BANK description;
    if (!usable() || !validEntry(bank) || !m_map || !m_map->getVoiceBank(&description, bank) || voice < 0
        || voice >= description.voiceNum)
        return QString();
    const ZBKF_DATA& entry = m_data[size_t(bank)];
    const qint64 at = slot(findChunk(image, m_chunks[size_t(entry.chunkList)].listId), qint64(entry.entryBase) + voice);
    if (at < 0)
        return QString();
    return recordName(reinterpret_cast<const char*>(image + at), std::min<int>(description.nameLen, kSlotSize));
}

// The pointer leads into the caller's image, so it lives no longer than that buffer and writes
// through it change the image. Only its start is checked to lie inside.
uchar* CLibFileZBKF::voiceData(uchar* image, short bank, short voice, int* list) const
{
    if (!usable() || !validEntry(bank) || voice < 0 || voice >= voiceCount(bank))
        return nullptr;
    const ZBKF_DATA& entry = m_data[size_t(bank)];
    const qint64 position = dataPosition(image, dataChunk(image, entry), entry, voice);
    if (position < 0 || position >= m_template.size())
        return nullptr;
    if (list)
        *list = m_data[size_t(bank)].chunkList;
    return image + position;
}

// Puts an unchanged copy of the definition's duplicate file beside the saved one, under the saved
// base name and the last three characters of the duplicate's name: Set.vcx and copy.abc give
// Set.abc.
void CLibFileZBKF::writeDuplicate(const QString& savedFile) const
{
    if (m_duplicateFile.isEmpty() || !plainName(m_duplicateFile) || m_folder.isEmpty())
        return;
    QByteArray duplicate;
    if (!filebytes::readWhole(CDataFolder::resolve(m_folder + m_duplicateFile), CLibraryFileSettings::kMaxImageSize,
                              &duplicate))
        return;
    const QFileInfo saved(savedFile);
    const QString target = saved.absolutePath() + QLatin1Char('/') + saved.baseName() + QLatin1Char('.')
                           + m_duplicateFile.right(3);
    filebytes::writeWhole(target, {duplicate});
}
