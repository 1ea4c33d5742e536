/*
 * Reads the MIDI message templates from an ini file and serves them by number. Each midi number
 * names a set of four template indexes, and the templates are numbered by their row in a list of
 * section names. load empties the tables, reads sets, names and templates in that order, checks
 * the indexes, and finally stores the address length of each set. A template is accepted only if
 * its positions fit its shortest message, which lets the message builder write without checks of
 * its own.
 */
#include "model/CMidiFormat.h"

#include "model/ByteUtils.h"
#include "model/CIniFileJob.h"

#include <algorithm>
#include <cstring>

namespace {

// Section names of the templates live in slots of this many characters with the terminator.
constexpr size_t kNameSlot = 64;
// Address strings come from one row token, so no address can be longer than this.
constexpr int kMaxAddressLength = CIniFileJob::ValueBufferSize / 2;
// Positions are 16-bit in the device's template layout.
constexpr int kMaxPosition = 0xFFFF;

bool readSet(CIniFileJob& job, int row, MIDI_TYPE* out)
{
    char value[CIniFileJob::ValueBufferSize];
    if (!job.getString(QByteArray::number(row).constData(), value, sizeof value))
        return false;
    // The four calls share one scan, so their order is the column order. A missing number reads as
    // 0, and larger ones keep their low byte: 300 becomes 44.
    out->paramChange = uchar(job.getFirstTokenInt(value, CIniFileJob::RowDelimiters));
    out->other = uchar(job.getNextTokenInt());
    out->bulkRequest = uchar(job.getNextTokenInt());
    out->bulkDump = uchar(job.getNextTokenInt());
    return true;
}

bool fitsItsMessages(const MIDI_FRMT& t)
{
    const int length = int(t.bytes.size());
    // These limits come first so that adding position and length further down cannot overflow.
    if (length < 1 || t.adrs_pos < 0 || t.adrs_pos > kMaxPosition || t.adrsLen < 0
        || t.adrsLen > kMaxAddressLength || t.checksum_start < -1 || t.checksum_start > kMaxPosition)
        return false;
    // The shortest message (no data bytes) must hold the template, and the bytes the builder
    // fills in (device number, byte count, setting) must lie in front of the data.
    if (length > t.messageLength(0))
        return false;
    // The data starts no earlier than the address ends: 9 template bytes with a 4-byte address at
    // 6 give a head of 10, so positions 0 to 9 are allowed.
    const int head = std::max(length, t.adrs_pos + t.adrsLen);
    const auto inside = [head](int pos) { return pos >= 0 && pos < head; };
    // The byte count takes two bytes, so both must fit; -1 means there is none. A data_pos of 0
    // likewise means no setting, as buildSysEx takes it.
    return inside(t.device_num_pos)
        && (t.byte_count_pos == -1 || (inside(t.byte_count_pos) && inside(t.byte_count_pos + 1)))
        && (t.data_pos == 0 || inside(t.data_pos));
}

bool readTemplate(CIniFileJob& job, MIDI_FRMT* t)
{
    char value[CIniFileJob::ValueBufferSize];
    const auto required = [&job](const char* key, int* out) { return job.getInt(key, out) == 1; };
    if (!required("midi_type", &t->midi_type))
        return false;
    if (!job.getString("midi_format", value, sizeof value))
        return false;
    const int length = job.getFirstTokenInt(value, CIniFileJob::RowDelimiters);
    char hex[CIniFileJob::ValueBufferSize];
    // Continues the scan begun by getFirstTokenInt. The job holds one scan at a time, so no other
    // may start in between.
    job.getNextToken(hex, sizeof hex);
    if (length < 1 || length > int(sizeof hex))
        return false;
    t->bytes.assign(size_t(length), 0);
    hexToBytes(hex, t->bytes.data(), length);

    if (!required("device_num_pos", &t->device_num_pos) || !required("byte_count_pos", &t->byte_count_pos)
        || !required("adrs_pos", &t->adrs_pos))
        return false;
    if (!job.getString("checksum", value, sizeof value))
        return false;
    t->checksum_start = job.getFirstTokenInt(value, CIniFileJob::RowDelimiters);
    t->checksum_second = job.getNextTokenInt() & 0xFF;
    if (!required("header", &t->header) || !required("adrsLen", &t->adrsLen)
        || !required("modify_flag", &t->modify_flag))
        return false;
    // The results are ignored because these four keys are optional; a template without them is
    // still accepted.
    job.getInt("data_pos", &t->data_pos);
    job.getInt("data_len_status", &t->data_len_status);
    job.getInt("data_status", &t->data_status);
    job.getInt("data_offset", &t->data_offset);
    return fitsItsMessages(*t);
}

} // namespace

CMidiFormat::~CMidiFormat() = default;

void CMidiFormat::clear()
{
    m_types.clear();
    m_formats.clear();
    m_addressLengths.clear();
}

int CMidiFormat::load(const QString& path)
{
    clear();
    const int result = readTable(path);
    // Also after a failure: what was read stays, and its sets have their lengths.
    keepAddressLengths();
    return result;
}

// Keeps one length per set, at the index of its midi number. A set whose template was not found,
// as after a load that stopped early, gets 0.
void CMidiFormat::keepAddressLengths()
{
    m_addressLengths.resize(m_types.size());
    for (size_t midi = 0; midi < m_types.size(); ++midi) {
        const MIDI_FRMT* t = paramFormat(int(midi));
        m_addressLengths[midi] = t ? t->adrsLen : 0;
    }
}

int CMidiFormat::readTable(const QString& path)
{
    m_path = path;
    CIniFileJob job(path);
    if (!job.isOpen())
        return job.error();

    int count = 0;
    if (!job.setSection("midi_format") || !job.getInt("size", &count) || count < 0)
        return job.error();
    for (int row = 0; row < count; ++row) {
        MIDI_TYPE set;
        if (!readSet(job, row, &set))
            return job.error();
        m_types.push_back(set);
    }

    if (!job.setSection("midi_format_list") || !job.getInt("size", &count) || count < 0)
        return job.error();
    // The names are gathered before any template is read, because setSection moves the job away
    // from the list and its remaining rows would be looked up in the wrong section.
    std::vector<std::string> names;
    for (int row = 0; row < count; ++row) {
        char name[CIniFileJob::ValueBufferSize];
        if (!job.getString(QByteArray::number(row).constData(), name, sizeof name)
            || std::strlen(name) >= kNameSlot)
            return job.error();
        names.emplace_back(name);
    }
    for (const std::string& name : names) {
        MIDI_FRMT t;
        if (!job.setSection(name.c_str()) || !readTemplate(job, &t))
            return job.error();
        m_formats.push_back(std::move(t));
    }

    // The indexes can be checked only now that the number of templates is known: with 5 templates,
    // 4 passes and 5 fails the load.
    for (const MIDI_TYPE& set : m_types) {
        for (const uchar index : {set.paramChange, set.other, set.bulkRequest, set.bulkDump}) {
            if (index >= m_formats.size())
                return job.error();
        }
    }
    return 1;
}

bool CMidiFormat::getType(MIDI_TYPE* out, int midi) const
{
    // An unknown number leaves the caller's object untouched.
    const MIDI_TYPE* set = type(midi);
    if (set)
        *out = *set;
    return set != nullptr;
}

bool CMidiFormat::getFormat(MIDI_FRMT* out, int index) const
{
    const MIDI_FRMT* t = format(index);
    if (t)
        *out = *t;
    return t != nullptr;
}

