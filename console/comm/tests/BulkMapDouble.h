#pragma once
// A parameter map as the bulk engine sees it, with blocks and stored voices as plain byte arrays,
// the real message templates and builder, and port 0 wired to the simulated device.

#include "comm/CBulk.h"
#include "comm/IBulkMap.h"
#include "devicesim/DevicePort.h"
#include "devicesim/SimulatedDevice.h"
#include "model/CMidiFormat.h"
#include "model/DeviceIdentity.h"
#include "model/IOwnerMap.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <cstring>
#include <initializer_list>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(static_cast<char>(v));
    return b;
}

struct MapBlock {
    QByteArray address;
    QByteArray data;
};

class BulkMapDouble : public IBulkMap, public IOwnerMap {
public:
    explicit BulkMapDouble(const QString& definitionFile) { formats.load(definitionFile); }

    // IOwnerMap
    const CMidiFormat* midiFormat() const override { return &formats; }
    DeviceSettings deviceSettings() const override { return settings; }
    TMIDIProxyInOut* getOutPort(int index) const override { return index == 0 ? port : nullptr; }
    const ASSIGN_RULE_DATA* getAssignRule(int) const override { return nullptr; }
    bool isMultiMap() const override { return true; }
    bool hasLinkedMap() const override { return false; }
    void notifyRemote(const PRM_CHANGE&) override {}

    // IBulkMap
    MapLayoutStamp layoutStamp() const override { return stamp; }
    bool findParam(int, const uint8_t* address, BulkParam* out) override
    {
        MapBlock* b = find(blocks, address);
        if (!b)
            return false;
        *out = {};
        out->blockSize = static_cast<int>(b->data.size());
        out->byteSize = out->blockSize;
        out->currentImage = reinterpret_cast<const uint8_t*>(b->data.constData());
        out->thirdImage = out->currentImage;
        out->imageSize = out->blockSize;
        return true;
    }
    Store setBlockData(int, const uint8_t* address, const uint8_t* data, int len) override
    {
        return store(find(blocks, address), data, len);
    }
    void loadVoiceToEditBuffer(int bank, int voice, bool) override
    {
        calls << QStringLiteral("load %1 %2").arg(bank).arg(voice);
        blocks = voices[bank][voice];
    }
    void refreshCopyParams() override { calls << "copy"; }
    void refreshInitLinks() override { calls << "links"; }
    void clearMuteSolo() override { calls << "mutesolo"; }
    void updateRemote(int flags) override { calls << QStringLiteral("remote %1").arg(flags); }
    void savePresets() override { calls << "presets"; }
    // A part's level is the last byte of its block 37 pp 00; the muted part's is zero.
    bool partLevel(int part, int* midi, QByteArray* address, QByteArray* level) override
    {
        const QByteArray block = bytes({0x37, part, 0x00});
        MapBlock* b = find(blocks, reinterpret_cast<const uint8_t*>(block.constData()));
        if (!b || b->address != block)
            return false;
        *midi = 0;
        *address = bytes({0x37, part, static_cast<int>(b->data.size()) - 1});
        *level = QByteArray(1, part == mutedPart ? '\0' : b->data.back());
        return true;
    }
    int bankCount() const override { return static_cast<int>(voices.size()); }
    int voiceCount(int bank) const override { return static_cast<int>(voices[bank].size()); }
    int bankTemplate(int bank) const override { return bank < templates.size() ? templates[bank] : -1; }
    int templateAddressCount(int templ) const override { return templ < addressCounts.size() ? addressCounts[templ] : 0; }
    void mapDuplicateAddress(int, uint8_t* address, int, bool reverse) const override
    {
        // 38 xx xx is the second copy of 36 xx xx.
        if (reverse && address[0] == 0x38)
            address[0] = 0x36;
    }
    const uint8_t* findVoiceParam(int bank, int voice, const uint8_t* address, bool, int, int* size) override
    {
        MapBlock* b = find(voices[bank][voice], address);
        if (!b)
            return nullptr;
        *size = static_cast<int>(b->data.size());
        return reinterpret_cast<const uint8_t*>(b->data.constData());
    }
    Store storeVoiceParam(int bank, int voice, const uint8_t* address, const uint8_t* data, int len, bool* changed) override
    {
        *changed = true;
        return store(find(voices[bank][voice], address), data, len);
    }

    CMidiFormat formats;
    DeviceSettings settings;
    TMIDIProxyInOut* port = nullptr;
    QList<MapBlock> blocks;                // the edit buffer
    QList<QList<QList<MapBlock>>> voices;  // banks of stored voices
    QList<int> templates;
    QList<int> addressCounts;
    QStringList calls;
    int mutedPart = -1;
    MapLayoutStamp stamp; // zero: the engine keeps nothing of the layout

private:
    static MapBlock* find(QList<MapBlock>& list, const uint8_t* address)
    {
        for (MapBlock& b : list)
            if (std::memcmp(b.address.constData(), address, static_cast<size_t>(b.address.size())) == 0)
                return &b;
        return nullptr;
    }
    static Store store(MapBlock* b, const uint8_t* data, int len)
    {
        if (!b)
            return Store::NoSuchParameter;
        if (len < b->data.size())
            return Store::TooShort;
        b->data = QByteArray(reinterpret_cast<const char*>(data), b->data.size());
        return Store::Stored;
    }
};

// An engine bound to a map double whose templates come from `templates`.
struct BoundBulk {
    explicit BoundBulk(const QString& templates)
        : map(templates)
    {
        bulk.setOwner(&map, &map);
    }
    BulkMapDouble map;
    CBulk bulk;
};

// The 23 blocks of the small multi of multi.tpm: seven common blocks of 8 bytes, sixteen parts
// of 12, each filled from `seed`.
inline QList<MapBlock> multiBlocks(int seed)
{
    QList<MapBlock> out;
    for (int k = 0; k < 7; ++k) {
        QByteArray data(8, '\0');
        for (int i = 0; i < 8; ++i)
            data[i] = static_cast<char>((seed + k * 8 + i) & 0x7F);
        out.append({bytes({0x36, k, 0x00}), data});
    }
    for (int p = 0; p < 16; ++p) {
        QByteArray data(12, '\0');
        for (int i = 0; i < 12; ++i)
            data[i] = static_cast<char>((seed + 3 * p + i * 5) & 0x7F);
        out.append({bytes({0x37, p, 0x00}), data});
    }
    return out;
}

// The device of multi.tpm: the same templates, its multi framed by 0E 7F 00 and 0F 7F 00, and
// unframed blocks 40 mm ll for the range request.
inline devicesim::DeviceProfile multiDevice(const QList<MapBlock>& multi)
{
    devicesim::DeviceProfile p;
    p.makerId = kMakerId;
    p.family[0] = kFamilyCode[0];
    p.family[1] = kFamilyCode[1];
    p.member[0] = kMemberCode[0];
    p.member[1] = kMemberCode[1];
    p.parameterChange = {bytes({0xF0, 0x7D, 0x10, 0x4C, 0x00}), 2, -1, 5, 3, -1};
    p.bulkRequest = {bytes({0xF0, 0x7D, 0x10, 0x4C, 0x01}), 2, -1, 5, 3, -1};
    p.bulkDump = {bytes({0xF0, 0x7D, 0x10, 0x4C, 0x02, 0x00, 0x00}), 2, 5, 7, 3, 5};
    devicesim::Frame frame{bytes({0x0E, 0x7F, 0x00}), bytes({0x0E, 0x7F, 0x00}), bytes({0x0F, 0x7F, 0x00}), {}};
    for (const MapBlock& b : multi)
        frame.blocks.append({b.address, b.data});
    p.frames.append(frame);
    for (int mid = 0; mid < 2; ++mid)
        for (int low = 0; low < 4; ++low) {
            const QByteArray a = bytes({0x40, mid, low});
            p.frames.append({a, {}, {}, {{a, bytes({0x60 + mid, low})}}});
        }
    // The edit buffers: header 0E kk 00, one block 30 kk 00 of four bytes, footer 0F kk 00.
    for (int kind : {0x0F, 0x1F, 0x2F}) {
        const QByteArray header = bytes({0x0E, kind, 0x00});
        p.frames.append({header, header, bytes({0x0F, kind, 0x00}), {{bytes({0x30, kind, 0x00}), bytes({kind, 1, 2, 3})}}});
    }
    return p;
}

// The engine on a map double of multi.tpm, with port 0 on a simulated device whose replies the
// engine receives when the test pumps.
struct BulkRig {
    explicit BulkRig(int deviceSeed = 11, int mapSeed = 50)
        : map(QStringLiteral(VELA_COMM_FIXTURES "/multi.tpm"))
        , device(multiDevice(multiBlocks(deviceSeed)))
        , port(device)
    {
        map.port = &port;
        map.blocks = multiBlocks(mapSeed);
        for (int kind : {0x0F, 0x1F, 0x2F})
            map.blocks.append({bytes({0x30, kind, 0x00}), QByteArray(4, '\0')});
        // Bank 0 holds the multi; banks 1 to 3 are the edit buffers, whose voices hold nothing
        // of their own, so their data land in the blocks.
        map.voices = {{multiBlocks(mapSeed)}, {{}}, {{}}, {{}}};
        map.templates = {0, 1, 2, 3};
        map.addressCounts = {23, 1, 1, 1};
        bulk.setOwner(&map, &map);
        bulk.setClock([this] { return now; });
        device.setSink([this](const QByteArray& m) {
            bulk.receive(reinterpret_cast<const uint8_t*>(m.constData()), static_cast<int>(m.size()));
        });
    }

    bool load() { return bulk.load(QStringLiteral(VELA_COMM_FIXTURES "/multi.tpm")) == 1; }

    BulkMapDouble map;
    devicesim::SimulatedDevice device;
    devicesim::DevicePort port;
    CBulk bulk;
    qint64 now = 0;
};
