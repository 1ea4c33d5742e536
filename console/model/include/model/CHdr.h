#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One item of a library header template: how one field of a voice's directory entry in a
// library file is made from a stored voice.
struct LIBHDRDATA {
    int kind = 0;             // 0: value item (with an address) or number item (without); else text
    quint16 adrsLen = 0;      // address bytes; 0 = number item
    quint16 midi = 0;         // message set of the address
    QByteArray adrs;          // device address of the parameter the item shows
    QByteArray adrs2;         // second address; kept, no operation reads it
    quint16 count = 0;        // text items: characters; number items: bytes of the number
    quint16 dispStyle = 0;    // number items: display style that renders the number
    QByteArray text;          // last token of the row; kept, no operation reads it

    bool isText() const { return kind != 0; }
    bool isNumber() const { return kind == 0 && adrsLen == 0; }
};

// The library header templates of a map ("LibHdrTplList"): per voice template the items of a
// voice's directory entry. Item 0 is the voice name and item 2 its category.
class CHdr {
public:
    CHdr() = default;
    CHdr(const CHdr&) = delete;
    CHdr& operator=(const CHdr&) = delete;
    virtual ~CHdr();

    // 1 on success; 0 at the first missing section, key or row, or a field that does not hold
    // what its row needs. What was read before a failure stays.
    int load(const QString& path);

    // Number of items of the template; 0 for a template that does not exist.
    int itemCount(int tpl) const;
    // A copy of the item; false (out untouched) when the template or item does not exist.
    bool getItem(LIBHDRDATA* out, int tpl, int item) const;
    // The item in place, or null when the template or item does not exist.
    const LIBHDRDATA* findItem(int tpl, int item) const;

private:
    std::vector<std::vector<LIBHDRDATA>> m_templates;
};
