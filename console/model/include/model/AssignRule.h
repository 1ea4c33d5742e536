#pragma once

#include <QString>

#include <vector>

// One entry of an assignment rule: a device setting written into a per-part message.
struct ASSIGN_RULE_INFO
{
    int pos = 0;  // byte position after the template bytes
    int kind = 0; // 0 zeroth extra setting (low byte), 1 first, 2 second extra setting, 3 MIDI channel
};

// An assignment rule of the block model, selected by part number by the message builder.
struct ASSIGN_RULE_DATA
{
    QString name; // the rule's section name
    std::vector<ASSIGN_RULE_INFO> entries;
};
