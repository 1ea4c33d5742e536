/*
 * Turns parameter bytes into display text, either by built-in formulas or by tables read from a
 * definition file. load builds one table per listed section and adds rows for the plug-in boards
 * to two of them. getText chooses by style number: below 100 a formula, from 100 a loaded table by
 * its position, and from 500 a board's own table where no loaded table has that position. The
 * order of loading therefore fixes the style numbers, and tables stay until clear.
 */
#include "model/CDispStyle.h"

#include "model/CIniFileJob.h"
#include "model/IPlugInBoards.h"

#include "DefinitionReading.h"

namespace {

bool isBoardTable(const QByteArray& name)
{
    return name == "PlugInBoardName" || name == "PlugInVoiceFileName";
}

// Two uppercase digits per byte, so 0A 7F gives "0A7F". The text starts uninitialised, which works
// because the loop writes all 2 * len characters.
QString hexText(const unsigned char* value, int len)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QString text(2 * qMax(len, 0), Qt::Uninitialized);
    QChar* out = text.data();
    for (int i = 0; i < len; ++i) {
        *out++ = QLatin1Char(kDigits[value[i] >> 4]);
        *out++ = QLatin1Char(kDigits[value[i] & 0x0F]);
    }
    return text;
}

} // namespace

CDispStyle::~CDispStyle()
{
    clear();
}

void CDispStyle::clear()
{
    m_tables.clear();
}

// Size in bytes of the values a table is keyed by. Without a stated size it is taken from the
// first key, two digits to a byte: "007F" gives 2, and an empty key still gives 1.
int CDispStyle::valueSize(int index) const
{
    if (index < 0 || index >= m_tables.size())
        return 0;
    const DSOBJ& table = m_tables[index];
    if (table.szPrm != 0)
        return table.szPrm;
    if (!table.rows.isEmpty())
        return static_cast<int>(qMax<qsizetype>(1, table.rows.firstKey().size() / 2));
    return 1;
}

// Writes k with its high byte first, in the same form tableText looks up: k = 3 gives "0003" for
// two bytes and "03" for a size of 0 or 1.
QString CDispStyle::boardRowKey(int k, int szPrm)
{
    const int bytes = qBound(1, szPrm, 4);
    unsigned char value[4];
    for (int i = 0; i < bytes; ++i)
        value[bytes - 1 - i] = static_cast<unsigned char>((k >> (8 * i)) & 0xFF);
    return hexText(value, bytes);
}

// Returns 0 if the file does not open, the job's error if a section is bad, and 1 at the end.
// Tables read before an error stay in m_tables.
int CDispStyle::load(const QString& path, const IPlugInBoards* boards)
{
    CIniFileJob job(path);
    if (!job.isOpen())
        return 0;
    QList<QByteArray> names;
    if (!definition::readSectionNames(job, "DispStyleList", &names))
        return job.error();

    char value[definition::kValueBuffer];
    const int boardCount = boards ? boards->boardCount() : 0;
    for (const QByteArray& name : names) {
        if (!job.setSection(name.constData(), "DispStyleList"))
            return job.error();
        int szPrm = 0;
        int rowCount = 0;
        if (!job.getInt("szPrm", &szPrm, -1) || !job.getInt("size", &rowCount, -1)
            || rowCount < 0 || rowCount > definition::kMaxListSize)
            return job.error();

        DSOBJ table;
        table.szPrm = static_cast<unsigned char>(szPrm & 0xFF);
        const bool boardTable = isBoardTable(name);
        // A board table takes row "0" (no board) from the file and one row per board after it.
        const int fileRows = boardTable ? qMin(rowCount, 1) : rowCount;
        for (int r = 0; r < fileRows; ++r) {
            if (!job.getString(QByteArray::number(r).constData(), value, sizeof value))
                return job.error();
            char token[definition::kValueBuffer];
            job.getFirstToken(value, definition::kDelimiters, token, sizeof token);
            // The key is taken as the file spells it, so it matches only if written like hexText's
            // output, in uppercase and with leading zeros.
            const QString key = QString::fromLatin1(token);
            job.getNextToken(token, sizeof token);
            table.rows.insert(key, QString::fromLatin1(token));
        }
        int total = rowCount;
        if (boardTable) {
            total += boardCount;
            // Row 0 stands for no board, so board b gets key b + 1. A board without information
            // leaves a gap rather than shifting the boards after it.
            for (int b = 0; b < boardCount; ++b) {
                PLUGIN_BOARD_DATA info;
                if (!boards->getBoardInfo(b, &info))
                    continue;
                table.rows.insert(boardRowKey(b + 1, table.szPrm),
                                  name == "PlugInBoardName" ? info.Name : info.VoiceFile);
            }
        }
        // A table without rows is still appended, with no name and size 0, so that the tables
        // after it keep their style numbers.
        if (total != 0)
            table.name = QString::fromLatin1(name);
        else
            table.szPrm = 0;
        m_tables.append(table);
    }
    return 1;
}

// Returns 1 with the text in out, or 0 with out left untouched.
int CDispStyle::getText(short style, const unsigned char* value, int len, QString* out,
                        const IPlugInBoards* boards) const
{
    if (!value || !out || len < 0)
        return 0;
    if (style < 100)
        return builtinText(style, value, len, out);

    // Style 103 is the fourth loaded table. Style 502 asks for board table 2, provided fewer than
    // 403 tables are loaded.
    const int index = style - 100;
    if (index < m_tables.size())
        return tableText(m_tables[index], value, len, out);
    const int boardIndex = style - 500;
    if (boards && boardIndex >= 0) {
        DSOBJ table;
        if (boards->getDispStyle(boardIndex, &table))
            return tableText(table, value, len, out);
    }
    return 0;
}

int CDispStyle::tableText(const DSOBJ& table, const unsigned char* value, int len, QString* out)
{
    // The lookup text is formed of the trailing szPrm bytes only.
    if (table.szPrm != 0 && len > table.szPrm) {
        // With szPrm 1 the bytes 00 05 are looked up as "05". A value shorter than szPrm is not
        // padded, so 05 does not find a row "0005".
        value += len - table.szPrm;
        len = table.szPrm;
    }
    const QString key = hexText(value, len);
    const auto row = table.rows.constFind(key);
    if (row == table.rows.constEnd())
        return 0;
    *out = row.value();
    return 1;
}

int CDispStyle::builtinText(short style, const unsigned char* value, int len, QString* out)
{
    // Styles 1 to 5 read fixed bytes; a shorter value has no text rather than a read past it.
    switch (style) {
    // Four digits of base 16, shown as the distance from 1024 without a sign: 0 3 15 15 is 1023
    // and 0 4 0 1 is 1025, and both give "1".
    case 1: {
        if (len < 4)
            return 0;
        const int n = value[0] * 4096 + value[1] * 256 + value[2] * 16 + value[3];
        *out = QString::number(n < 1024 ? 1024 - n : n - 1024);
        return 1;
    }
    // The same distance with two digits around 128: 7 15 is 127 and gives "1".
    case 2: {
        if (len < 2)
            return 0;
        const int n = value[0] * 16 + value[1];
        *out = QString::number(n < 128 ? 128 - n : n - 128);
        return 1;
    }
    case 3:
    case 4:
    case 5:
        // The number is padded to three characters; a byte 0 gives "  1" in style 3 and "  0" in
        // styles 4 and 5.
        if (len < 1)
            return 0;
        *out = QString::asprintf("%3d", value[0] + (style == 3 ? 1 : 0));
        return 1;
    default:
        break;
    }

    // High byte first, and bytes after the fourth are ignored: 01 2C is 300, which style 6 shows
    // as "30.0" and style 7 as "3.00". An empty value counts as 0.
    quint32 bits = 0;
    for (int i = 0; i < qMin(len, 4); ++i)
        bits = (bits << 8) | value[i];
    // Styles 6 and 7 read v unsigned; the others compute in 32-bit signed arithmetic, so four
    // bytes FF are -1. The sums are formed in 64 bits and wrapped to 32, which is what 32-bit
    // arithmetic gives without an overflow.
    const qint64 v = (style == 6 || style == 7) ? qint64(bits) : qint64(qint32(bits));
    qint64 result = 0;
    switch (style) {
    case 6:
        *out = QString::number(static_cast<double>(v) / 10.0, 'f', 1);
        return 1;
    case 7:
        *out = QString::number(static_cast<double>(v) / 100.0, 'f', 2);
        return 1;
    case 8: result = v - 64; break;
    case 9: result = v - 128; break;
    case 10: result = v - 256; break;
    // Here a byte of 64 gives 3 * 64 - 192 = 0, and a byte of 0 gives -192.
    case 11: result = 3 * v - 192; break;
    case 12: result = v - 100; break;
    case 13: result = v - 200; break;
    case 14: result = 2 * v; break;
    case 15: result = 3 * v; break;
    case 16: result = v + 64; break;
    case 17: result = v + 128; break;
    case 18: result = v + 256; break;
    case 19: result = 3 * v + 192; break;
    case 20: result = v + 100; break;
    case 21: result = v + 200; break;
    case 22: result = v + 1; break;
    case 23: result = -v; break;
    case 24: result = v - 512; break;
    case 25: result = v - 1024; break;
    case 26: result = v - 2048; break;
    case 27: result = v - 4096; break;
    case 28: result = v - 8192; break;
    case 29: result = v - 16384; break;
    case 30: result = v - 32768; break;
    case 31: result = v - 65536; break;
    case 33: result = v - 262144; break;
    case 34: result = v - 524288; break;
    case 35: result = v - 1048576; break;
    case 36: result = 10 * v; break;
    case 37: result = 100 * v; break;
    default:
        return 0; // 0, negative, 32 and 38 to 99 have no built-in text
    }
    *out = QString::number(qint32(quint32(quint64(result))));
    return 1;
}
