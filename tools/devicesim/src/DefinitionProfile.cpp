/*
 * Builds a device profile by reading the definition files in two ways: through the editor's model
 * classes for message templates and block sizes, and as plain INI rows for requests, headers,
 * footers and block order. Frames are appended as multi, user banks, edit buffers, then presets,
 * with one seed counter running through them all. Voice names are written over the pattern once a
 * group's frames exist. A frame that cannot be completed empties the whole result, while an
 * unreadable bracket row is merely skipped.
 */
#include "devicesim/DefinitionProfile.h"

#include "model/CDataFolder.h"
#include "model/CEditorBlk.h"
#include "model/CIniFileJob.h"
#include "model/CMidiFormat.h"
#include "model/DeviceIdentity.h"
#include "model/IOwnerMap.h"

#include <QList>
#include <QPair>

#include <cstring>
#include <memory>
#include <utility>

namespace devicesim {

namespace {

constexpr int kBuf = CIniFileJob::ValueBufferSize;
constexpr const char* kDelims = CIniFileJob::RowDelimiters;

QByteArray rowKey(int row)
{
    return QByteArray::number(row);
}

// The block model needs an owner for its templates; the device sends nothing through it.
class TemplatesOnly : public IOwnerMap {
public:
    explicit TemplatesOnly(const CMidiFormat& f) : formats(f) {}
    const CMidiFormat* midiFormat() const override { return &formats; }
    DeviceSettings deviceSettings() const override { return {}; }
    TMIDIProxyInOut* getOutPort(int) const override { return nullptr; }
    const ASSIGN_RULE_DATA* getAssignRule(int) const override { return nullptr; }
    bool isMultiMap() const override { return false; }
    bool hasLinkedMap() const override { return false; }
    void notifyRemote(const PRM_CHANGE&) override {}

private:
    // Held by reference, so the formats must outlive this owner.
    const CMidiFormat& formats;
};

// The member order matters: owner refers to formats, and blocks is given pointers to both, so
// formats is built first and destroyed last. A copied Map would have an owner still referring to
// the formats of the source, so keep it in one place.
struct Map {
    CMidiFormat formats;
    TemplatesOnly owner{formats};
    CEditorBlk blocks;
    bool load(const QString& file)
    {
        if (!formats.load(file))
            return false;
        // The block model gets its owner and the loaded templates before it reads the same file.
        blocks.setOwners(&owner, &formats);
        return blocks.load(file) == 1;
    }
};

// The block of the map's block model that holds the three-byte address; false when none does.
bool findBlock(Map& map, const QByteArray& address, BLK* blk)
{
    // The model takes a bare pointer without a length, so an address of another size is refused
    // before the call. The normalised form is not used.
    uchar normalised[3];
    return address.size() == 3
           && map.blocks.findBlock(0, reinterpret_cast<const uchar*>(address.constData()), normalised, blk);
}

SysExLayout layoutOf(const MIDI_FRMT* t)
{
    // A missing template gives the default layout, with an empty head and no byte count or
    // checksum position.
    if (!t)
        return {};
    return {QByteArray(reinterpret_cast<const char*>(t->bytes.data()), static_cast<qsizetype>(t->bytes.size())),
            t->device_num_pos, t->byte_count_pos, t->adrs_pos, t->adrsLen, t->checksum_start};
}

struct Triple {
    QByteArray adrs, from, to;
};

// "midi, adrs, adrsFrom, adrsTo" of three-byte addresses.
bool readTriple(CIniFileJob& ini, const char* key, Triple* out, int index = -1)
{
    char value[kBuf];
    char token[kBuf];
    if (!ini.getString(key, value, kBuf, index))
        return false;
    // The first token, the midi column, is read only to step past it. After three addresses the
    // tokenizer stands just behind adrsTo, and presetFrames relies on that to read the columns
    // that follow.
    ini.getFirstToken(value, kDelims, token, kBuf);
    QByteArray* fields[3] = {&out->adrs, &out->from, &out->to};
    for (QByteArray* f : fields) {
        // Six hex digits make three bytes; anything after them in the token is ignored. On failure
        // the fields already read keep their new values.
        if (!ini.getNextToken(token, kBuf) || std::strlen(token) < 6)
            return false;
        *f = QByteArray::fromHex(QByteArray(token, 6));
    }
    return true;
}

// The addresses a triple stands for, last byte first, each ranged byte kept at its last value
// while earlier bytes run.
QList<QByteArray> expand(const Triple& t)
{
    if (t.from == t.to)
        return {t.adrs};
    QList<QByteArray> out;
    QByteArray work = t.adrs;
    // With adrs and from 30 40 00 and to 30 40 02, only the last byte runs, giving 30 40 00, 30 40
    // 01 and 30 40 02. A byte whose from is not below its to adds nothing.
    for (int pos = static_cast<int>(work.size()) - 1; pos >= 0; --pos) {
        for (int v = static_cast<uint8_t>(t.from[pos]); t.from[pos] < t.to[pos] && v <= static_cast<uint8_t>(t.to[pos]); ++v) {
            work[pos] = static_cast<char>(v);
            out.append(work);
        }
    }
    return out;
}

// Returns the first token of each numbered row, or an empty list when the section or its count is
// missing. Rows without a token are left out, so the list can be shorter than the count. The
// reader is left on this section, and callers must set their own again.
QList<QByteArray> rowsOf(CIniFileJob& ini, const char* section, const char* countKey = "size")
{
    QList<QByteArray> names;
    int size = 0;
    if (!ini.setSection(section) || !ini.getInt(countKey, &size))
        return names;
    for (int i = 0; i < size; ++i) {
        char value[kBuf];
        char token[kBuf];
        if (ini.getString(rowKey(i).constData(), value, kBuf) && ini.getFirstToken(value, kDelims, token, kBuf))
            names.append(token);
    }
    return names;
}

// The memory's starting pattern: data bytes that differ from block to block.
QByteArray pattern(int seed, int block, int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>((seed * 37 + block * 11 + i * 3) & 0x7F);
    return data;
}

// The blocks of one dump entry (a section with "size" numbered address rows), sized by the
// block model and filled with the pattern of `seed`.
bool entryBlocks(CIniFileJob& ini, const char* section, Map& map, int seed, QList<Block>* out)
{
    int rows = 0;
    if (!ini.setSection(section) || !ini.getInt("size", &rows))
        return false;
    for (int r = 0; r < rows; ++r) {
        Triple t;
        if (!readTriple(ini, rowKey(r).constData(), &t, 0))
            return false;
        for (const QByteArray& address : expand(t)) {
            BLK blk;
            if (!findBlock(map, address, &blk))
                return false;
            // The block number is the count already in the list, so it runs on across rows and
            // does not restart with each one.
            out->append({address, pattern(seed, static_cast<int>(out->size()), blk.size)});
        }
    }
    return true;
}

// The element addresses of a layout block: the block's address, or one per element where its
// range carries an element index.
QList<QByteArray> elementsOf(Map& map, const QByteArray& address)
{
    BLK blk;
    if (!findBlock(map, address, &blk) || blk.adrsInfoSize < 1)
        return {};
    // Only the first address range decides. If its middle byte runs from 0 to 3, the address 41 00
    // 00 becomes 41 00 00, 41 01 00, 41 02 00 and 41 03 00; with no running byte the address
    // stands alone.
    const BLKADRINFO& range = blk.adrsInfo[0];
    QList<QByteArray> out;
    for (int pos = 2; pos >= 0; --pos) {
        if (range.indexMin.size() <= size_t(pos) || range.indexMax.size() <= size_t(pos)
            || range.indexMin[pos] == range.indexMax[pos])
            continue;
        for (int v = range.indexMin[pos]; v <= range.indexMax[pos]; ++v) {
            QByteArray element = address;
            element[pos] = static_cast<char>(v);
            out.append(element);
        }
    }
    return out.isEmpty() ? QList<QByteArray>{address} : out;
}

// One frame per voice of every preset request row: the header row that the request address
// falls in names the bank, whose layout in the voice memory lists the blocks of one voice.
bool presetFrames(CIniFileJob& ini, Map& voice, int* seed, QList<Frame>* out)
{
    const QList<QByteArray> lists = rowsOf(ini, "preset_bulk_req_list");
    // A header row's number is used as an index into this list, so the order of the categories
    // matters.
    const QList<QByteArray> banks = rowsOf(ini, "voice_memory_category");
    struct Row {
        Triple t;
        int number = 0;
    };
    // Reads rows up to the first unreadable one and keeps those before it.
    const auto rowList = [&](const char* section) {
        QList<Row> rows;
        int size = 0;
        if (!ini.setSection(section) || !ini.getInt("size", &size))
            return rows;
        for (int i = 0; i < size; ++i) {
            Row row;
            if (!readTriple(ini, rowKey(i).constData(), &row.t))
                break;
            // Columns come in file order, so this one must be read to reach the number behind it.
            ini.getNextTokenInt(); // numPos
            row.number = ini.getNextTokenInt();
            rows.append(row);
        }
        return rows;
    };
    const QList<Row> headers = rowList("header");
    const QList<Row> footers = rowList("hooter");
    for (const QByteArray& list : lists) {
        int rows = 0;
        if (!ini.setSection(list.constData()) || !ini.getInt("size", &rows))
            return false;
        for (int r = 0; r < rows; ++r) {
            Triple request;
            // The section is set again in every round because reading the bank's layout below
            // moves the reader to another section.
            if (!ini.setSection(list.constData()) || !readTriple(ini, rowKey(r).constData(), &request))
                return false;
            const Row* header = nullptr;
            // The first two bytes identify the bank, since the last one selects the voice. If
            // several rows match, the last one wins.
            for (const Row& h : headers)
                if (h.t.adrs.left(2) == request.adrs.left(2))
                    header = &h;
            const Row* footer = nullptr;
            // Footers are joined to headers by their number, not by address.
            for (const Row& f : footers)
                if (header && f.number == header->number)
                    footer = &f;
            // The range check comes before the number is used to index banks.
            if (!header || !footer || header->number < 0 || header->number >= banks.size())
                return false;
            QList<QByteArray> layout;
            int blocks = 0;
            const QByteArray bank = banks[header->number];
            if (!ini.setSection(bank.constData()) || !ini.getInt("size", &blocks))
                return false;
            for (int b = 0; b < blocks; ++b) {
                char value[kBuf];
                char token[kBuf];
                if (!ini.getString(rowKey(b).constData(), value, kBuf) || !ini.getFirstToken(value, kDelims, token, kBuf)
                    || !ini.getNextToken(token, kBuf) || std::strlen(token) < 6)
                    return false;
                layout += elementsOf(voice, QByteArray::fromHex(QByteArray(token, 6)));
            }
            // One frame per value of the last byte: 00 to 7F gives 128. The request doubles as the
            // header address, and the footer takes the same last byte.
            for (int v = static_cast<uint8_t>(request.from[2]); v <= static_cast<uint8_t>(request.to[2]); ++v) {
                Frame frame;
                frame.request = request.adrs;
                frame.request[2] = static_cast<char>(v);
                frame.header = frame.request;
                frame.footer = footer->t.adrs;
                frame.footer[2] = static_cast<char>(v);
                // Raised once per voice, so a voice's blocks share a seed and differ by block
                // number.
                ++*seed;
                for (const QByteArray& address : layout) {
                    BLK blk;
                    if (!findBlock(voice, address, &blk))
                        return false;
                    frame.blocks.append({address, pattern(*seed, static_cast<int>(frame.blocks.size()), blk.size)});
                }
                out->append(frame);
            }
        }
    }
    return true;
}

// Where the voice map keeps a voice's name: the address and length of every bank's
// "voice_name_adrs" ("midi, address, length, value").
QList<QPair<QByteArray, int>> voiceNameAddresses(CIniFileJob& ini)
{
    QList<QPair<QByteArray, int>> out;
    for (const QByteArray& bank : rowsOf(ini, "voice_memory_category")) {
        char value[kBuf];
        char token[kBuf];
        if (!ini.setSection(bank.constData()) || !ini.getString("voice_name_adrs", value, kBuf)
            || !ini.getFirstToken(value, kDelims, token, kBuf) || !ini.getNextToken(token, kBuf) || std::strlen(token) < 6)
            continue;
        const QPair<QByteArray, int> name{QByteArray::fromHex(QByteArray(token, 6)), ini.getNextTokenInt()};
        // Banks that keep the name at the same place give one entry; a length of zero or less is
        // ignored.
        if (name.second > 0 && !out.contains(name))
            out.append(name);
    }
    return out;
}

// A device's voices carry printable names, not the pattern: "<label> <number>", the number
// being the voice's place in its bank (the header's last byte) from 1, padded with blanks to the
// name's length.
void nameVoices(QList<Frame>& frames, qsizetype from, const char* label, const QList<QPair<QByteArray, int>>& names)
{
    for (qsizetype f = from; f < frames.size(); ++f) {
        // The last header byte counts from 0, so 4 becomes "User 005". A frame without a header
        // counts as voice 0.
        const int voice = frames[f].header.isEmpty() ? 0 : static_cast<uint8_t>(frames[f].header.back());
        const QByteArray text = QByteArray(label) + ' ' + QByteArray::number(voice + 1).rightJustified(3, '0');
        for (Block& block : frames[f].blocks) {
            for (const auto& [address, length] : names) {
                // The text is padded or cut to exactly the name's length, so the replacement never
                // changes the block's size. Blocks too short for the name keep their pattern.
                if (block.address == address && block.data.size() >= length)
                    block.data.replace(0, length, text.leftJustified(length, ' ', true));
            }
        }
    }
}

} // namespace

DeviceProfile loadDefinitionProfile(const QString& multiMapFile, const QString& voiceMapFile, uint8_t device)
{
    DeviceProfile p;
    auto multi = std::make_unique<Map>();
    auto voice = std::make_unique<Map>();
    if (!multi->load(multiMapFile) || !voice->load(voiceMapFile))
        return p;
    // The three message layouts come from the multi map's first type and serve the voice frames as
    // well.
    const MIDI_TYPE* set = multi->formats.type(0);
    if (!set)
        return p;
    p.deviceNumber = device;
    p.makerId = kMakerId;
    p.family[0] = kFamilyCode[0];
    p.family[1] = kFamilyCode[1];
    p.member[0] = kMemberCode[0];
    p.member[1] = kMemberCode[1];
    p.parameterChange = layoutOf(multi->formats.format(set->paramChange));
    p.bulkRequest = layoutOf(multi->formats.format(set->bulkRequest));
    p.bulkDump = layoutOf(multi->formats.format(set->bulkDump));

    int seed = 0;
    // The multi: the first request of the list, framed by the first dump entry.
    {
        CIniFileJob ini(multiMapFile);
        const QList<QByteArray> requests = rowsOf(ini, "bulk_req_list");
        const QList<QByteArray> dumps = rowsOf(ini, "bulk_out_current_list");
        Triple request, header, footer;
        Frame frame;
        // The order of these conditions matters: each read uses the section set last, so the dump
        // section is set between reading the request and reading its header and footer.
        if (requests.isEmpty() || dumps.isEmpty() || !ini.setSection(requests[0].constData())
            || !readTriple(ini, "0", &request) || !ini.setSection(dumps[0].constData())
            || !readTriple(ini, "header", &header) || !readTriple(ini, "hooter", &footer)
            || !entryBlocks(ini, dumps[0].constData(), *multi, ++seed, &frame.blocks))
            return {};
        frame.request = request.adrs;
        frame.header = header.adrs;
        frame.footer = footer.adrs;
        p.frames.append(frame);
    }
    // The voices: every user bank voice by voice, then the edit buffers, each answering the
    // request of its own header address.
    CIniFileJob ini(voiceMapFile);
    const QList<QByteArray> items = rowsOf(ini, "bulk_out_item_list");
    const QList<QByteArray> current = rowsOf(ini, "bulk_out_current_list");
    const QList<QPair<QByteArray, int>> names = voiceNameAddresses(ini);
    for (const auto& [list, label] : {std::pair{&items, "User"}, std::pair{&current, "Edit"}}) {
        // Marks where this group's frames begin, so that naming leaves the earlier ones alone.
        const qsizetype first = p.frames.size();
        for (const QByteArray& item : *list) {
            Triple header, footer;
            if (!ini.setSection(item.constData()) || !readTriple(ini, "header", &header)
                || !readTriple(ini, "hooter", &footer))
                return {};
            const int last = static_cast<int>(header.adrs.size()) - 1;
            const int first = static_cast<uint8_t>(header.from[last]);
            // The header's last byte spans the bank: from 00 to 1F gives 32 frames. An edit buffer
            // with equal ends gives one.
            const int count = static_cast<uint8_t>(header.to[last]) - first + 1;
            for (int v = 0; v < count; ++v) {
                Frame frame;
                frame.header = header.adrs;
                frame.header[last] = static_cast<char>(first + v);
                frame.footer = footer.adrs;
                frame.footer[last] = static_cast<char>(first + v);
                frame.request = frame.header;
                // Every voice of a bank has the same block addresses; the new seed is what makes
                // the data differ.
                if (!entryBlocks(ini, item.constData(), *voice, ++seed, &frame.blocks))
                    return {};
                p.frames.append(frame);
            }
        }
        nameVoices(p.frames, first, label, names);
    }
    // The voice map's "multiple_bulk_control": a header and a footer row per user-bank dump.
    const qsizetype userBanks = rowsOf(ini, "bulk_out_list").size();
    // Keys are built as "header0" and "footer0", and so on. An address used by several banks is
    // stored once, and a missing section ends the loop.
    for (int i = 0; i < userBanks && ini.setSection("multiple_bulk_control"); ++i) {
        for (const char* kind : {"header", "footer"}) {
            Triple bracket;
            if (readTriple(ini, (kind + rowKey(i)).constData(), &bracket) && !p.brackets.contains(bracket.adrs))
                p.brackets.append(bracket.adrs);
        }
    }
    // Taken before the presets are appended, so only they get the "Preset" label.
    const qsizetype presets = p.frames.size();
    if (!presetFrames(ini, *voice, &seed, &p.frames))
        return {};
    nameVoices(p.frames, presets, "Preset", names);
    return p;
}

QString shippedDefinitionFile(const QString& relative)
{
    return CDataFolder::resolve(CDataFolder::moduleFolder() + "/TZEDITOR/CALYX-VELAZN/" + relative);
}

DeviceProfile loadShippedProfile(uint8_t device)
{
    return loadDefinitionProfile(shippedDefinitionFile("MECALYX-VELAZN.tpm"),
                                 shippedDefinitionFile("CALYX-VELAZN(Voice)/VECALYX-VELAZN.tpm"), device);
}

} // namespace devicesim
