#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// The records the bulk sections of a definition file fill. Every address is as long as the
// address length of its message set (`midi`); a triple (adrs, adrsFrom, adrsTo) fixes the
// positions where From and To agree to the byte of adrs and lets the others run from the From
// byte to the To byte.

// One row of "header", "hooter" and of the multiple-transfer header and footer lists.
struct HEADERCTR {
    uint8_t numPos = 0; // address position whose offset from adrsFrom is a match's second number
    uint8_t number = 0; // a match's first number (0 for multiple-transfer rows)
    QByteArray adrs;
    QByteArray adrsFrom;
    QByteArray adrsTo;
    int16_t midi = 0;
};

struct BULKADRS {
    QByteArray adrs;
    QByteArray adrsFrom;
    QByteArray adrsTo;
    int16_t midi = 0;
};

// One entry of "bulk_out_item_list" or "bulk_out_current_list".
struct BULKOUTITEM {
    int16_t LibCateNo = 0; // voice-memory bank that supplies a user-bank dump
    int16_t blkSize = 0;
    int16_t paramCount = 0;
    int32_t BulkControlSend = 1; // non-zero: header and footer messages frame the data
    BULKADRS header;
    BULKADRS hooter;
    QList<BULKADRS> params;
    int16_t prmChangeCount = 0;
    QList<BULKADRS> prmChanges; // sent as parameter changes after the footer (current list only)
};

// One row of "bulk_out_list": entry n lists the items that dump user voice bank n.
struct BULKOUT {
    QString name;
    int16_t count = 0;
    QByteArray items; // indexes into "bulk_out_item_list"
};

struct BULKREQROW {
    QByteArray adrs;
    QByteArray adrsFrom;
    QByteArray adrsTo;
    int16_t midi = 0;
    int32_t framed = 0; // non-zero: the reply comes between header and footer messages
};

struct BULKREQ {
    QString name;
    int16_t count = 0;
    QList<BULKREQROW> rows;
    int32_t requestTotal = 0; // request messages its rows send, counted once on load
};

struct EDITBUFFSEL_DATA {
    int16_t value = -1; // with midi as the upper half, the part argument of the parameter change
    int16_t midi = 0;
    QByteArray adrs;
    uint32_t dataLen = 0;
    QByteArray data;
};

// One entry of "EditBuffSelPrmChngList": the parameter changes that select the device's edit
// buffer before a voice is dumped into it.
struct EDITBUFFSEL {
    int32_t waitTime = 0;
    QList<EDITBUFFSEL_DATA> rows;
};
