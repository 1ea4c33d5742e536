/*
 * Translates parameter values between the bytes the device uses and the big-endian numbers the
 * editor shows. Styles below 100 are fixed bit rearrangements in code. Styles from 100 up are read
 * by load() and stand for a table of device values, where the editor's number is the row index.
 * toEditor() and toDevice() choose between the two kinds and check pointers and length first, so
 * the helpers behind them rely on that. The conversions answer 1 on success and 0 on failure.
 */
#include "model/CAsgnStyle.h"

#include "model/CIniFileJob.h"
#include "model/IPlugInBoards.h"

#include "DefinitionReading.h"

#include <cstring>

namespace {

constexpr int kMaxValueBytes = 255; // a parameter's byte count is an 8-bit count

// Device bytes that each built-in style reads or writes at least; a shorter value fails.
int builtinWidth(short style)
{
    switch (style) {
    case 1:
    case 8: return 4;
    case 2:
    case 3:
    case 4: return 2;
    case 7: return 3;
    // Other styles work byte by byte and accept any length, even 0.
    default: return 0;
    }
}

// Bytes above the fourth become zero, so a negative number cast to quint32 is not sign-extended
// past four bytes.
void writeBigEndian(quint32 value, unsigned char* out, int len)
{
    for (int i = 0; i < len; ++i)
        out[len - 1 - i] = i < 4 ? static_cast<unsigned char>((value >> (8 * i)) & 0xFF) : 0;
}

// Only the last four bytes count when the value is longer.
quint32 readBigEndian(const unsigned char* in, int len)
{
    quint32 value = 0;
    for (int i = qMax(0, len - 4); i < len; ++i)
        value = (value << 8) | in[i];
    return value;
}

} // namespace

CAsgnStyle::~CAsgnStyle()
{
    clear();
}

void CAsgnStyle::clear()
{
    m_styles.clear();
    m_data.clear();
}

// Reads the style list first, then the tables it refers to. Entry i of the list is style 100 + i,
// and its dataIndex is a position in AssignStyleDataList, so both lists must keep the file's
// order. Entries read before a failure stay until clear().
int CAsgnStyle::load(const QString& path, const IPlugInBoards* boards)
{
    CIniFileJob job(path);
    if (!job.isOpen())
        return 0;

    char value[definition::kValueBuffer];
    int count = 0;
    if (!job.setSection("AssignStyleList", nullptr) || !job.getInt("size", &count, -1)
        || count < 0 || count > definition::kMaxListSize)
        return job.error();
    for (int i = 0; i < count; ++i) {
        if (!job.getString(QByteArray::number(i).constData(), value, sizeof value))
            return job.error();
        AS_INFO info;
        info.minimum = static_cast<short>(job.getFirstTokenInt(value, definition::kDelimiters));
        info.maximum = static_cast<short>(job.getNextTokenInt());
        info.dataIndex = static_cast<short>(job.getNextTokenInt());
        m_styles.append(info);
    }

    QList<QByteArray> names;
    if (!definition::readSectionNames(job, "AssignStyleDataList", &names))
        return job.error();

    // Without a board reader the count is 0, so the board loop below never touches the null
    // pointer.
    const int boardCount = boards ? boards->boardCount() : 0;
    for (const QByteArray& name : names) {
        int prmSize = 0;
        int rowCount = 0;
        if (!job.setSection(name.constData(), "AssignStyleDataList")
            || !job.getInt("prmSize", &prmSize, -1) || !job.getInt("size", &rowCount, -1)
            || rowCount < 0)
            return job.error();
        // A board-type list holds the no-board row from the file, then one row per board of
        // its MSB, LSB and ProductNo; rows past those stay zero.
        const bool boardList = name == "PlugInBoardType";
        // With 5 rows in the file and 3 boards the table has 8 rows: row 0 from the file, rows 1
        // to 3 for the boards, rows 4 to 7 zero.
        const int total = rowCount + (boardList ? boardCount : 0);
        if (total > definition::kMaxListSize)
            return job.error();
        AS_DATA data;
        data.count = static_cast<short>(total);
        // One byte is kept, so a row is at most 255 bytes long and fits the row buffers of the
        // conversions.
        data.prmSize = static_cast<unsigned char>(prmSize & 0xFF);
        data.rows = QByteArray(static_cast<qsizetype>(total) * data.prmSize, '\0');
        const int fileRows = boardList ? qMin(rowCount, 1) : rowCount;
        for (int r = 0; r < fileRows; ++r) {
            if (!job.getString(QByteArray::number(r).constData(), value, sizeof value))
                return job.error();
            char token[definition::kValueBuffer];
            job.getFirstToken(value, definition::kDelimiters, token, sizeof token);
            data.rows.replace(static_cast<qsizetype>(r) * data.prmSize, data.prmSize,
                              definition::hexBytes(token, data.prmSize));
        }
        if (boardList) {
            for (int b = 0; b < boardCount; ++b) {
                PLUGIN_BOARD_DATA info;
                // A board without information leaves its row zero instead of closing the gap, so
                // that board b stays at row fileRows + b.
                if (!boards->getBoardInfo(b, &info))
                    continue;
                // Two digits per byte, leading zeros included, keep the bytes in place: 3F, 00 and
                // 12 give "3f0012".
                const QByteArray text = QString::asprintf("%02x%02x%02x", info.MSB, info.LSB,
                                                             info.ProductNo).toLatin1();
                data.rows.replace(static_cast<qsizetype>(fileRows + b) * data.prmSize,
                                  data.prmSize, definition::hexBytes(text.constData(), data.prmSize));
            }
        }
        m_data.append(data);
    }
    return 1;
}

// Sets *info as soon as the style exists, before the table index is checked. A style whose
// dataIndex names no table therefore answers null but still delivers its limits, which limit()
// relies on.
const AS_DATA* CAsgnStyle::tableData(short style, const AS_INFO** info) const
{
    const int index = style - 100;
    if (index < 0 || index >= m_styles.size())
        return nullptr;
    const AS_INFO& entry = m_styles[index];
    if (info)
        *info = &entry;
    if (entry.dataIndex < 0 || entry.dataIndex >= m_data.size())
        return nullptr;
    return &m_data[entry.dataIndex];
}

// Fits a row to len bytes, aligned right. The row 3F 00 12 becomes 00 12 for len 2 and 00 3F 00 12
// for len 4. The row must be within the table.
void CAsgnStyle::rowToDevice(const AS_DATA& data, int row, unsigned char* device, int len)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.rows.constData())
                        + static_cast<qsizetype>(row) * data.prmSize;
    if (len > data.prmSize) {
        std::memset(device, 0, static_cast<size_t>(len - data.prmSize));
        std::memcpy(device + (len - data.prmSize), bytes, data.prmSize);
    } else {
        std::memcpy(device, bytes + (data.prmSize - len), static_cast<size_t>(len));
    }
}

int CAsgnStyle::toEditor(short style, const unsigned char* device, unsigned char* editor,
                         int len) const
{
    if (!device || !editor || len < 0 || len > kMaxValueBytes)
        return 0;
    if (style < 100)
        return builtinToEditor(style, device, editor, len);
    const AS_DATA* data = tableData(style);
    if (!data)
        return 0;
    // The inverse of toDevice: the first row whose device form equals the given bytes.
    unsigned char row[kMaxValueBytes];
    // Rows are compared in their fitted form, so when len is below prmSize, rows that differ only
    // in the cut leading bytes look alike and the lowest index wins.
    for (int k = 0; k < data->count; ++k) {
        rowToDevice(*data, k, row, len);
        if (std::memcmp(row, device, static_cast<size_t>(len)) == 0) {
            writeBigEndian(static_cast<quint32>(k), editor, len);
            return 1;
        }
    }
    return 0;
}

int CAsgnStyle::toDevice(short style, const unsigned char* editor, unsigned char* device,
                         int len) const
{
    if (!device || !editor || len < 0 || len > kMaxValueBytes)
        return 0;
    if (style < 100)
        return builtinToDevice(style, editor, device, len);
    const AS_DATA* data = tableData(style);
    if (!data)
        return 0;
    // The index is read before device is written, so both pointers may name the same buffer.
    const quint32 k = readBigEndian(editor, len);
    // The comparison is unsigned: FF FF FF FF is refused as too large and cannot turn into a
    // negative row.
    if (k >= static_cast<quint32>(qMax<short>(data->count, 0)))
        return 0;
    rowToDevice(*data, static_cast<int>(k), device, len);
    return 1;
}

int CAsgnStyle::getMin(short style, const unsigned char* storedMin, unsigned char* editor,
                       int len) const
{
    return limit(style, storedMin, editor, len, false);
}

int CAsgnStyle::getMax(short style, const unsigned char* storedMax, unsigned char* editor,
                       int len) const
{
    return limit(style, storedMax, editor, len, true);
}

// Built-in styles convert the stored device limit like any other value and need it. Table styles
// ignore it and use the minimum or maximum of their list entry, so stored may be null for them. A
// minimum of -1 in 2 bytes gives FF FF.
int CAsgnStyle::limit(short style, const unsigned char* stored, unsigned char* editor, int len,
                      bool maximum) const
{
    if (!editor || len < 0 || len > kMaxValueBytes)
        return 0;
    if (style < 100)
        return stored ? builtinToEditor(style, stored, editor, len) : 0;
    const AS_INFO* info = nullptr;
    tableData(style, &info);
    if (!info)
        return 0;
    const qint32 value = maximum ? info->maximum : info->minimum;
    writeBigEndian(static_cast<quint32>(value), editor, len);
    return 1;
}

int CAsgnStyle::builtinToEditor(short style, const unsigned char* device, unsigned char* editor,
                                int len)
{
    if (len < builtinWidth(style))
        return 0;
    // Working from a copy lets device and editor be the same buffer, since some cases write a byte
    // before they have read all the others.
    unsigned char d[kMaxValueBytes];
    std::memcpy(d, device, static_cast<size_t>(len));
    switch (style) {
    // Two pairs of nibbles become two bytes: 04 0A 01 02 gives 4A 12. The remaining editor bytes
    // are not written, so they keep the caller's contents.
    case 1:
        editor[0] = static_cast<unsigned char>((d[0] << 4 | (d[1] & 0x0F)) & 0xFF);
        editor[1] = static_cast<unsigned char>((d[2] << 4 | (d[3] & 0x0F)) & 0xFF);
        return 1;
    case 2:
        editor[0] = static_cast<unsigned char>((d[0] << 4 | (d[1] & 0x0F)) & 0xFF);
        return 1;
    // A 10-bit number in 7-bit groups on both sides. Higher bits are dropped: 07 7F stays as it
    // is, and 08 00 becomes 00 00.
    case 3: {
        const int v = (d[0] << 7 | d[1]) & 0x3FF;
        editor[0] = static_cast<unsigned char>(v >> 7);
        editor[1] = static_cast<unsigned char>(v & 0x7F);
        return 1;
    }
    // Two 7-bit groups become a 14-bit number in ordinary bytes: 01 05 is 133, so the editor gets
    // 00 85.
    case 4: {
        const int v = d[0] << 7 | d[1];
        editor[0] = static_cast<unsigned char>((v >> 8) & 0x3F);
        editor[1] = static_cast<unsigned char>(v & 0xFF);
        return 1;
    }
    case 5:
        for (int i = 0; i < len; ++i)
            editor[i] = d[i] & 0x7F;
        return 1;
    // Joins nibble pairs over the whole length, filling the first len / 2 editor bytes. The last
    // byte of an odd length is not used.
    case 6:
        for (int i = 0; i < len / 2; ++i)
            editor[i] = static_cast<unsigned char>((d[2 * i] << 4 | (d[2 * i + 1] & 0x0F)) & 0xFF);
        return 1;
    // Three 7-bit groups make 21 bits, so the top byte holds 5 of them. 01 02 03 is 16643 and
    // gives 00 41 03.
    case 7: {
        const quint32 v = (d[0] & 0x7Fu) << 14 | (d[1] & 0x7Fu) << 7 | (d[2] & 0x7Fu);
        editor[0] = static_cast<unsigned char>((v >> 16) & 0x1F);
        editor[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
        editor[2] = static_cast<unsigned char>(v & 0xFF);
        return 1;
    }
    // Four 7-bit groups make 28 bits, which leaves 4 for the top byte: 00 00 01 00 is 128 and
    // gives 00 00 00 80.
    case 8: {
        const quint32 v = (d[0] & 0x7Fu) << 21 | (d[1] & 0x7Fu) << 14 | (d[2] & 0x7Fu) << 7
                          | (d[3] & 0x7Fu);
        editor[0] = static_cast<unsigned char>((v >> 24) & 0x0F);
        editor[1] = static_cast<unsigned char>((v >> 16) & 0xFF);
        editor[2] = static_cast<unsigned char>((v >> 8) & 0xFF);
        editor[3] = static_cast<unsigned char>(v & 0xFF);
        return 1;
    }
    default:
        std::memcpy(editor, d, static_cast<size_t>(len));
        return 1;
    }
}

// Undoes builtinToEditor for the styles with a case here, again from a copy so that the buffers
// may be the same.
int CAsgnStyle::builtinToDevice(short style, const unsigned char* editor, unsigned char* device,
                                int len)
{
    if (len < builtinWidth(style))
        return 0;
    unsigned char e[kMaxValueBytes];
    std::memcpy(e, editor, static_cast<size_t>(len));
    switch (style) {
    // Splits two bytes into four nibbles, 4A 12 into 04 0A 01 02. Only the first two editor bytes
    // are read.
    case 1:
        device[0] = e[0] >> 4;
        device[1] = e[0] & 0x0F;
        device[2] = e[1] >> 4;
        device[3] = e[1] & 0x0F;
        return 1;
    case 2:
        device[0] = e[0] >> 4;
        device[1] = e[0] & 0x0F;
        return 1;
    case 3: {
        const int v = (e[0] << 7 | e[1]) & 0x3FF;
        device[0] = static_cast<unsigned char>(v >> 7);
        device[1] = static_cast<unsigned char>(v & 0x7F);
        return 1;
    }
    // Cuts the number back into 7-bit groups: 00 85 gives 01 05. Bits above the 14th are lost.
    case 4: {
        const int v = e[0] << 8 | e[1];
        device[0] = static_cast<unsigned char>((v >> 7) & 0x7F);
        device[1] = static_cast<unsigned char>(v & 0x7F);
        return 1;
    }
    case 5:
        for (int i = 0; i < len; ++i)
            device[i] = e[i] & 0x7F;
        return 1;
    // Each device byte takes 7 bits, so 00 41 03 gives 01 02 03. The top three bits of the first
    // editor byte have no place.
    case 7: {
        const quint32 v = static_cast<quint32>(e[0]) << 16 | e[1] << 8 | e[2];
        device[0] = static_cast<unsigned char>((v >> 14) & 0x7F);
        device[1] = static_cast<unsigned char>((v >> 7) & 0x7F);
        device[2] = static_cast<unsigned char>(v & 0x7F);
        return 1;
    }
    // As for style 7 with a fourth group: 28 bits are kept and the high nibble of the first editor
    // byte is dropped.
    case 8: {
        const quint32 v = static_cast<quint32>(e[0]) << 24 | e[1] << 16 | e[2] << 8 | e[3];
        device[0] = static_cast<unsigned char>((v >> 21) & 0x7F);
        device[1] = static_cast<unsigned char>((v >> 14) & 0x7F);
        device[2] = static_cast<unsigned char>((v >> 7) & 0x7F);
        device[3] = static_cast<unsigned char>(v & 0x7F);
        return 1;
    }
    default: // style 6 writes the editor bytes unchanged, like every unknown style
        std::memcpy(device, e, static_cast<size_t>(len));
        return 1;
    }
}
