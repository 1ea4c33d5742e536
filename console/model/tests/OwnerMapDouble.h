#pragma once

#include "model/AssignRule.h"
#include "model/CMidiFormat.h"
#include "model/IOwnerMap.h"

#include "transport/TMIDIProxyInOut.h"

#include <QByteArray>

#include <map>
#include <vector>

// A port object that records every message handed to it.
class RecordingPort : public TMIDIProxyInOut
{
public:
    int read(int, const void*, bool, bool) override { return 0; }
    bool outputData(int length, const void* data) override
    {
        const auto* bytes = static_cast<const uchar*>(data);
        messages.emplace_back(bytes, bytes + length);
        return true;
    }
    QUuid selectedPort(int) override { return QUuid(); }
    int selectPorts(const QUuid[2], int) override { return 0; }
    void setRemote(bool) override {}
    bool isRemote() override { return false; }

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
    RecordingPort* port0 = nullptr;
    RecordingPort* port1 = nullptr;
    std::map<int, ASSIGN_RULE_DATA> rules;
    bool multi = false;
    bool linked = false;
    std::vector<Notice> remoteNotices;
};

using Bytes = std::vector<uchar>;
