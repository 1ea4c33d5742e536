/*
 * Loads one definition file into the format, block, address list and voice memory readers, and
 * offers two parameter lookups on the block model. The LoadedMap constructor reads the formats
 * first, builds the SilentMap owner on them, and links both into the other readers before those
 * load from the same path. Because the owner keeps a pointer to the formats inside the struct, a
 * LoadedMap has to stay where it was built.
 */
#pragma once
// One shipped map read through the real readers, owned by a map without ports.

#include "model/CBlkAdrs.h"
#include "model/CEditorBlk.h"
#include "model/CMidiFormat.h"
#include "model/CTmbMem.h"
#include "model/IOwnerMap.h"

#include "DataFiles.h"

#include <memory>

// Nothing this map builds is sent unless a port is given; nothing is followed by a surface.
class SilentMap : public IOwnerMap {
public:
    SilentMap(const CMidiFormat* formats, bool multi) : m_formats(formats), m_multi(multi) {}
    const CMidiFormat* midiFormat() const override { return m_formats; }
    DeviceSettings deviceSettings() const override { return {}; }
    TMIDIProxyInOut* getOutPort(int index) const override { return index == 0 ? port : nullptr; }
    const ASSIGN_RULE_DATA* getAssignRule(int) const override { return nullptr; }
    bool isMultiMap() const override { return m_multi; }
    bool hasLinkedMap() const override { return m_multi; }
    void notifyRemote(const PRM_CHANGE&) override {}

    TMIDIProxyInOut* port = nullptr;

private:
    const CMidiFormat* m_formats;
    bool m_multi;
};

struct LoadedMap {
    // Declared ahead of the members that are given a pointer to it, so it is destroyed after them.
    CMidiFormat formats;
    std::unique_ptr<SilentMap> owner;
    CEditorBlk blocks;
    CBlkAdrs lists;
    CTmbMem voices;
    int loaded = 0;

    explicit LoadedMap(const QString& file)
    {
        const QString path = dataFile(file);
        // On this early return owner stays null and loaded stays 0, so callers check loaded before
        // they use the rest.
        if (formats.load(path) != 1)
            return;
        owner = std::make_unique<SilentMap>(&formats, file == kMultiMap);
        blocks.setOwners(owner.get(), &formats);
        lists.setMidiFormat(&formats);
        voices.setOwner(&blocks, &formats, nullptr);
        loaded = blocks.load(path) == 1 && lists.load(path) == 1 && voices.load(path) == 1;
    }

    bool has(uchar hi, uchar mid, uchar lo) const
    {
        const uchar a[3] = {hi, mid, lo};
        return blocks.isParamAddress(0, a) == 1;
    }

    PRM_INFO info(uchar hi, uchar mid, uchar lo) const
    {
        const uchar a[3] = {hi, mid, lo};
        PRM_INFO out;
        blocks.getParamInfo(0, a, &out);
        return out;
    }
};
