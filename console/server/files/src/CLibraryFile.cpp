/*
 * Loads, saves and streams voice libraries between a map's voice memory and an image, which is
 * either flat, with offsets taken from the settings, or handled by a container. If the map has a
 * linked map the file is a document: the linked map's image, this map's image and, without a
 * container, a mute/solo trailer. Files go through open and save, while a stream is first checked
 * by read and then put into memory by load. openImport keeps the image in m_image, from which
 * single voices are listed and imported. Flat records are copied by plans of steps, which passPlan
 * gets from the shared layout.
 */
#include "files/CLibraryFile.h"

#include "FileBytes.h"
#include "LibraryLayout.h"
#include "RecordName.h"
#include "StreamBytes.h"
#include "VoiceLayout.h"
#include "files/CCalyxFileConverter.h"
#include "files/CLibFileZBKF.h"
#include "files/LibraryLayouts.h"
#include "model/CPrmCtrl.h"
#include "model/CTmbMem.h"

#include <QDataStream>

#include <algorithm>
#include <cstring>

using voicelayout::address;

namespace {

// A document is the voice library, the multi's image and the trailer.
constexpr qint64 kMaxFileSize = 2 * qint64(CLibraryFileSettings::kMaxImageSize) + CLibraryFile::kTrailerSize;

const uchar* bytes(const QByteArray& data)
{
    return reinterpret_cast<const uchar*>(data.constData());
}

// The non-const data() detaches a shared array first, so writing through this pointer does not
// change other copies of it.
uchar* bytes(QByteArray& data)
{
    return reinterpret_cast<uchar*>(data.data());
}

// The file's first `size` bytes (a view into the file while it lasts); a shorter file leaves the
// rest zero.
QByteArray sized(const QByteArray& file, int size)
{
    if (file.size() >= size)
        return QByteArray::fromRawData(file.constData(), size);
    QByteArray image(size, '\0');
    std::memcpy(image.data(), file.constData(), size_t(std::min<qsizetype>(file.size(), size)));
    return image;
}

// A file record into a stored voice, step by step of the record's plan.
void copyRecord(uchar* voice, const uchar* record, const std::vector<RecordStep>& steps)
{
    // Voice bytes that no step covers keep the value they had in memory.
    for (const RecordStep& step : steps)
        std::memcpy(voice + step.voice, record + step.record, size_t(step.count));
}

// Reads kTrailerTagSize bytes without a length check, so callers make sure beforehand that there
// is a full trailer's length to read.
bool isTrailer(const char* text)
{
    return std::memcmp(text, CLibraryFile::kTrailerTag, CLibraryFile::kTrailerTagSize) == 0;
}

} // namespace

CLibraryFile::CLibraryFile(CPrmCtrl* map, const QString& fileName)
    : CLibraryFile(map, fileName, std::make_shared<LibraryLayout>(map, readSettings(map)), nullptr)
{
}

CLibraryFile::CLibraryFile(CPrmCtrl* map, const QString& fileName, LibraryLayouts& layouts)
    : CLibraryFile(map, fileName, layouts.of(map), &layouts)
{
}

// Both public constructors end here. m_container points into m_layout, and the shared pointer
// keeps it alive. The settings and the container are taken from m_layout, so it must be declared
// before them in the class: members are initialised in declaration order, not in the order of this
// list.
CLibraryFile::CLibraryFile(CPrmCtrl* map, const QString& fileName, std::shared_ptr<LibraryLayout> layout,
                           LibraryLayouts* layouts)
    : m_map(map)
    , m_lists(map ? map->bankBlockAddresses() : nullptr)
    , m_fileName(fileName)
    , m_layouts(layouts)
    , m_layout(std::move(layout))
    , m_settings(m_layout->settings)
    , m_container(map ? m_layout->container.get() : nullptr)
{
    // A container brings its own layout, so the flat settings only have to fit when there is none.
    if (map)
        m_fits = m_container || m_settings.fitsImage();
    CCalyxFileConverter::registerAll();
}

CLibraryFile::~CLibraryFile() = default;

CLibraryFileSettings CLibraryFile::readSettings(const CPrmCtrl* map)
{
    CLibraryFileSettings settings;
    if (map)
        settings.read(map->definitionPath());
    return settings;
}

// Looks at the last three characters only, in either case: "abc.VCX" gives 4 and "abc.prz" gives
// 2. A name shorter than three characters or with an ending outside the table gives -1, which
// importsEntry treats like code 4.
int CLibraryFile::generationCode(const QString& fileName)
{
    if (fileName.size() < 3)
        return -1;
    const QString end = fileName.right(3).toLower();
    struct Code {
        const char* extension;
        int code;
    };
    static constexpr Code kCodes[] = {{"vcu", 0}, {"vcq", 1}, {"vcv", 2}, {"prk", 2}, {"prz", 2},
                                      {"vcw", 3}, {"prw", 3}, {"pry", 3}, {"vcx", 4}, {"prx", 4},
                                      {"sqd", 5}, {"prs", 5}};
    for (const Code& c : kCodes) {
        if (end == QLatin1String(c.extension))
            return c.code;
    }
    return -1;
}

// The returned library works on the linked map but has the same file name, so importsEntry decides
// alike for both halves of a document. It shares the layouts if this object has them; otherwise it
// reads its settings anew on each call.
std::unique_ptr<CLibraryFile> CLibraryFile::linkedLibrary() const
{
    CPrmCtrl* linked = m_map->linkedMap();
    return m_layouts ? std::make_unique<CLibraryFile>(linked, m_fileName, *m_layouts)
                     : std::make_unique<CLibraryFile>(linked, m_fileName);
}

// The guard for the entry points: once it has passed, m_map is not null and dataSize() is the real
// image size.
bool CLibraryFile::usable() const
{
    return m_map && m_fits && (!m_container || m_container->usable());
}

bool CLibraryFile::isDocument() const
{
    return m_map && m_map->linkedMap();
}

// 0 stands for a library that cannot be used. This is the exact length that accepts and read ask
// for.
int CLibraryFile::dataSize() const
{
    if (!usable())
        return 0;
    return m_container ? m_container->size() : m_settings.fileSize;
}

// After the tag come two characters per part, mute then solo. With only part 0 muted and part 1
// soloed, the text after the tag starts "M..S". setMuteSolo reads the same positions back.
QByteArray CLibraryFile::muteSoloText() const
{
    QByteArray text(kTrailerTag, kTrailerTagSize);
    for (int part = 0; part < kParts; ++part) {
        text.append(m_map && m_map->isPartMuted(part) ? 'M' : '.');
        text.append(m_map && m_map->isPartSoloed(part) ? 'S' : '.');
    }
    return text;
}

void CLibraryFile::setMuteSolo(const QByteArray& trailer)
{
    // Only the parts whose state changes are set, each once; without a trailer every part plays.
    m_hasMuteSolo = trailer.size() == kTrailerSize;
    for (int part = 0; part < kParts; ++part) {
        // The flag is tested first so that an empty trailer is not indexed. Part 3, for example,
        // has its two letters at kTrailerTagSize + 6 and + 7.
        const bool muted = m_hasMuteSolo && trailer[kTrailerTagSize + 2 * part] == 'M';
        const bool soloed = m_hasMuteSolo && trailer[kTrailerTagSize + 2 * part + 1] == 'S';
        if (m_map->isPartMuted(part) != muted)
            m_map->setPartMute(part, muted, false);
        if (m_map->isPartSoloed(part) != soloed)
            m_map->setPartSolo(part, soloed, false);
    }
}

// Looks at the very end of the file, so bytes between the images and the trailer do not matter. On
// failure the output is left untouched, and the callers count on their empty array staying empty.
bool CLibraryFile::readTrailer(const QByteArray& file, QByteArray* trailer) const
{
    if (file.size() <= kTrailerSize || !isTrailer(file.constData() + file.size() - kTrailerSize))
        return false;
    *trailer = file.right(kTrailerSize);
    return true;
}

// A flat file may be longer than its image; the callers cut the rest off before they use it.
bool CLibraryFile::wholeImage(const QByteArray& file) const
{
    // A file cut short is damaged, not a library of zero voices; a container is its template's
    // size exactly.
    return m_container ? file.size() == dataSize() : file.size() >= dataSize();
}

bool CLibraryFile::headerAt(const QByteArray& image, const QByteArray& header) const
{
    // The size test comes first so that the comparison stays inside the image.
    const qint64 offset = m_settings.headerOffset;
    return offset + header.size() <= image.size()
           && std::memcmp(image.constData() + offset, header.constData(), size_t(header.size())) == 0;
}

// The size must match exactly, so callers cut or pad the data beforehand. A flat image passes with
// the main header or one of the extra headers at the same offset; buildFlatImage writes the main
// one only.
bool CLibraryFile::accepts(const QByteArray& image) const
{
    if (image.size() != dataSize())
        return false;
    if (m_container)
        return m_container->accepts(bytes(image), image.size());
    if (headerAt(image, m_settings.header))
        return true;
    return std::any_of(m_settings.extraHeaders.begin(), m_settings.extraHeaders.end(),
                       [&](const QByteArray& extra) { return headerAt(image, extra); });
}

// With voiceDataOffset 100, an entry offset of 40 and records of 20 bytes, voice 3 starts at 100 +
// 40 + 60 = 200. Neither index is checked here; callers keep them in range.
qint64 CLibraryFile::recordOffset(int entry, int voice) const
{
    const VOICEDATA_DATA& e = m_settings.voiceData[size_t(entry)];
    return qint64(m_settings.voiceDataOffset) + e.offset + qint64(voice) * e.recordSize;
}

// The bank's place follows from the counts of the directory entries ahead of it. With counts 128
// and 64 before it and records of 16 bytes, the bank starts 16 * 192 = 3072 bytes after
// directoryOffset. When -1 is returned, the count is not set.
qint64 CLibraryFile::directoryOffsetOf(short bank, int* count) const
{
    if (bank < 0 || size_t(bank) >= m_settings.directory.size())
        return -1;
    qint64 before = 0;
    for (const DIRCTORY_INFO& e : m_settings.directory) {
        if (e.bank == bank) {
            *count = e.count;
            return m_settings.directoryOffset + qint64(m_settings.directorySize) * before;
        }
        before += e.count;
    }
    return -1;
}

QByteArray CLibraryFile::buildImage() const
{
    if (m_container)
        return m_container->build();
    // The array can start uninitialised because buildFlatImage gives every byte a value: zeros
    // outside the records, and exportBank fills each record completely.
    QByteArray image(m_settings.fileSize, Qt::Uninitialized);
    buildFlatImage(bytes(image));
    return image;
}

void CLibraryFile::buildFlatImage(uchar* image) const
{
    // The zeros have to come first, since the headers and the directory are written over them. A
    // later step wins wherever two areas meet.
    zeroOutsideRecords(image);
    std::memcpy(image + m_settings.headerOffset, m_settings.header.constData(), size_t(m_settings.header.size()));
    std::memcpy(image + m_settings.voiceHeaderOffset, m_settings.voiceHeader.constData(),
                size_t(m_settings.voiceHeader.size()));
    writeDirectory(image);
    for (size_t i = 0; i < m_settings.voiceData.size(); ++i)
        exportBank(image, int(i));
}

// Clears only what exportBank will not write, so that no record is written twice. With records at
// [100, 200) and [150, 300) in a file of 400 bytes, it clears [0, 100) and [300, 400).
void CLibraryFile::zeroOutsideRecords(uchar* image) const
{
    std::vector<Span> records;
    records.reserve(m_settings.voiceData.size());
    for (const VOICEDATA_DATA& e : m_settings.voiceData) {
        const qint64 begin = qint64(m_settings.voiceDataOffset) + e.offset;
        records.push_back({begin, begin + qint64(e.count) * e.recordSize});
    }
    std::sort(records.begin(), records.end());
    qint64 at = 0;
    for (const Span& r : records) {
        if (r.first > at)
            std::memset(image + at, 0, size_t(r.first - at));
        // The maximum keeps the position from moving back when a bank's area lies inside an
        // earlier one; otherwise record bytes would count as a gap.
        at = std::max(at, r.second);
    }
    if (m_settings.fileSize > at)
        std::memset(image + at, 0, size_t(m_settings.fileSize - at));
}

// Gives the parts of a record that no step fills, as half-open spans. Steps covering [0, 4) and
// [6, 8) of a record of 10 bytes leave [4, 6) and [8, 10).
std::vector<CLibraryFile::Span> CLibraryFile::uncopied(const std::vector<RecordStep>& plan, qint64 recordSize)
{
    std::vector<Span> copied;
    copied.reserve(plan.size());
    for (const RecordStep& step : plan)
        copied.push_back({step.record, step.record + step.count});
    std::sort(copied.begin(), copied.end());
    std::vector<Span> gaps;
    qint64 end = 0;
    for (const Span& c : copied) {
        if (c.first > end)
            gaps.push_back({end, c.first});
        end = std::max(end, c.second);
    }
    if (recordSize > end)
        gaps.push_back({end, recordSize});
    return gaps;
}

// Fills the directory from the names in the voice memory, not from the records. Slots without a
// voice, and banks whose name cannot be found, keep the zeros put there before.
void CLibraryFile::writeDirectory(uchar* image) const
{
    auto* voices = dynamic_cast<CTmbMem*>(m_map->voiceMemory());
    if (!voices)
        return;
    const int recordSize = m_settings.directorySize;
    for (const DIRCTORY_INFO& e : m_settings.directory) {
        const TMBMEM_INFO* info = voices->bankInfo(e.bank);
        int voiceSize = 0;
        const uchar* first = info ? voices->getVoiceData(e.bank, 0, &voiceSize) : nullptr;
        uchar* name = nullptr;
        uchar paramSize = 0;
        short elementSize = 0;
        // first is tested before info is used: it can only be set when info is not null.
        if (!first || !voices->findVoiceParam(e.bank, 0, bytes(info->nameAdrs), &name, &paramSize, &elementSize, 0,
                                              int(info->nameAdrs.size())))
            continue;
        // The name lies at the same place in every voice of the bank.
        const qint64 position = name - first;
        // A slot takes the name and the bytes after it, up to the slot's size or the end of the
        // voice. With slots of 16 bytes and a name at 90 in a voice of 100, 10 bytes are copied.
        const size_t count = size_t(std::min<qint64>(recordSize, voiceSize - position));
        uchar* dst = image + m_settings.directoryOffset + e.offset;
        // The target moves on even when a voice is missing, so each later name still lands in its
        // own slot.
        for (int v = 0; v < std::min<int>(info->voiceNum, e.count); ++v, dst += recordSize) {
            const uchar* voice = voices->getVoiceData(e.bank, short(v), &voiceSize);
            if (voice)
                std::memcpy(dst, voice + position, count);
        }
    }
}

// Walks the blocks of the entry's address list, with p as the position in the file record, and
// looks each address up in voice 0 of the memory bank. Entry and bank may differ, as when a voice
// is imported into another bank. A block the voice does not have gets no step, but p still passes
// over it, so the blocks after it keep their places.
RecordPlan CLibraryFile::recordPlan(int entry, int bank) const
{
    // Every voice of a bank has the same layout: the positions found for voice 0 serve them all.
    RecordPlan made;
    std::vector<RecordStep>& plan = made.steps;
    const VOICEDATA_DATA& e = m_settings.voiceData[size_t(entry)];
    IVoiceMemory* voices = m_map ? m_map->voiceMemory() : nullptr;
    int voiceSize = 0;
    const uchar* first = voices ? voices->getVoiceData(short(bank), 0, &voiceSize) : nullptr;
    qint64 p = 0;
    // Without voice 0 the walk does not start, so the callback can rely on the map, the memory and
    // first.
    made.whole = first && voicelayout::forEachBlock(m_map->blocks(), m_lists, e.addressList,
                                                [&](const LIBTMBDATA_ADRS& adrs, const BLK& blk, const BLKPRM& prm) {
        // The offset is a gap ahead of the block: from p = 10, an offset of 2 and a size of 4 put
        // the block at 12 and the next one starts from 16.
        p += prm.offset;
        // A layout longer than its record stops at the record's end.
        if (p + blk.size > e.recordSize)
            return false;
        uchar* at = nullptr;
        uchar paramSize = 0;
        short elementSize = 0;
        if (voices->findVoiceParam(short(bank), 0, address(adrs), &at, &paramSize, &elementSize, 0,
                                   int(adrs.adrs.size()))) {
            const qint64 position = at - first;
            // The smallest of three limits is copied: the element in memory, the block in the file
            // and what is left of the voice. An element of 2 bytes in a block of 4 gives a step of
            // 2; on export the other 2 bytes become zeros through uncopied. A negative element
            // size counts as 0.
            const RecordStep step{p, position, std::min({qint64(std::max<short>(elementSize, 0)), qint64(blk.size),
                                                          voiceSize - position})};
            // Blocks that follow each other in the record and in the voice are copied as one run:
            // a record laid out like its voice moves in one copy.
            if (!plan.empty() && plan.back().record + plan.back().count == step.record
                && plan.back().voice + plan.back().count == step.voice)
                plan.back().count += step.count;
            else
                plan.push_back(step);
        }
        p += blk.size;
        return true;
    });
    if (!first)
        plan.clear();
    return made;
}

// Tells whether a plan made for one bank also fits the other: the voice size and every block, in
// order, must be equal.
bool CLibraryFile::sameVoiceLayout(int bank, int other) const
{
    if (bank == other)
        return true;
    auto* voices = dynamic_cast<CTmbMem*>(m_map->voiceMemory());
    const TMBMEM_INFO* a = voices ? voices->bankInfo(bank) : nullptr;
    const TMBMEM_INFO* b = voices ? voices->bankInfo(other) : nullptr;
    int size = 0;
    // Both banks must hold voice 0 or both must lack it, because recordPlan gives an empty plan
    // for a bank without it.
    if (!a || !b || a->voiceSize != b->voiceSize || a->blocks.size() != b->blocks.size()
        || !voices->getVoiceData(short(bank), 0, &size) != !voices->getVoiceData(short(other), 0, &size))
        return false;
    return std::equal(a->blocks.begin(), a->blocks.end(), b->blocks.begin(), [](const TMBMEM_ADRS& x, const TMBMEM_ADRS& y) {
        return x.adrs == y.adrs && x.offset == y.offset && x.size == y.size && x.midi == y.midi && x.block == y.block;
    });
}

// A plan depends on the address list, the record size and the voice layout of the bank, and alike
// compares exactly these. The map's layout stamp goes along with the request, so the plans are
// tied to the layout they were made for. Needs a map.
std::shared_ptr<const RecordPlan> CLibraryFile::passPlan(int entry, int bank) const
{
    const VOICEDATA_DATA& e = m_settings.voiceData[size_t(entry)];
    const auto alike = [&](int otherEntry, int otherBank) {
        const VOICEDATA_DATA& other = m_settings.voiceData[size_t(otherEntry)];
        return other.addressList == e.addressList && other.recordSize == e.recordSize
               && sameVoiceLayout(otherBank, bank);
    };
    return m_layout->plans.plan(m_map->layoutStamp(), entry, bank, alike, [&] { return recordPlan(entry, bank); });
}

void CLibraryFile::exportBank(uchar* image, int entry) const
{
    // Each record is written in one visit: the plan's steps and zeros in the bytes they leave.
    const VOICEDATA_DATA& e = m_settings.voiceData[size_t(entry)];
    // The file entry and the memory bank have the same number here. The shared pointer must stay
    // in scope for the whole loop, since plan refers into it.
    const std::shared_ptr<const RecordPlan> kept = passPlan(entry, entry);
    const std::vector<RecordStep>& plan = kept->steps;
    const std::vector<Span> gaps = uncopied(plan, e.recordSize);
    IVoiceMemory* voices = m_map->voiceMemory();
    bool exported = voices != nullptr;
    for (int v = 0; v < e.count; ++v) {
        uchar* record = image + recordOffset(entry, v);
        int voiceSize = 0;
        const uchar* stored = exported ? voices->getVoiceData(short(entry), short(v), &voiceSize) : nullptr;
        // From the first voice the memory does not hold on, the records are zeros.
        exported = stored != nullptr;
        if (!exported) {
            std::memset(record, 0, size_t(e.recordSize));
            continue;
        }
        for (const Span& g : gaps)
            std::memset(record + g.first, 0, size_t(g.second - g.first));
        for (const RecordStep& step : plan)
            std::memcpy(record + step.record, stored + step.voice, size_t(step.count));
    }
}

// Copies one record of the file into one voice of the memory; the two banks may differ. If the
// plan is not whole, the steps it has are still copied but the result is false, and importVoice
// then leaves the name alone.
bool CLibraryFile::importRecord(const uchar* image, int fileBank, int fileVoice, int bank, int voice)
{
    if (fileBank < 0 || size_t(fileBank) >= m_settings.voiceData.size()
        || fileVoice < 0 || fileVoice >= m_settings.voiceData[size_t(fileBank)].count)
        return false;
    const std::shared_ptr<const RecordPlan> plan = passPlan(fileBank, bank);
    int voiceSize = 0;
    IVoiceMemory* voices = m_map ? m_map->voiceMemory() : nullptr;
    uchar* stored = voices ? voices->getVoiceData(short(bank), short(voice), &voiceSize) : nullptr;
    if (!stored)
        return false;
    copyRecord(stored, image + recordOffset(fileBank, fileVoice), plan->steps);
    return plan->whole;
}

// Does no checks on the image: it must have passed accepts or come from a converter, at the full
// dataSize(). Entry i goes to memory bank i.
void CLibraryFile::importAll(const QByteArray& image)
{
    if (m_container) {
        m_container->importAll(bytes(image));
        return;
    }
    IVoiceMemory* voices = m_map ? m_map->voiceMemory() : nullptr;
    if (!voices)
        return;
    for (size_t i = 0; i < m_settings.voiceData.size(); ++i) {
        if (!importsEntry(i))
            continue;
        const VOICEDATA_DATA& e = m_settings.voiceData[i];
        const std::shared_ptr<const RecordPlan> kept = passPlan(int(i), int(i));
        const std::vector<RecordStep>& plan = kept->steps;
        // The bank's records follow each other: one walk through them, the memory and the plan
        // looked up once per bank; a voice the memory does not hold is skipped.
        const uchar* record = bytes(image) + recordOffset(int(i), 0);
        for (int v = 0; v < e.count; ++v, record += e.recordSize) {
            int voiceSize = 0;
            if (uchar* stored = voices->getVoiceData(short(i), short(v), &voiceSize))
                copyRecord(stored, record, plan);
        }
    }
}

// Only entry 2 depends on the file name. "x.vcx" (4) and a name with an unknown ending (-1) import
// it; "x.vcw" (3) and "x.sqd" (5) do not.
bool CLibraryFile::importsEntry(size_t entry) const
{
    // Files of older generations lack the third voice bank: the memory keeps its voices there.
    if (entry != 2)
        return true;
    const int code = generationCode(m_fileName);
    return code == 4 || code == -1;
}

// Gives the memory only if the stream can be read straight into it, and null otherwise, so that
// read takes the whole image instead. Each imported bank needs a plan of a single step that puts
// the complete voice at the start of the record: a voice of 200 bytes in a record of 256 needs the
// step 0, 0, 200.
CTmbMem* CLibraryFile::stagingMemory() const
{
    auto* voices = m_container ? nullptr : dynamic_cast<CTmbMem*>(m_map->voiceMemory());
    if (!voices)
        return nullptr;
    std::vector<Span> records;
    records.reserve(m_settings.voiceData.size());
    for (size_t i = 0; i < m_settings.voiceData.size(); ++i) {
        const VOICEDATA_DATA& e = m_settings.voiceData[i];
        if (importsEntry(i)) {
            const std::vector<RecordStep>& steps = passPlan(int(i), int(i))->steps;
            if (steps.size() != 1 || steps[0].record != 0 || steps[0].voice != 0
                || steps[0].count != voices->bankVoiceSize(int(i)))
                return nullptr;
        }
        const qint64 begin = recordOffset(int(i), 0);
        records.push_back({begin, begin + qint64(e.count) * e.recordSize});
    }
    std::sort(records.begin(), records.end());
    // readStaged goes through the stream once, front to back, so no byte may belong to two banks.
    // Areas that only touch, such as [0, 100) and [100, 200), pass.
    for (size_t k = 1; k < records.size(); ++k) {
        if (records[k].first < records[k - 1].second)
            return nullptr;
    }
    return voices;
}

// Splits the stream: voices go to the staging places in memory, everything else goes to its own
// offset in the image. The places of staged voices are not filled in the image, so load has to
// take those voices from the memory.
bool CLibraryFile::readStaged(QDataStream* stream, CTmbMem* voices, QByteArray* image)
{
    const qint64 size = dataSize();
    *image = QByteArray(size, Qt::Uninitialized);
    char* out = image->data();
    streambytes::RawReader reader(stream);
    std::vector<std::pair<qint64, size_t>> entries; // first record, entry
    entries.reserve(m_settings.voiceData.size());
    for (size_t i = 0; i < m_settings.voiceData.size(); ++i)
        entries.push_back({recordOffset(int(i), 0), i});
    // The entries may be listed in any order, while the stream can only be read in the order of
    // their offsets.
    std::sort(entries.begin(), entries.end());
    qint64 at = 0;
    for (const auto& [first, entry] : entries) {
        if (!reader.read(out + at, first - at))
            return false;
        at = first;
        const VOICEDATA_DATA& e = m_settings.voiceData[entry];
        // With 128 records and 100 voices held, voices 0 to 99 are staged and the tails of their
        // records go to the image; records 100 to 127 go to the image whole. An entry that is not
        // imported holds 0, so all its records do.
        const int held = importsEntry(entry) ? voices->stageBank(short(entry)) : 0;
        const qint64 voiceSize = voices->bankVoiceSize(int(entry));
        // A voice the memory does not hold keeps its record in the image, as the import skips it.
        for (int v = 0; v < e.count; ++v, at += e.recordSize) {
            if (v < held ? !reader.read(voices->stagedVoice(short(entry), short(v)), voiceSize)
                               || !reader.read(out + at + voiceSize, e.recordSize - voiceSize)
                         : !reader.read(out + at, e.recordSize))
                return false;
        }
    }
    return reader.read(out + at, size - at);
}

// Uses the same importsEntry test as readStaged, so only banks that were staged are taken over.
void CLibraryFile::takeStaged(CTmbMem* voices) const
{
    for (size_t i = 0; i < m_settings.voiceData.size(); ++i) {
        if (importsEntry(i))
            voices->takeStagedVoices(short(i), m_settings.voiceData[i].count);
    }
}

bool CLibraryFile::open()
{
    m_hasMuteSolo = false;
    m_noTrailer = false;
    QByteArray file;
    if (!usable() || !filebytes::readWhole(m_fileName, kMaxFileSize, &file))
        return false;
    if (isDocument())
        return openDocument(file);
    const QByteArray image = sized(file, dataSize());
    // Both tests are needed: sized fills a short file up with zeros, so a cut file with an intact
    // header could pass accepts alone.
    if (wholeImage(file) && accepts(image)) {
        importAll(image);
        return true;
    }
    // The converters write the flat layout; a container has no older generation.
    if (m_container)
        return false;
    // The conversion goes to a buffer of its own, so a failed one leaves the voices in memory as
    // they were.
    QByteArray converted(dataSize(), '\0');
    if (!CCalyxFileConverter::convertWithAny(bytes(file), int(file.size()), bytes(converted), int(converted.size()), nullptr))
        return false;
    importAll(converted);
    return true;
}

// The linked library starts at 0 and this map's image right behind it. With sizes 1000 and 200, a
// file of 1200 bytes or more is tried as a document, and one of 1000 to 1199 bytes can only be a
// library alone. Converters get their turn between these two tries.
bool CLibraryFile::openDocument(const QByteArray& file)
{
    const std::unique_ptr<CLibraryFile> linked = linkedLibrary();
    CLibraryFile& library = *linked;
    if (!library.usable())
        return false;
    const qint64 librarySize = library.dataSize();
    const QByteArray libraryImage = sized(file, int(librarySize));
    if (file.size() >= librarySize + dataSize()) {
        const QByteArray image = file.mid(librarySize, dataSize());
        // Both images are checked before either is imported, so a refused second half does not
        // leave the first half's voices in memory.
        if (library.accepts(libraryImage) && accepts(image)) {
            library.importAll(libraryImage);
            importAll(image);
            QByteArray trailer;
            // Without a trailer the array stays empty, and setMuteSolo then clears the mutes and
            // solos.
            if (m_container || !readTrailer(file, &trailer))
                m_noTrailer = true;
            setMuteSolo(trailer);
            return true;
        }
    }
    if (convertDocument(file))
        return true;
    // A voice library alone (no document part after it) loads its voices; the open still fails,
    // the caller tells it apart by isLibraryOnly.
    if (file.size() >= librarySize && file.size() < librarySize + dataSize() && library.accepts(libraryImage)) {
        library.importAll(libraryImage);
        m_noTrailer = true;
    }
    return false;
}

// Converts both halves in one go into a single buffer, library first, and splits it at
// librarySize. Neither half may be a container, since the converters write flat images.
bool CLibraryFile::convertDocument(const QByteArray& file)
{
    const std::unique_ptr<CLibraryFile> linked = linkedLibrary();
    CLibraryFile& library = *linked;
    if (m_container || library.m_container || !library.usable())
        return false;
    const int librarySize = library.dataSize();
    // The converted document carries 4 spare bytes after the multi.
    QByteArray converted(librarySize + dataSize() + 4, '\0');
    if (!CCalyxFileConverter::convertWithAny(bytes(file), int(file.size()), bytes(converted), int(converted.size()), nullptr))
        return false;
    library.importAll(converted.left(librarySize));
    importAll(converted.mid(librarySize, dataSize()));
    QByteArray trailer;
    // The result is not needed: without a trailer the array stays empty, which setMuteSolo takes
    // as no mutes and no solos.
    readTrailer(file, &trailer);
    setMuteSolo(trailer);
    return true;
}

bool CLibraryFile::save()
{
    if (!usable() || dataSize() == 0)
        return false;
    const QByteArray image = buildImage();
    bool saved = false;
    if (isDocument()) {
        const std::unique_ptr<CLibraryFile> library = linkedLibrary();
        // Checked before anything is written, so an unusable linked library leaves the file on
        // disk untouched.
        if (!library->usable())
            return false;
        const QByteArray trailer = m_container ? QByteArray() : muteSoloText();
        // The order must match openDocument, which finds the second image by the size of the first
        // and the trailer at the end of the file.
        saved = filebytes::writeWhole(m_fileName, {library->buildImage(), image, trailer});
    } else {
        saved = filebytes::writeWhole(m_fileName, {image});
    }
    // The duplicate is written only after the main file has succeeded, and its outcome does not
    // change the result.
    if (saved && m_container)
        m_container->writeDuplicate(m_fileName);
    return saved;
}

// Loads the file into m_image only; the voice memory does not change until importVoice. The old
// image is dropped first, so after a failed call voiceCount gives 0 and voiceName an empty name.
bool CLibraryFile::openImport()
{
    m_image.clear();
    QByteArray file;
    if (!usable() || !filebytes::readWhole(m_fileName, kMaxFileSize, &file))
        return false;
    const QByteArray image = sized(file, dataSize());
    if (wholeImage(file) && accepts(image)) {
        // Taken from file, not from image: image may be just a view into the local array, while
        // m_image has to outlive this call.
        m_image = file.left(dataSize());
        return true;
    }
    if (m_container)
        return false;
    QByteArray converted(dataSize(), '\0');
    if (!CCalyxFileConverter::convertWithAny(bytes(file), int(file.size()), bytes(converted), int(converted.size()), nullptr))
        return false;
    m_image = converted;
    return true;
}

// Only a pointer is passed, so the caller must provide at least dataSize() readable bytes.
bool CLibraryFile::check(const void* image) const
{
    return usable() && image && accepts(QByteArray::fromRawData(static_cast<const char*>(image), dataSize()));
}

// The second half of a stream load, called with the image that read gave out. Staged voices and
// the kept trailer are used once and then forgotten.
bool CLibraryFile::load(const void* image)
{
    if (!check(image))
        return false;
    if (m_staged)
        takeStaged(m_staged);
    else
        importAll(QByteArray::fromRawData(static_cast<const char*>(image), dataSize()));
    m_staged = nullptr;
    // A trailer that is set but empty comes from a document stream without a valid one and clears
    // all mutes and solos. If it is not set, the mute and solo state is left alone.
    if (m_readTrailer) {
        setMuteSolo(*m_readTrailer);
        m_readTrailer.reset();
    }
    return true;
}

// Expects a 32-bit length, the image and, for a document without a container, optionally a second
// length with the trailer. It checks and keeps the data; the voices are taken over by load. State
// from an earlier read is dropped first, so a failed call leaves nothing for load to pick up.
bool CLibraryFile::read(QDataStream* stream, QByteArray* out)
{
    m_readTrailer.reset();
    m_staged = nullptr;
    if (!usable() || !stream)
        return false;
    const int size = dataSize();
    quint32 length = 0;
    *stream >> length;
    if (stream->status() != QDataStream::Ok || length != quint32(size))
        return false;
    // Bytes in memory are shared and copied once by the load; from any other stream the records
    // go straight to where the load takes them over.
    CTmbMem* staging = streambytes::inMemory(stream) ? nullptr : stagingMemory();
    QByteArray image;
    if (staging) {
        if (!readStaged(stream, staging, &image))
            return false;
    } else {
        image = streambytes::read(stream, size);
    }
    if (image.size() != size)
        return false;
    QByteArray trailer;
    if (isDocument() && !m_container && !stream->atEnd()) {
        quint32 trailerLength = 0;
        *stream >> trailerLength;
        // A trailer of another length is skipped: only its length is consumed.
        if (trailerLength == quint32(kTrailerSize)) {
            trailer.resize(kTrailerSize);
            // A trailer that breaks off is treated as missing and does not make the read fail.
            if (stream->readRawData(trailer.data(), kTrailerSize) != kTrailerSize)
                trailer.clear();
        }
    }
    if (!accepts(image))
        return false;
    // For a document this is set even when there is no valid trailer, so that load resets the
    // mutes and solos.
    if (isDocument())
        m_readTrailer = trailer.size() == kTrailerSize && isTrailer(trailer.constData()) ? trailer : QByteArray();
    // Set only after the image has been accepted, so load never takes over voices from a refused
    // stream.
    m_staged = staging;
    if (out)
        *out = image;
    return true;
}

bool CLibraryFile::write(QDataStream* stream)
{
    if (!usable() || !stream)
        return false;
    // If the stream offers room for the image, it is built there without a copy in between; the
    // room needs no clearing, as buildFlatImage sets every byte. Otherwise writeBytes puts the
    // length ahead of the data, which is what read expects. A container builds its own array, so
    // it takes the second way.
    if (uchar* room = m_container ? nullptr : streambytes::writeBytesRoom(stream, dataSize())) {
        buildFlatImage(room);
    } else {
        const QByteArray image = buildImage();
        stream->writeBytes(image.constData(), uint(image.size()));
    }
    if (isDocument() && !m_container) {
        const QByteArray trailer = muteSoloText();
        stream->writeBytes(trailer.constData(), uint(trailer.size()));
    }
    return stream->status() == QDataStream::Ok;
}

// Counts the voices in the image kept by openImport, not those in memory. No image or an unknown
// bank gives 0.
int CLibraryFile::voiceCount(short bank) const
{
    if (m_image.isEmpty())
        return 0;
    if (m_container)
        return m_container->voiceCount(bank);
    int count = 0;
    return directoryOffsetOf(bank, &count) < 0 ? 0 : count;
}

QString CLibraryFile::voiceName(short bank, short voice) const
{
    if (m_image.isEmpty() || !m_map)
        return QString();
    if (m_container)
        return m_container->voiceName(bytes(m_image), bank, voice);
    int count = 0;
    const qint64 first = directoryOffsetOf(bank, &count);
    TMBMEM_BANK description;
    if (first < 0 || voice < 0 || voice >= count || !m_map->getVoiceBank(&description, bank))
        return QString();
    // The name is the start of the directory record: never more than the record holds.
    const int length = std::min<int>(description.nameLen, m_settings.directorySize);
    return recordName(m_image.constData() + first + qint64(voice) * m_settings.directorySize, length);
}

// The pointer leads into m_image and is valid only until that array is replaced or changed in
// size. Writing through it changes the record that a later importVoice copies. A flat record's
// address list number goes to list if that is given.
unsigned char* CLibraryFile::getVoiceData(short bank, short voice, int* list)
{
    if (m_image.isEmpty())
        return nullptr;
    if (m_container)
        return m_container->voiceData(bytes(m_image), bank, voice, list);
    if (bank < 0 || size_t(bank) >= m_settings.voiceData.size() || voice < 0
        || voice >= m_settings.voiceData[size_t(bank)].count)
        return nullptr;
    if (list)
        *list = m_settings.voiceData[size_t(bank)].addressList;
    return bytes(m_image) + recordOffset(bank, voice);
}

int CLibraryFile::recordSize(short bank) const
{
    // A container's voices have no fixed record.
    if (m_container || bank < 0 || size_t(bank) >= m_settings.voiceData.size())
        return 0;
    return m_settings.voiceData[size_t(bank)].recordSize;
}

int CLibraryFile::directoryRecordSize() const
{
    return m_container ? 0 : m_settings.directorySize;
}

// Without a map there are no address lists, so the answer is false.
bool CLibraryFile::getAdrs(LIBTMBDATA_ADRS* out, int list, int index) const
{
    return m_lists && out && m_lists->getAdrs(out, list, index);
}

// Replaces one directory record in the kept image, which changes what voiceName reads there; the
// file is not touched. src must hold directorySize bytes, since the whole record is copied.
void CLibraryFile::setDirectoryRecord(short bank, short voice, const void* src)
{
    if (m_image.isEmpty() || m_container || !src || bank < 0 || size_t(bank) >= m_settings.directory.size())
        return;
    const DIRCTORY_INFO& e = m_settings.directory[size_t(bank)];
    if (voice < 0 || voice >= e.count)
        return;
    const qint64 offset = qint64(m_settings.directoryOffset) + e.offset + qint64(voice) * m_settings.directorySize;
    std::memcpy(m_image.data() + offset, src, size_t(m_settings.directorySize));
}

// Needs an image from openImport. The copy comes before the name test because the name looked at
// is that of the voice just imported. Once the copy has succeeded the result is true, whether or
// not a new name could be made.
bool CLibraryFile::importVoice(short fileBank, short fileVoice, short bank, short voice, bool uniquify)
{
    if (m_image.isEmpty() || !m_map)
        return false;
    const bool imported = m_container ? m_container->importVoice(bytes(m_image), m_map, fileBank, fileVoice, bank, voice)
                                      : importRecord(bytes(m_image), fileBank, fileVoice, bank, voice);
    auto* voices = dynamic_cast<CTmbMem*>(m_map->voiceMemory());
    if (!imported || !uniquify || !voices)
        return imported;
    QString name = voices->voiceName(bank, voice);
    TMBMEM_BANK description;
    if (voices->nameExists(bank, name, voice) && m_map->getVoiceBank(&description, bank)
        && voices->makeUniqueName(bank, &name, description.nameLen))
        voices->setVoiceName(bank, voice, name);
    return true;
}

// Swaps the map pointer only: the address lists, settings and container remain those of the map
// given to the constructor. The old pointer is returned so that the caller can put it back.
CPrmCtrl* CLibraryFile::setMap(CPrmCtrl* map)
{
    CPrmCtrl* previous = m_map;
    m_map = map;
    return previous;
}
