/*
 * Loads the bulk-transfer definitions from an ini file into the lists that requests and received
 * dumps are later checked against. setOwner has to come before load, because load takes the MIDI
 * format table from the owner, and that table decides how many address bytes a row must hold. The
 * readers share one CIniFileJob whose current section and token scan carry over from call to call,
 * so the order of reads matters. A reader returns 1 to let the load go on, also for a missing
 * optional section, and otherwise hands back ini.error().
 */
#include "comm/CBulk.h"

#include "comm/IBulkMap.h"
#include "model/ByteUtils.h"
#include "model/CIniFileJob.h"
#include "model/CMidiFormat.h"
#include "model/IOwnerMap.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <memory>

// Shared by all CBulk objects. requestNext stores the caller's value here when startTransfer
// begins, and receive passes it on to the later requests; below 0 no extra data byte is sent.
std::atomic<int> CBulk::requestExtra{-1};

namespace {

constexpr int kBuf = CIniFileJob::ValueBufferSize;
constexpr const char* kDelims = CIniFileJob::RowDelimiters;
constexpr int kMaxSectionName = 63; // section names are held in 64-character slots
constexpr int kMaxListSize = 0x7FFF; // list counts are signed 16-bit numbers

// The row key of list entry i.
struct RowKey {
    // An int takes at most 11 characters, so "header%d" needs no more than 18 bytes with the end
    // mark. A temporary RowKey's text is good only within the call it is passed to.
    char text[32];
    explicit RowKey(int i) { std::snprintf(text, sizeof text, "%d", i); }
    RowKey(const char* pattern, int i) { std::snprintf(text, sizeof text, pattern, i); }
};

// Reads `len` hex pairs from the next token. Definition files are outside input: a token that
// does not hold every pair the address length asks for is refused instead of read past.
bool nextBytes(CIniFileJob& ini, int len, QByteArray* out)
{
    char token[kBuf];
    if (!ini.getNextToken(token, kBuf) || std::strlen(token) < static_cast<size_t>(2 * len))
        return false;
    QByteArray bytes(len, '\0');
    hexToBytes(token, reinterpret_cast<uchar*>(bytes.data()), len);
    *out = bytes;
    return true;
}

// Reads a count from the first token of the key's value. Accepting only 0 to 0x7FFF lets callers
// narrow it to int16_t without loss. *out is overwritten even when the count is refused, so use it
// only on true. index picks one of several equal keys.
bool readCount(CIniFileJob& ini, const char* key, int* out, int index = -1)
{
    char value[kBuf];
    if (!ini.getString(key, value, kBuf, index))
        return false;
    *out = ini.getFirstTokenInt(value, kDelims);
    return *out >= 0 && *out <= kMaxListSize;
}

bool readSectionName(CIniFileJob& ini, const char* key, QByteArray* out)
{
    char value[kBuf];
    char token[kBuf];
    if (!ini.getString(key, value, kBuf) || !ini.getFirstToken(value, kDelims, token, kBuf)
        || std::strlen(token) > static_cast<size_t>(kMaxSectionName))
        return false;
    *out = token;
    return true;
}

// A list section's rows "0" to size - 1, each naming a section of its own.
bool readSectionNames(CIniFileJob& ini, const char* section, QList<QByteArray>* out)
{
    int size = 0;
    if (!ini.setSection(section) || !readCount(ini, "size", &size))
        return false;
    for (int i = 0; i < size; ++i) {
        QByteArray name;
        if (!readSectionName(ini, RowKey(i).text, &name))
            return false;
        // Names read before a bad row stay in *out, so a caller must not use the list on false.
        out->append(name);
    }
    return true;
}

// Request messages a row really sends: one for a fixed address; otherwise, position by position,
// one per value from the From byte to the To byte (one when To lies below From).
int rowRequestCount(const BULKREQROW& row)
{
    if (row.adrsFrom == row.adrsTo)
        return 1;
    // Positions add up rather than multiply, as BulkRequestWalk::step runs through one position at
    // a time: From 00 00 and To 01 03 give 2 + 4 = 6 requests, not 8. Equal bytes add none.
    int total = 0;
    for (qsizetype i = 0; i < row.adrsFrom.size() && i < row.adrsTo.size(); ++i) {
        const int from = static_cast<uint8_t>(row.adrsFrom[i]);
        const int to = static_cast<uint8_t>(row.adrsTo[i]);
        if (from != to)
            total += to > from ? to - from + 1 : 1;
    }
    return total;
}

} // namespace

CBulk::CBulk(QObject* parent)
    : QObject(parent)
{
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    // The lambda shares ownership of the timer, which therefore lives as long as any copy of the
    // clock.
    clock = [started] { return started->elapsed(); };
    progressTime = clock();
}

CBulk::~CBulk() = default;

void CBulk::setOwner(IBulkMap* bulkMap, IOwnerMap* messages)
{
    map = bulkMap;
    owner = messages;
    forgetPlans();
}

int CBulk::addressLength(int midi) const
{
    return formats ? formats->getAddressLength(midi) : 0;
}

void CBulk::setClock(Clock c)
{
    clock = std::move(c);
    // Readings of two clocks cannot be compared: a mark of 60000 from the old one would hold back
    // progress signals for a minute if the new one starts at 0. The new clock is called here, so
    // it must be callable.
    progressTime = clock();
}

void CBulk::bulkOutName(QString* out, int index) const
{
    if (index >= 0 && index < bulkOutList.size())
        *out = bulkOutList[index].name;
}

bool CBulk::getBulkOutItem(BULKOUTITEM* out, int index) const
{
    if (index < 0 || index >= bulkOutCurrentList.size())
        return false;
    *out = bulkOutCurrentList[index];
    return true;
}

void CBulk::setEditBufferVoice(int bank, int voice)
{
    editVoiceBank = static_cast<int16_t>(bank);
    editVoiceNumber = static_cast<int16_t>(voice);
}

int CBulk::load(const QString& path)
{
    forgetPlans();
    formats = owner ? owner->midiFormat() : nullptr;
    if (!map || !formats)
        return 0;
    CIniFileJob ini(path);
    if (!ini.isOpen())
        return ini.error();
    // The order counts: readMultipleControl makes one header and one footer per bulkOutList entry,
    // so that list must be filled first. The chain stops at the first failure and leaves the lists
    // read so far in place.
    if (!readHeaderList(ini, "header", &headerList, &headerFirstBytes)
        || !readHeaderList(ini, "hooter", &hooterList, &hooterFirstBytes)
        || !readRequestList(ini, "bulk_req_list", &reqTimeOut, &reqWaitTime, &bulkReqList, false)
        || !readBulkOutList(ini) || !readItemList(ini, "bulk_out_item_list", false, &bulkOutItemList)
        || !readItemList(ini, "bulk_out_current_list", true, &bulkOutCurrentList) || !readEditBuffSelList(ini)
        || !readMultipleControl(ini) || !readCommonInfo(ini))
        return ini.error();
    // The user-bank lists name items by index; an index past the item list would be read blind.
    for (const BULKOUT& out : bulkOutList)
        for (char item : out.items)
            if (static_cast<uint8_t>(item) >= bulkOutItemList.size())
                return ini.error();
    return 1;
}

// A row "midi, adrs, adrsFrom, adrsTo" whose scan has begun; the midi token is `text`'s first.
bool CBulk::readTriple(CIniFileJob& ini, const char* text, BULKADRS* out)
{
    const int midi = ini.getFirstTokenInt(text, kDelims);
    const int len = addressLength(midi);
    // Keeps each address within kMaxAddressLength, the size of the stack buffers that requests are
    // built in. A length of 0 passes here; readHeaderList catches it through numPos.
    if (midi < 0 || midi >= formats->typeCount() || len > kMaxAddressLength)
        return false;
    out->midi = static_cast<int16_t>(midi);
    // The three tokens are taken in file order and the scan is left just after them, so callers
    // can go on to the row's further fields with getNextTokenInt.
    return nextBytes(ini, len, &out->adrs) && nextBytes(ini, len, &out->adrsFrom) && nextBytes(ini, len, &out->adrsTo);
}

// Besides the rows, fills firstBytes with every first address byte a row can match. matchHeader
// tests that set before it searches, so a missing bit would make it pass over a valid row.
int CBulk::readHeaderList(CIniFileJob& ini, const char* section, QList<HEADERCTR>* out, std::bitset<256>* firstBytes)
{
    int size = 0;
    if (!ini.setSection(section) || !readCount(ini, "size", &size))
        return ini.error();
    for (int i = 0; i < size; ++i) {
        char value[kBuf];
        BULKADRS triple;
        if (!ini.getString(RowKey(i).text, value, kBuf) || !readTriple(ini, value, &triple))
            return ini.error();
        const int numPos = ini.getNextTokenInt();
        const int number = ini.getNextTokenInt();
        // numPos indexes the received address: it must lie inside it.
        if (numPos < 0 || numPos >= triple.adrs.size() || number < 0 || number > 0xFF)
            return ini.error();
        out->append({static_cast<uint8_t>(numPos), static_cast<uint8_t>(number), triple.adrs, triple.adrsFrom,
                     triple.adrsTo, triple.midi});
        // As matchHeader reads the row: a range where From and To differ, else the address byte.
        const uint8_t from = static_cast<uint8_t>(triple.adrsFrom[0]);
        // Index 0 exists because numPos was found to lie inside the address, which rules out an
        // empty one.
        const uint8_t to = static_cast<uint8_t>(triple.adrsTo[0]);
        if (from == to)
            firstBytes->set(static_cast<uint8_t>(triple.adrs[0]));
        // b is an int so that a range up to 0xFF can end; a byte would wrap to 0. From 0x20 and To
        // 0x22, in either order, set three bits.
        for (int b = qMin(from, to); from != to && b <= qMax(from, to); ++b)
            firstBytes->set(static_cast<size_t>(b));
    }
    return 1;
}

int CBulk::readRequestList(CIniFileJob& ini, const char* section, int* timeOut, int* waitTime, QList<BULKREQ>* out,
                           bool quiet)
{
    // In quiet mode a broken list still counts as success, and entries completed before the fault
    // stay in *out.
    const int fail = quiet ? 1 : ini.error();
    QList<QByteArray> names;
    if (!ini.setSection(section) || !ini.getInt("time_out", timeOut) || !ini.getInt("ReqWaitTime", waitTime)
        || !readSectionNames(ini, section, &names))
        return fail;
    for (const QByteArray& sectionName : names) {
        BULKREQ entry;
        int rows = 0;
        char value[kBuf];
        if (!ini.setSection(sectionName.constData()) || !ini.getString("name", value, kBuf)
            || !readCount(ini, "size", &rows))
            return fail;
        char token[kBuf];
        ini.getFirstToken(value, kDelims, token, kBuf);
        entry.name = QString::fromLatin1(token);
        for (int r = 0; r < rows; ++r) {
            BULKADRS triple;
            if (!ini.getString(RowKey(r).text, value, kBuf) || !readTriple(ini, value, &triple))
                return fail;
            // The token after the triple becomes framed: when it is 0, parseBulk stores a dump as
            // it arrives; otherwise the data wait for a matching footer.
            entry.rows.append({triple.adrs, triple.adrsFrom, triple.adrsTo, triple.midi, ini.getNextTokenInt()});
            // requestNext divides by this total for its progress signal: rows of 1 and 3 requests
            // make 4, so two sent read as 50 percent.
            entry.requestTotal += rowRequestCount(entry.rows.last());
        }
        entry.count = static_cast<int16_t>(entry.rows.size());
        out->append(entry);
    }
    return 1;
}

int CBulk::readBulkOutList(CIniFileJob& ini)
{
    int size = 0;
    if (!ini.setSection("bulk_out_list") || !readCount(ini, "size", &size))
        return ini.error();
    for (int i = 0; i < size; ++i) {
        char value[kBuf];
        char token[kBuf];
        if (!ini.getString(RowKey(i).text, value, kBuf) || !ini.getFirstToken(value, kDelims, token, kBuf))
            return ini.error();
        BULKOUT entry;
        entry.name = QString::fromLatin1(token);
        const int count = ini.getNextTokenInt();
        if (count < 0 || count > 0xFF)
            return ini.error();
        for (int n = 0; n < count; ++n) {
            if (!ini.getNextToken(token, kBuf))
                return ini.error();
            const int item = std::atoi(token);
            if (item < 0 || item > 0xFF)
                return ini.error();
            // An index above 127 may turn negative as a char, so it has to be cast back to uint8_t
            // when used, as load does when it checks each index against bulkOutItemList.
            entry.items.append(static_cast<char>(item));
        }
        entry.count = static_cast<int16_t>(count);
        bulkOutList.append(entry);
    }
    return 1;
}

// The current flag switches between two layouts. With it set, no LibCateNo is read and the rows
// come from repeated keys; without it, LibCateNo is required and no parameter changes are read.
int CBulk::readItemList(CIniFileJob& ini, const char* section, bool current, QList<BULKOUTITEM>* out)
{
    QList<QByteArray> names;
    if (!readSectionNames(ini, section, &names))
        return ini.error();
    for (const QByteArray& sectionName : names) {
        BULKOUTITEM item;
        char value[kBuf];
        int rows = 0;
        int blkSize = 0;
        if (!ini.setSection(sectionName.constData()) || !ini.getString("header", value, kBuf)
            || !readTriple(ini, value, &item.header) || !ini.getString("hooter", value, kBuf)
            || !readTriple(ini, value, &item.hooter) || !readCount(ini, "blkSize", &blkSize))
            return ini.error();
        item.blkSize = static_cast<int16_t>(blkSize);
        if (!current) {
            int bank = 0;
            if (!readCount(ini, "LibCateNo", &bank))
                return ini.error();
            item.LibCateNo = static_cast<int16_t>(bank);
        }
        int controlSend = 1;
        if (ini.getInt("BulkControlSend", &controlSend))
            item.BulkControlSend = controlSend;
        if (!readCount(ini, "size", &rows))
            return ini.error();
        // In the current list each numbered key comes twice: first the dumped addresses, then
        // the addresses sent as parameter changes after the footer.
        for (int r = 0; r < rows; ++r) {
            BULKADRS row;
            if (!ini.getString(RowKey(r).text, value, kBuf, current ? 0 : -1) || !readTriple(ini, value, &row))
                return ini.error();
            item.params.append(row);
        }
        int changes = 0;
        // A missing or out-of-range count means no parameter changes and does not fail the load; a
        // bad row within a valid count does.
        if (current && readCount(ini, "ParameterChangeSize", &changes)) {
            for (int r = 0; r < changes; ++r) {
                BULKADRS row;
                if (!ini.getString(RowKey(r).text, value, kBuf, 1) || !readTriple(ini, value, &row))
                    return ini.error();
                item.prmChanges.append(row);
            }
        }
        item.paramCount = static_cast<int16_t>(item.params.size());
        item.prmChangeCount = static_cast<int16_t>(item.prmChanges.size());
        out->append(item);
    }
    return 1;
}

int CBulk::readEditBuffSelList(CIniFileJob& ini)
{
    QList<QByteArray> names;
    if (!readSectionNames(ini, "EditBuffSelPrmChngList", &names))
        return ini.error();
    int mode = 0;
    // mode belongs to the list's own section, which readSectionNames left selected, so it is read
    // before the loop selects others.
    if (ini.getInt("mode", &mode))
        editBuffSelMode = mode;
    for (const QByteArray& sectionName : names) {
        EDITBUFFSEL entry;
        int rows = 0;
        if (!ini.setSection(sectionName.constData()) || !ini.getInt("waitTime", &entry.waitTime)
            || !readCount(ini, "size", &rows))
            return ini.error();
        for (int r = 0; r < rows; ++r) {
            char value[kBuf];
            if (!ini.getString(RowKey(r).text, value, kBuf))
                return ini.error();
            EDITBUFFSEL_DATA row;
            const int midi = ini.getFirstTokenInt(value, kDelims);
            const int len = addressLength(midi);
            if (midi < 0 || midi >= formats->typeCount() || len <= 0 || len > kMaxAddressLength
                || !nextBytes(ini, len, &row.adrs))
                return ini.error();
            const int dataLen = ini.getNextTokenInt();
            if (dataLen < 0 || !nextBytes(ini, dataLen, &row.data))
                return ini.error();
            char token[kBuf];
            // The last field is optional; -1 stands for its absence.
            row.value = static_cast<int16_t>(ini.getNextToken(token, kBuf) ? std::atoi(token) : -1);
            row.midi = static_cast<int16_t>(midi);
            row.dataLen = static_cast<uint32_t>(dataLen);
            entry.rows.append(row);
        }
        editBuffSelList.append(entry);
    }
    return 1;
}

int CBulk::readMultipleControl(CIniFileJob& ini)
{
    // The section is optional; without it no header or footer rows are added.
    if (!ini.setSection("multiple_bulk_control"))
        return 1;
    int wait = 0;
    if (ini.getInt("WaitTime", &wait))
        multipleWaitTime = wait;
    // A missing or unreadable row stays without addresses and is never sent.
    const auto readRow = [&](const char* pattern, int i) {
        HEADERCTR row;
        char value[kBuf];
        BULKADRS triple;
        if (ini.getString(RowKey(pattern, i).text, value, kBuf) && readTriple(ini, value, &triple)) {
            const int numPos = ini.getNextTokenInt();
            if (numPos >= 0 && numPos < triple.adrs.size())
                row = {static_cast<uint8_t>(numPos), 0, triple.adrs, triple.adrsFrom, triple.adrsTo, triple.midi};
        }
        return row;
    };
    // Unreadable rows are appended too, so index i means the same entry in all three lists; entry
    // 2 reads header2 and footer2.
    for (int i = 0; i < bulkOutList.size(); ++i) {
        multipleHeaders.append(readRow("header%d", i));
        multipleFooters.append(readRow("footer%d", i));
    }
    return 1;
}

// Returns 1 on every path, as all it reads is optional: even the preset request list is read in
// quiet mode.
int CBulk::readCommonInfo(CIniFileJob& ini)
{
    int mode = 0;
    if (!ini.setSection("common_info") || !ini.getInt("preset_mode", &mode))
        return 1;
    presetMode = mode;
    if (presetMode == 0 || !ini.setSection("preset_info") || !ini.getString("preset_file", &presetFile))
        return 1;
    int explanation = 0;
    if (ini.getInt("explanation_no", &explanation))
        explanationNo = explanation;
    return readRequestList(ini, "preset_bulk_req_list", &presetReqTimeOut, &presetReqWaitTime, &presetReqList, true);
}
