#pragma once

#include "comm/IBulkMap.h"

class CPrmCtrl;

// A parameter map as its bulk engine sees it: the map's block model, voice memory, bank block
// lists and refreshes behind the engine's interface.
class CPrmCtrlBulkMap : public IBulkMap {
public:
    explicit CPrmCtrlBulkMap(CPrmCtrl* map) : map(map) {}

    MapLayoutStamp layoutStamp() const override;
    bool findParam(int midi, const uint8_t* address, BulkParam* out) override;
    Store setBlockData(int midi, const uint8_t* address, const uint8_t* data, int len) override;
    void loadVoiceToEditBuffer(int bank, int voice, bool allImages) override;
    void refreshCopyParams() override;
    void refreshInitLinks() override;
    void clearMuteSolo() override;
    void updateRemote(int flags) override;
    void savePresets() override;
    bool partLevel(int part, int* midi, QByteArray* address, QByteArray* bytes) override;
    int bankCount() const override;
    int voiceCount(int bank) const override;
    int bankTemplate(int bank) const override;
    int templateAddressCount(int templ) const override;
    const uint8_t* findVoiceParam(int bank, int voice, const uint8_t* address, bool duplicates, int adrsLen,
                                  int* size) override;
    const uint8_t* voiceBytes(int bank, int voice, int* size) override;
    Store storeVoiceParam(int bank, int voice, const uint8_t* address, const uint8_t* data, int len,
                          bool* changed) override;

private:
    // The stored bytes of the element at `address`, writable, and how many there are.
    uint8_t* voiceElement(int bank, int voice, const uint8_t* address, bool duplicates, int adrsLen, int* size);

    CPrmCtrl* map;
};
