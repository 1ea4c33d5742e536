/*
 * Fills the editor's settings, data blocks and rule lists from one definition file. load() empties
 * the object, then runs the section readers in a fixed order over a single job, whose current
 * section each reader sets before it asks for keys. The common settings come first because they
 * decide whether the voice and part sections are read and how the blocks are. A reader that
 * returns 0 stops the load, and load() then returns the job's error. setOwners() has to supply the
 * format beforehand, since address lengths come from it.
 */
#include "model/CEditorBlk.h"

#include "model/CIniFileJob.h"
#include "model/CMidiFormat.h"

#include "DefinitionReading.h"
#include "RowTokens.h"

namespace {

// Lists whose rows may be absent (they repeat the previous entry) are bounded by this count.
constexpr int kMaxListSize = definition::kMaxListSize;

// False means that the key is missing or that its number lies outside 0 to kMaxListSize. In the
// second case *out holds the refused number, so callers use it only on true.
bool listSize(CIniFileJob& job, const char* key, int* out)
{
    return job.getInt(key, out) && *out >= 0 && *out <= kMaxListSize;
}

// A characters list: count key N, then keys made by pattern from 0 to N - 1, each optional.
void readCharList(CIniFileJob& job, const char* countKey, const char* pattern, std::vector<uchar>* out)
{
    int count = 0;
    if (!listSize(job, countKey, &count))
        return;
    // A place whose key is missing keeps what resize() left there, zero for a new one, so the list
    // still has N characters. With N = 3 and the pattern "head", the keys are head0, head1 and
    // head2.
    out->resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        int c = 0;
        if (job.getInt(QByteArray(pattern + QByteArray::number(i)).constData(), &c))
            (*out)[size_t(i)] = uchar(c);
    }
}

} // namespace

CEditorBlk::CEditorBlk()
{
    forgetPlaces();
}

CEditorBlk::~CEditorBlk()
{
    clear();
}

void CEditorBlk::setOwners(IOwnerMap* owner, const CMidiFormat* format)
{
    m_owner = owner;
    m_format = format;
    forgetPlaces();
    // The linked elements were found with the old format's address lengths.
    m_linked.clear();
    m_linkedCollected = false;
}

void CEditorBlk::clear()
{
    m_blocks.clear();
    forgetPlaces();
    m_assignRules.clear();
    m_soloMuteMessages.clear();
    m_solo.clear();
    m_mute.clear();
    m_soloMode = m_muteMode = false;
    // The readers leave a setting untouched when its optional key is missing, so the defaults have
    // to be put back here or the previous file's values would show through.
    m_settings = EDITOR_SETTINGS();
    m_initLink.clear();
    // The linked elements point into the blocks just released.
    m_linked.clear();
    m_linkedCollected = false;
}

int CEditorBlk::load(const QString& path)
{
    // Emptying first means that a failed load leaves only what this file gave up to that point,
    // never a mix with the previous one.
    clear();
    m_path = path;
    CIniFileJob job(path);
    // Without a format no address length can be found, so nothing is read.
    if (!job.isOpen() || !m_format)
        return job.error();
    if (!loadCommonInfo(job))
        return job.error();
    if (m_settings.voice_mode && !loadVoiceMode(job))
        return job.error();
    loadVoiceNameInfo(job);
    if (m_settings.part_mode && !loadPartMode(job))
        return job.error();
    if (!loadDisableCmd(job) || !loadAssignRules(job))
        return job.error();
    // Blocks read before a failure stay and are found, now through their index.
    const int blocksRead = m_blocks.load(job, *m_format, m_settings.edit_mode != 0);
    forgetPlaces();
    if (!blocksRead)
        return job.error();
    if (!loadSaveInfo(job) || !loadSoloMuteInfo(job))
        return job.error();
    // The links are loaded by path, not through the job, and their result becomes the result of
    // the whole load.
    return m_initLink.loadAll(path, m_format);
}

// Only the section and edit_mode are required; another key that is missing leaves its setting at
// the default.
int CEditorBlk::loadCommonInfo(CIniFileJob& job)
{
    EDITOR_SETTINGS& s = m_settings;
    char value[CIniFileJob::ValueBufferSize];
    if (!job.setSection("common_info") || !job.getInt("edit_mode", &s.edit_mode))
        return 0;
    if (job.getString("init_file", value, sizeof value))
        s.init_file = value;
    job.getInt("part_mode", &s.part_mode);
    if (job.getString("lib_mode", value, sizeof value)) {
        // The job remembers its place in the row between these two calls, so the second number
        // must be taken before another row is started.
        s.lib_mode[0] = job.getFirstTokenInt(value, CIniFileJob::RowDelimiters);
        s.lib_mode[1] = job.getNextTokenInt();
    }
    if (job.getString("initial_edit", value, sizeof value)) {
        s.initial_edit[0] = job.getFirstTokenInt(value, CIniFileJob::RowDelimiters);
        s.initial_edit[1] = job.getNextTokenInt();
    }
    job.getInt("store_mode", &s.store_mode);
    job.getInt("voice_mode", &s.voice_mode);
    return 1;
}

int CEditorBlk::loadVoiceMode(CIniFileJob& job)
{
    EDITOR_SETTINGS& s = m_settings;
    char value[CIniFileJob::ValueBufferSize];
    int on = 0;
    int off = 0;
    if (!job.setSection("voice_mode") || !job.getString("midi_format", value, sizeof value))
        return 0;
    RowTokens row(job, value);
    // The count is narrowed to 16 bits before the sign test: 40000 becomes -25536 and is refused
    // like a plain negative number.
    const int count = short(row.number());
    if (count < 0)
        return 0;
    s.voiceModeFormat = row.bytes(count);
    if (!job.getInt("data_pos", &s.voiceModeDataPos) || !job.getInt("mode_on", &on) || !job.getInt("mode_off", &off))
        return 0;
    s.voiceModeOn = uchar(on);
    s.voiceModeOff = uchar(off);
    return 1;
}

// Nothing here fails the load: a missing section or key just leaves the defaults.
void CEditorBlk::loadVoiceNameInfo(CIniFileJob& job)
{
    if (!job.setSection("voice_name_info"))
        return;
    int terminator = 0;
    if (job.getInt("terminator", &terminator))
        m_settings.terminator = uchar(terminator);
    readCharList(job, "invalid_num", "", &m_settings.invalidChars);
    readCharList(job, "invalid_head_num", "head", &m_settings.invalidHeadChars);
}

int CEditorBlk::loadPartMode(CIniFileJob& job)
{
    EDITOR_SETTINGS& s = m_settings;
    int partMax = 0;
    int boardMax = 0;
    int count = 0;
    if (!job.setSection("part_mode") || !job.getInt("part_max", &partMax) || !job.getInt("board_max", &boardMax))
        return 0;
    s.part_max = uchar(partMax);
    s.board_max = uchar(boardMax);
    job.getInt("automatic_midi_ch", &s.automatic_midi_ch);
    if (!job.getInt("data_pos", &s.partDataPos) || !job.getInt("data_status", &s.partDataStatus)
        || !job.getInt("waitTime", &s.partWaitTime) || !listSize(job, "size", &count))
        return 0;
    return readRows(job, count, [this, &s](RowTokens& row) {
        PARTASSIGN_DATA entry;
        entry.midi = short(row.number());
        // The row does not state its address length; the midi number read just before selects it
        // in the format. A length of 0 refuses the row.
        const int adrsLen = m_format->getAddressLength(entry.midi);
        if (adrsLen == 0)
            return false;
        entry.adrs = row.bytes(adrsLen);
        const int dataCount = row.number();
        // The count is kept in a uchar, where 256 would turn into 0 and no longer agree with the
        // data, so larger counts are refused.
        if (dataCount < 0 || dataCount > 0xFF)
            return false;
        entry.count = uchar(dataCount);
        entry.data = row.bytes(dataCount);
        const char* fifth = row.token();
        // An empty fifth token means that the row has no such value, which -1 records; a written 0
        // stays 0.
        entry.value = *fifth ? short(CIniFileJob::tokenToInt(fifth, 10)) : short(-1);
        s.partAssign.push_back(std::move(entry));
        return true;
    });
}

// A missing section counts as success with no commands, but once it exists its size and each row
// must be readable.
int CEditorBlk::loadDisableCmd(CIniFileJob& job)
{
    if (!job.setSection("disable_cmd"))
        return 1;
    int count = 0;
    if (!listSize(job, "size", &count))
        return 0;
    for (int i = 0; i < count; ++i) {
        int command = 0;
        if (!job.getInt(rowKey(i).constData(), &command))
            return 0;
        m_settings.disableCmd.push_back(command);
    }
    return 1;
}

// Works in two passes: the names are all collected first, because reading a rule's own section
// moves the job away from the list of names.
int CEditorBlk::loadAssignRules(CIniFileJob& job)
{
    if (!job.setSection("AssignRule"))
        return 1;
    int count = 0;
    if (!listSize(job, "size", &count))
        return 0;
    char value[CIniFileJob::ValueBufferSize];
    for (int i = 0; i < count; ++i) {
        if (!job.getString(rowKey(i).constData(), value, sizeof value))
            return 0;
        m_assignRules.push_back(ASSIGN_RULE_DATA{QString::fromLatin1(value), {}});
    }
    for (ASSIGN_RULE_DATA& rule : m_assignRules) {
        // A rule without a section of its own stays in the list with no entries.
        if (!job.setSection(rule.name.toLatin1().constData()))
            continue;
        int entries = 0;
        if (!listSize(job, "size", &entries))
            return 0;
        // A missing row repeats the entry before it.
        ASSIGN_RULE_INFO entry;
        // With 3 entries and row 1 missing, the rule gets row 0, row 0 again, then row 2. If row 0
        // itself is missing, the default entry is added.
        for (int j = 0; j < entries; ++j) {
            if (job.getString(rowKey(j).constData(), value, sizeof value)) {
                entry.pos = job.getFirstTokenInt(value, CIniFileJob::RowDelimiters);
                entry.kind = job.getNextTokenInt();
            }
            rule.entries.push_back(entry);
        }
    }
    return 1;
}

int CEditorBlk::loadSaveInfo(CIniFileJob& job)
{
    if (!job.setSection("save_info"))
        return 1;
    int custom = 0;
    if (!job.getInt("custom_mode", &custom) || !job.getInt("save_mode", &m_settings.save_mode))
        return 0;
    m_settings.custom_mode = custom != 0;
    return 1;
}

int CEditorBlk::loadSoloMuteInfo(CIniFileJob& job)
{
    if (!job.setSection("solo_mute_info"))
        return 1;
    int solo = 0;
    int mute = 0;
    int midi = 0;
    int count = 0;
    if (!job.getInt("solo_mode", &solo) || !job.getInt("mute_mode", &mute) || !job.getInt("midi_format", &midi)
        || !listSize(job, "size", &count))
        return 0;
    m_soloMode = solo != 0;
    m_muteMode = mute != 0;
    m_soloMuteMidi = short(midi);
    const int adrsLen = m_format->getAddressLength(m_soloMuteMidi);
    if (adrsLen == 0)
        return 0;
    if (count == 0)
        return 1;
    // One flag per part, all off at first, sized to match the messages read below.
    m_solo.assign(size_t(count), false);
    m_mute.assign(size_t(count), false);
    // Entry i is part i: a missing row would move every later part's message, so it fails.
    return readRows(job, count, [this, adrsLen](RowTokens& row) {
        m_soloMuteMessages.push_back(row.bytes(adrsLen));
        return true;
    });
}
