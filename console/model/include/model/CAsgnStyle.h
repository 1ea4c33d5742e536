#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class IPlugInBoards;

// One table style (style 100 + its index): editor limits and the data list of its rows.
struct AS_INFO {
    short minimum = 0;
    short maximum = 0;
    short dataIndex = 0;
};

// One data list: row k holds the device bytes of editor value k.
struct AS_DATA {
    short count = 0;
    unsigned char prmSize = 0;
    QByteArray rows; // count × prmSize bytes
};

// Converts parameter values between their device bytes and editor bytes. Styles below 100 are
// built-in bit packings, from 100 tables of the multi map's definition file. Every conversion
// reads and writes at most len bytes and leaves the destination unchanged when it fails.
class CAsgnStyle {
public:
    CAsgnStyle() = default;
    CAsgnStyle(const CAsgnStyle&) = delete;
    CAsgnStyle& operator=(const CAsgnStyle&) = delete;
    virtual ~CAsgnStyle();

    int load(const QString& path, const IPlugInBoards* boards);
    void clear();

    int toEditor(short style, const unsigned char* device, unsigned char* editor, int len) const;
    int toDevice(short style, const unsigned char* editor, unsigned char* device, int len) const;
    int getMin(short style, const unsigned char* storedMin, unsigned char* editor, int len) const;
    int getMax(short style, const unsigned char* storedMax, unsigned char* editor, int len) const;

    int styleCount() const { return static_cast<int>(m_styles.size()); }

private:
    const AS_DATA* tableData(short style, const AS_INFO** info = nullptr) const;
    static int builtinToEditor(short style, const unsigned char* device, unsigned char* editor,
                               int len);
    static int builtinToDevice(short style, const unsigned char* editor, unsigned char* device,
                               int len);
    static void rowToDevice(const AS_DATA& data, int row, unsigned char* device, int len);
    int limit(short style, const unsigned char* stored, unsigned char* editor, int len,
              bool maximum) const;

    QList<AS_INFO> m_styles;
    QList<AS_DATA> m_data;
};
