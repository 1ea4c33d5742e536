#pragma once

#include "model/AssignRule.h"
#include "model/CMidiFormat.h"
#include "model/IOwnerMap.h"

#include "PlainPortObject.h"

#include <QByteArray>

#include <map>
#include <vector>

// A port object that keeps every message handed to it as a byte vector, for comparing with the
// expected bytes of the message tables.
class ByteRecordingPort : public PlainPortObject
{
public:
    bool outputData(int length, const void* data) override
    {
        const auto* bytes = static_cast<const uchar*>(data);
        messages.emplace_back(bytes, bytes + length);
        return true;
    }

    std::vector<std::vector<uchar>> messages;
};

// The parameter map as the model sees it: templates, settings, ports, assignment rules and the
// notices for the control surface.
class OwnerMapDouble : public IOwnerMap
{
public:
    const CMidiFormat* midiFormat() const override { return &format; }
    DeviceSettings deviceSettings() const override { return settings; }
    TMIDIProxyInOut* getOutPort(int index) const override
    {
        return index == 0 ? port0 : index == 1 ? port1 : nullptr;
    }
    const ASSIGN_RULE_DATA* getAssignRule(int index) const override
    {
        const auto it = rules.find(index);
        return it == rules.end() ? nullptr : &it->second;
    }
    bool isMultiMap() const override { return multi; }
    bool hasLinkedMap() const override { return linked; }
    void notifyRemote(const PRM_CHANGE& change) override
    {
        remoteNotices.push_back({change.midi, QByteArray(reinterpret_cast<const char*>(change.address), 3), change.value});
    }

    struct Notice
    {
        short midi;
        QByteArray address;
        int value;
        bool operator==(const Notice&) const = default;
    };

    CMidiFormat format;
    DeviceSettings settings;
    ByteRecordingPort* port0 = nullptr;
    ByteRecordingPort* port1 = nullptr;
    std::map<int, ASSIGN_RULE_DATA> rules;
    bool multi = false;
    bool linked = false;
    std::vector<Notice> remoteNotices;
};

using Bytes = std::vector<uchar>;
