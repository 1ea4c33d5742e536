/*
 * Loads a map of voice banks from a definition file and turns parameter addresses into byte
 * positions inside flat voice buffers. setOwner() must supply the block model and the formats
 * before load(), which reads the banks, fills the stored voices from the edit images, then reads
 * duplicate pairs and templates and keeps a copy of voice 0 for editable banks. Banks, voice
 * buffers and memory addresses sit in parallel vectors that share one bank index. Parameter access
 * goes through paramPosition(), which walks the bank's layout, while staged buffers let new voices
 * be filled aside and swapped in.
 */
#include "model/CTmbMem.h"

#include "DefinitionReading.h"
#include "DefinitionRow.h"
#include "RowTokens.h"
#include "TmbMemBlocks.h"
#include "model/CIniFileJob.h"
#include "model/CMidiFormat.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kBuf = CIniFileJob::ValueBufferSize;
using definition::kDelimiters;

// "voice_name_adrs" and "voice_cate_adrs": message set, address, length, a 16-bit number.
bool readAddressKey(CIniFileJob& ini, const char* key, int adrsLen, uchar* midi, QByteArray* adrs,
                    uchar* len, quint16* value, const CMidiFormat* formats)
{
    char text[kBuf];
    char token[kBuf];
    if (!ini.getString(key, text, kBuf))
        return false;
    // The tokenizer keeps its place inside ini, so the set, address, length and number must be
    // taken in exactly this order.
    const int set = ini.getFirstTokenInt(text, kDelimiters);
    ini.getNextToken(token, kBuf);
    // A negative adrsLen means the address is as long as the set just read requires; otherwise the
    // caller fixes the length.
    if (!hexField(token, adrsLen < 0 ? formats->getAddressLength(set) : adrsLen, adrs))
        return false;
    *midi = static_cast<uchar>(set);
    *len = static_cast<uchar>(ini.getNextTokenInt());
    *value = static_cast<quint16>(ini.getNextTokenInt());
    return true;
}

} // namespace

CTmbMem::~CTmbMem() = default;

// Keeps plain pointers, so the three objects must outlive their use here. load() refuses to run
// without blocks and formats; a null owner merely makes the edit-buffer save and restore do
// nothing.
void CTmbMem::setOwner(CEditorBlk* blocks, const CMidiFormat* formats, CPrmCtrl* owner)
{
    m_blocks = blocks;
    m_formats = formats;
    m_owner = owner;
}

// Drops the loaded map but keeps the pointers from setOwner(), so load() can follow directly.
void CTmbMem::clear()
{
    m_banks.clear();
    m_voices.clear();
    m_staged.clear();
    m_initVoices.clear();
    m_duplicates.clear();
    m_templateNames.clear();
    m_templates.clear();
    m_memory.clear();
    m_editScratch.clear();
}

int CTmbMem::adrsLength(int midi) const
{
    return m_formats ? m_formats->getAddressLength(midi) : 0;
}

// Returns 1 on success and the ini's error code otherwise. The old map is dropped only after the
// file has opened and its list of bank sections has been read.
int CTmbMem::load(const QString& path)
{
    CIniFileJob ini(path);
    QList<QByteArray> names;
    if (!m_blocks || !m_formats || !ini.isOpen()
        || !definition::readSectionNames(ini, "voice_memory_category", &names))
        return ini.error();
    clear();
    for (const QByteArray& name : names) {
        TMBMEM_INFO bank;
        TMBMEM_MEM_INFO memory;
        if (!ini.setSection(name.constData()) || !readBank(ini, &bank, &memory))
            return ini.error();
        // A bank that stands for the edit buffer gets no voice buffers, but still an entry in
        // m_voices, so that the bank index fits all three vectors.
        const size_t buffers = bank.current ? 0 : bank.voiceNum;
        m_voices.emplace_back(buffers, std::vector<uchar>(static_cast<size_t>(bank.voiceSize), 0));
        m_banks.push_back(std::move(bank));
        m_memory.push_back(memory);
    }
    // Needs the complete layouts of the banks, and must come before buildInitVoices(), which
    // copies the voice 0 filled here.
    initStoredVoices();
    // The duplicate section may be absent; the template section below may not.
    if (ini.setSection("duplicate_blk") && !readDuplicates(ini))
        return ini.error();
    if (!ini.setSection("voice_memory_template") || !readTemplates(ini))
        return ini.error();
    buildInitVoices();
    return 1;
}

// Fills one bank and its memory address from the section already selected in ini. Where a result
// of getInt() is returned as failure the key is required; name_duplicate, voice_def_no,
// preset_voice, bulk_out_list and voice_name_def_len are optional.
bool CTmbMem::readBank(CIniFileJob& ini, TMBMEM_INFO* bank, TMBMEM_MEM_INFO* memory)
{
    char text[kBuf];
    int number = 0;
    if (!ini.getInt("current", &bank->current) || !ini.getString("name", text, kBuf))
        return false;
    bank->name = text;
    if (!readAddressKey(ini, "voice_name_adrs", -1, &bank->nameMidi, &bank->nameAdrs,
                        &bank->nameLen, &bank->nameValue, m_formats)
        || !readAddressKey(ini, "voice_cate_adrs", -1, &bank->cateMidi, &bank->cateAdrs,
                           &bank->cateLen, &bank->cateValue, m_formats))
        return false;
    if (!ini.getInt("voice_num", &number))
        return false;
    bank->voiceNum = static_cast<uchar>(number);
    if (!ini.getInt("template", &number))
        return false;
    bank->tmpl = static_cast<uchar>(number);
    if (!ini.getInt("edit", &number))
        return false;
    bank->edit = static_cast<uchar>(number);
    ini.getInt("name_duplicate", &bank->nameDuplicate);
    if (ini.getInt("voice_def_no", &number))
        bank->voiceDefNo = static_cast<quint16>(number);
    ini.getInt("preset_voice", &bank->presetVoice);
    if (ini.getInt("bulk_out_list", &number))
        bank->bulkOutList = static_cast<qint16>(number);
    if (ini.getInt("voice_name_def_len", &number))
        bank->voiceNameDefLen = static_cast<qint16>(number);

    // Layout rows and the memory address carry as many address bytes as the category's set.
    const int adrsLen = adrsLength(bank->cateMidi);
    int rows = 0;
    // Zero rows are accepted and give a bank whose voices are empty.
    if (!ini.getInt("size", &rows) || rows < 0)
        return false;
    // Blocks are packed without gaps in row order: sizes 16, 40 and 8 get offsets 0, 16 and 56 and
    // a voice size of 64. The sum is 64 bits wide, so it can be compared with the limit before it
    // is narrowed to int.
    qint64 total = 0;
    for (int r = 0; r < rows; ++r) {
        char token[kBuf];
        if (!ini.getString(rowKey(r).constData(), text, kBuf))
            return false;
        TMBMEM_ADRS block;
        const int midi = ini.getFirstTokenInt(text, kDelimiters);
        ini.getNextToken(token, kBuf);
        // The block search reads the row's own address length; the field must hold it.
        const int searchLen = adrsLength(midi);
        if (searchLen <= 0 || searchLen > adrsLen || !hexField(token, adrsLen, &block.adrs))
            return false;
        // A row whose address belongs to no known block fails the load, since the block's size is
        // needed to place the rows after it.
        const int index = m_blocks->findBaseBlockIndex(midi, blockAddress(block.adrs));
        if (index < 0)
            return false;
        // Lookups go straight to the layout's block; one whose address names no parameter there
        // holds no parameter of a voice.
        if (m_blocks->isParamAddress(midi, blockAddress(block.adrs)))
            block.block = index;
        block.midi = static_cast<quint16>(midi);
        block.offset = static_cast<int>(total);
        block.size = m_blocks->getBlock(index)->MemSize;
        total += block.size;
        if (total > kMaxVoiceSize)
            return false;
        bank->blocks.push_back(block);
    }
    bank->voiceSize = static_cast<int>(total);

    int maxSize = 0;
    // Both keys must be present for the bank to get a memory address. If they are, a malformed
    // address fails the load instead of being ignored.
    if (ini.getInt("MemoryMaxSize", &maxSize) && ini.getString("MemoryAddress", text, kBuf)) {
        char token[kBuf];
        const int midi = ini.getFirstTokenInt(text, kDelimiters);
        ini.getNextToken(token, kBuf);
        if (!hexField(token, adrsLen, &memory->adrs))
            return false;
        memory->maxSize = maxSize;
        memory->midi = static_cast<quint16>(midi);
    }
    return true;
}

// Reads the pairs of addresses A and B that stand for the same data. It runs after the banks,
// because the address length comes from them.
bool CTmbMem::readDuplicates(CIniFileJob& ini)
{
    int count = 0;
    if (!ini.getInt("size", &count))
        return false;
    // The row count is cut to eight bits: a size of 260 would read 4 rows.
    count &= 0xFF;
    // One length serves both addresses of the pairs: that of the last bank's category set, or 0
    // when there are no banks.
    const int adrsLen = m_banks.empty() ? 0 : adrsLength(m_banks.back().cateMidi);
    int total = 0;
    for (int r = 0; r < count; ++r) {
        char text[kBuf];
        char token[kBuf];
        if (!ini.getString(rowKey(r).constData(), text, kBuf))
            return false;
        TMBMEM_DUPLICATE_ADRS pair;
        pair.midi = static_cast<quint16>(ini.getFirstTokenInt(text, kDelimiters));
        ini.getNextToken(token, kBuf);
        if (!hexField(token, adrsLen, &pair.adrsA))
            return false;
        ini.getNextToken(token, kBuf);
        if (!hexField(token, adrsLen, &pair.adrsB))
            return false;
        // The offset is the sum of the A block sizes before this pair. An A block that is not
        // found adds nothing: sizes 10, not found and 6 give offsets 0, 10 and 10.
        pair.offset = total;
        BLK found;
        // The block search receives only a pointer, so the stored address must be long enough for
        // the pair's set before it is searched.
        if (adrsLength(pair.midi) <= adrsLen
            && m_blocks->findBaseBlock(pair.midi, blockAddress(pair.adrsA), &found))
            total += found.MemSize;
        m_duplicates.push_back(pair);
    }
    return true;
}

// Works in two passes: the names are collected first, because selecting a template's own section
// leaves the section that lists them.
bool CTmbMem::readTemplates(CIniFileJob& ini)
{
    int count = 0;
    if (!ini.getInt("size", &count))
        return false;
    count &= 0xFF;
    m_templateNames.clear();
    for (int k = 0; k < count; ++k) {
        QString name;
        if (!ini.getString(rowKey(k).constData(), &name))
            return false;
        m_templateNames.append(name);
    }
    const int adrsLen = m_banks.empty() ? 0 : adrsLength(m_banks.back().cateMidi);
    m_templates.clear();
    for (const QString& name : m_templateNames) {
        // A listed template without a section keeps its slot as null, so that template numbers
        // still match the positions in the list.
        if (!ini.setSection(name.toLatin1().constData(), "voice_memory_template")) {
            m_templates.push_back(nullptr);
            continue;
        }
        auto tmpl = std::make_unique<PARAM_INFO>();
        int rows = 0;
        if (!ini.getInt("size", &rows) || rows < 0)
            return false;
        for (int r = 0; r < rows; ++r) {
            char text[kBuf];
            char token[kBuf];
            if (!ini.getString(rowKey(r).constData(), text, kBuf))
                return false;
            PARAM_BLKADRINFO row;
            // A row holds its value first, then one token for each address field, then the closing
            // number; the tokens are consumed in that order.
            row.value = static_cast<qint16>(ini.getFirstTokenInt(text, kDelimiters));
            for (QByteArray& adrs : row.adrs) {
                ini.getNextToken(token, kBuf);
                if (!hexField(token, adrsLen, &adrs))
                    return false;
            }
            row.last = ini.getNextTokenInt();
            tmpl->rows.push_back(row);
        }
        m_templates.push_back(std::move(tmpl));
    }
    return true;
}

// Gives the stored voices their starting contents from the current edit images. Banks without
// buffers pass through the inner loop untouched.
int CTmbMem::initStoredVoices()
{
    for (int b = 0; b < bankCount(); ++b) {
        for (std::vector<uchar>& voice : m_voices[b])
            copyVoiceAndEditBuffer(b, voice.data(), true, 0);
    }
    return 1;
}

void CTmbMem::buildInitVoices()
{
    m_initVoices.clear();
    for (int b = 0; b < bankCount(); ++b) {
        // A bank without voice buffers has no voice 0 to copy and so no initial voice.
        if (!m_banks[b].edit || m_voices[b].empty())
            continue;
        const std::vector<uchar>& first = m_voices[b].front();
        // The QByteArray takes its own copy of the bytes, so later edits of voice 0 do not change
        // the initial voice.
        m_initVoices.push_back({b, QByteArray(reinterpret_cast<const char*>(first.data()),
                                              static_cast<qsizetype>(first.size()))});
    }
}

// Range check shared by the bank getters. The pointer refers into m_banks and is valid until the
// map is cleared or loaded again.
const TMBMEM_INFO* CTmbMem::bankInfo(int bank) const
{
    if (bank < 0 || bank >= bankCount())
        return nullptr;
    return &m_banks[bank];
}

// Leaves *out untouched when the bank does not exist.
bool CTmbMem::getBank(TMBMEM_BANK* out, int bank) const
{
    const TMBMEM_INFO* info = bankInfo(bank);
    if (!info)
        return false;
    out->name = QString::fromLatin1(info->name);
    out->tmpl = info->tmpl;
    out->voiceNum = info->voiceNum;
    out->edit = info->edit;
    out->nameLen = info->nameLen;
    return true;
}

// Returns -1 for a bad bank; the stored number is an unsigned byte, so the two cannot be confused.
int CTmbMem::bankTemplate(int bank) const
{
    const TMBMEM_INFO* info = bankInfo(bank);
    return info ? info->tmpl : -1;
}

// Reports the count from the definition, which may be non-zero even for the edit-buffer bank that
// has no buffers. Use validVoice() before touching voice bytes.
int CTmbMem::bankVoiceCount(int bank) const
{
    const TMBMEM_INFO* info = bankInfo(bank);
    return info ? info->voiceNum : 0;
}

int CTmbMem::bankVoiceSize(int bank) const
{
    const TMBMEM_INFO* info = bankInfo(bank);
    return info ? info->voiceSize : 0;
}

bool CTmbMem::bankEditable(int bank) const
{
    const TMBMEM_INFO* info = bankInfo(bank);
    return info && info->edit != 0;
}

QString CTmbMem::bankName(int bank) const
{
    const TMBMEM_INFO* info = bankInfo(bank);
    return info ? QString::fromLatin1(info->name) : QString();
}

// Null means either a number out of range or a listed template that had no section.
const PARAM_INFO* CTmbMem::voiceTemplate(int k) const
{
    if (k < 0 || k >= static_cast<int>(m_templates.size()))
        return nullptr;
    return m_templates[k].get();
}

// Tests against the buffers that exist, not against voiceNum, so no voice of an edit-buffer bank
// is valid.
bool CTmbMem::validVoice(int bank, int voice) const
{
    return bank >= 0 && bank < bankCount() && voice >= 0
           && voice < static_cast<int>(m_voices[bank].size());
}

// Sets *size whenever the bank exists, even if the voice does not and null is returned. The
// pointer follows its buffer: after takeStagedVoices() has swapped that voice, it refers to the
// staged side.
uchar* CTmbMem::getVoiceData(short bank, short voice, int* size)
{
    const TMBMEM_INFO* info = bankInfo(bank);
    if (!info)
        return nullptr;
    *size = info->voiceSize;
    return validVoice(bank, voice) ? m_voices[bank][voice].data() : nullptr;
}

// Prepares buffers shaped like the bank's voices and returns their number, or -1 for a bad bank.
// Their contents are whatever the last swap left, so the caller must fill those it means to take.
int CTmbMem::stageBank(short bank)
{
    if (bank < 0 || bank >= bankCount())
        return -1;
    if (m_staged.size() != m_voices.size())
        m_staged.resize(m_voices.size());
    // Every voice of a bank has the bank's size, from the map's load to the next: a bank's staged
    // buffers, once shaped, keep their shape through every swap.
    const std::vector<std::vector<uchar>>& voices = m_voices[size_t(bank)];
    std::vector<std::vector<uchar>>& staged = m_staged[size_t(bank)];
    if (staged.size() != voices.size()) {
        staged.resize(voices.size());
        for (size_t v = 0; v < voices.size(); ++v)
            staged[v].resize(voices[v].size());
    }
    return int(staged.size());
}

// Exchanges the first count voices with their staged buffers without copying bytes; the replaced
// voices end up staged. stageBank() must have shaped the bank first, otherwise nothing happens.
void CTmbMem::takeStagedVoices(short bank, int count)
{
    if (bank < 0 || size_t(bank) >= m_staged.size() || m_staged[size_t(bank)].size() != m_voices[size_t(bank)].size())
        return;
    std::vector<std::vector<uchar>>& voices = m_voices[size_t(bank)];
    std::vector<std::vector<uchar>>& staged = m_staged[size_t(bank)];
    // A negative count is treated as zero, and a count at or beyond the bank's size swaps the
    // whole bank in one step.
    if (size_t(std::max(count, 0)) >= voices.size()) {
        voices.swap(staged);
        return;
    }
    for (int v = 0; v < count; ++v)
        voices[size_t(v)].swap(staged[size_t(v)]);
}

// Moves a run of voices so that it lands before the voice now at index to; to may equal the voice
// count to move the run to the end. With voices ABCDEF, from 1, count 2 and to 5 give ADEBCF.
bool CTmbMem::moveVoices(int bank, int from, int to, int count)
{
    if (bank < 0 || bank >= bankCount())
        return false;
    std::vector<std::vector<uchar>>& voices = m_voices[bank];
    const int voiceCount = static_cast<int>(voices.size());
    if (from < 0 || count < 1 || from + count > voiceCount || to < 0 || to > voiceCount)
        return false;
    // A target inside the run changes nothing and counts as success. A target just behind the run
    // reaches the second rotate, which has an empty right part and changes nothing either.
    if (to == from || (to > from && to < from + count))
        return true;
    const auto first = voices.begin();
    if (to < from)
        std::rotate(first + to, first + from, first + from + count);
    else
        std::rotate(first + from, first + from + count, first + to);
    return true;
}

// Only editable banks with buffers have an entry, so the list is searched by bank number instead
// of indexed.
const uchar* CTmbMem::getInitVoice(short bank) const
{
    for (const TMBMEM_INIT_INFO& init : m_initVoices) {
        if (init.bank == bank)
            return reinterpret_cast<const uchar*>(init.data.constData());
    }
    return nullptr;
}

// Finds where a parameter address lies within a voice of the bank, or returns -1. The two output
// values are written only on success.
qint64 CTmbMem::paramPosition(short bank, const uchar* address, short* elementSize, uchar* paramSize)
{
    if (bank < 0 || bank >= bankCount())
        return -1;
    const TMBMEM_INFO& info = m_banks[bank];
    for (const TMBMEM_ADRS& layout : info.blocks) {
        // The first layout block whose ranges hold the address places it; the address's own
        // parameter gives the element and its offset.
        const BLK* block = m_blocks->blockInUse(layout.block);
        if (!block || !blockHolds(*block, address, adrsLength(block->midi)))
            continue;
        PRM_LOCATION at;
        if (!m_blocks->locateParam(layout.midi, address, &at))
            continue;
        // The place is the block's offset, plus whole elements, plus the parameter's offset: block
        // offset 100, element size 16, element 2 and parameter offset 5 give 137.
        const qint64 position = qint64(layout.offset) + qint64(at.blk->size) * at.element + at.prm->offset;
        // A definition whose element index leaves the block would address bytes of another
        // block or past the voice.
        if (position < layout.offset || position + at.prm->byteSize > qint64(layout.offset) + layout.size)
            return -1;
        *elementSize = short(at.blk->size);
        *paramSize = at.prm->byteSize;
        return position;
    }
    return -1;
}

int CTmbMem::lookupVoiceParam(short bank, short voice, const uchar* address, uchar** ptr,
                              short* elementSize, uchar* paramSize)
{
    if (!validVoice(bank, voice))
        return 0;
    const qint64 position = paramPosition(bank, address, elementSize, paramSize);
    if (position < 0)
        return 0;
    *ptr = m_voices[bank][voice].data() + position;
    return 1;
}

// Tries the address as given, then, if duplicates are allowed, looks it up as the A side of a pair
// and retries with B. The first matching pair decides the result, even when its B address is not
// in the bank.
int CTmbMem::findVoiceParam(short bank, short voice, const uchar* address, uchar** ptr,
                            uchar* paramSize, short* elementSize, int useDuplicates, int adrsLen)
{
    if (lookupVoiceParam(bank, voice, address, ptr, elementSize, paramSize))
        return 1;
    if (!useDuplicates || adrsLen <= 0)
        return 0;
    for (const TMBMEM_DUPLICATE_ADRS& pair : m_duplicates) {
        if (pair.adrsA.size() < adrsLen || std::memcmp(pair.adrsA.constData(), address, adrsLen) != 0)
            continue;
        // The lookup reads the address through a bare pointer, so B must hold as many bytes as its
        // set demands.
        if (pair.adrsB.size() < adrsLength(pair.midi))
            return 0;
        return lookupVoiceParam(bank, voice, blockAddress(pair.adrsB), ptr, elementSize, paramSize);
    }
    return 0;
}

int CTmbMem::setVoiceParam(short bank, short voice, const uchar* address, const uchar* data,
                           int dataLen)
{
    int changed = 0;
    return storeVoiceParam(bank, voice, address, data, dataLen, &changed);
}

// Stores one element's worth of bytes starting at the parameter, not just the parameter's own
// size. *changed is written only when the store succeeds.
int CTmbMem::storeVoiceParam(short bank, short voice, const uchar* address, const uchar* data,
                             int dataLen, int* changed)
{
    uchar* ptr = nullptr;
    short elementSize = 0;
    uchar paramSize = 0;
    if (!lookupVoiceParam(bank, voice, address, &ptr, &elementSize, &paramSize))
        return 0;
    // The element copy may run on into the next block of the voice, never past its end.
    const std::vector<uchar>& buffer = m_voices[bank][voice];
    // With an element size of 16 and 10 bytes left in the voice, 10 are copied. A negative element
    // size becomes 0 before the cast could turn it into a huge length.
    const size_t length = std::min<size_t>(static_cast<size_t>(std::max<short>(elementSize, 0)),
                                           static_cast<size_t>(buffer.data() + buffer.size() - ptr));
    // Too little data is refused before anything is written; surplus bytes are ignored.
    if (dataLen < 0 || static_cast<size_t>(dataLen) < length)
        return 0;
    *changed = std::memcmp(ptr, data, length) != 0 ? 1 : 0;
    std::memcpy(ptr, data, length);
    return 1;
}

// Rewrites the address in place from A to B, or from B to A with reverse set. It stops after the
// first match, so a mapped address is not mapped again by a later pair.
void CTmbMem::mapDuplicateAddress(int midi, uchar* address, int len, int reverse) const
{
    for (const TMBMEM_DUPLICATE_ADRS& pair : m_duplicates) {
        const QByteArray& from = reverse ? pair.adrsB : pair.adrsA;
        const QByteArray& to = reverse ? pair.adrsA : pair.adrsB;
        // Both sides must hold len bytes, as the compare and the copy below read that many.
        if (pair.midi != static_cast<quint16>(midi) || len <= 0 || from.size() < len
            || to.size() < len || std::memcmp(from.constData(), address, len) != 0)
            continue;
        std::memcpy(address, to.constData(), len);
        return;
    }
}

// Returns 1 only for an exact match over the full address length of the memory's set; a shorter or
// longer address does not count.
int CTmbMem::isMemoryAddress(short bank, const uchar* address, int len) const
{
    if (bank < 0 || bank >= static_cast<int>(m_memory.size()))
        return 0;
    const TMBMEM_MEM_INFO& memory = m_memory[bank];
    if (!memory.active() || adrsLength(memory.midi) != len || memory.adrs.size() < len)
        return 0;
    return std::memcmp(memory.adrs.constData(), address, len) == 0 ? 1 : 0;
}
