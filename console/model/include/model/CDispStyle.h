#pragma once

#include <QList>
#include <QMap>
#include <QString>

class IPlugInBoards;

// One display table: lookup text (upper-case hex of the value bytes) to display text.
struct DSOBJ {
    QString name;            // null when the table has no rows
    unsigned char szPrm = 0; // trailing value bytes that form the lookup text; 0 = all bytes
    QMap<QString, QString> rows;
};

// Value to text. Styles below 100 are built-in arithmetic formats, from 100 the tables of the
// multi map's definition file, from 500 the display tables of the selected plug-in board.
class CDispStyle {
public:
    CDispStyle() = default;
    CDispStyle(const CDispStyle&) = delete;
    CDispStyle& operator=(const CDispStyle&) = delete;
    virtual ~CDispStyle();

    int load(const QString& path, const IPlugInBoards* boards);
    void clear();

    // The value is len bytes (an editor value written big-endian); out is set only when a text
    // is produced. boards reaches the selected board's tables for styles from 500, or is null.
    int getText(short style, const unsigned char* value, int len, QString* out,
                const IPlugInBoards* boards) const;

    int tableCount() const { return static_cast<int>(m_tables.size()); }
    // How many value bytes a lookup in table index takes (0 for a table past the last).
    int valueSize(int index) const;

    // The key under which board row k of a board-filled table is stored: k in hex over the
    // table's szPrm bytes (one byte when szPrm is 0), the form a PlugInBoardType value takes.
    static QString boardRowKey(int k, int szPrm);

private:
    static int builtinText(short style, const unsigned char* value, int len, QString* out);
    static int tableText(const DSOBJ& table, const unsigned char* value, int len, QString* out);

    QList<DSOBJ> m_tables;
};
