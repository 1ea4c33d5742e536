#pragma once

#include "model/LayoutStamp.h"

#include <QByteArray>

#include <cstdint>

// A parameter of the block model as a dump sees it.
struct BulkParam {
    int blockMidi = 0;       // the block's message set
    int dumpMidi = 0;        // the message set its dumps are built with (the block's midiformat)
    int blockSize = 0;       // data bytes of one dump of the block
    int offset = 0;          // the parameter's offset in the block image
    int byteSize = 0;        // the parameter's own size
    int stride = 0;          // bytes between two elements of a ranged parameter
    int elementIndex = 0;    // element of the address inside its range
    const uint8_t* currentImage = nullptr;
    const uint8_t* thirdImage = nullptr;
    int imageSize = 0;       // bytes of either image
};

// What a bulk engine needs of the parameter map that owns it, beyond what the message builder
// needs of it (IOwnerMap: templates, device settings, port 0): its block model, its voice memory and the refreshes
// that follow a received multi. The map implements it; every index given here may come from the
// device or a definition file, so implementations check it and answer "none" instead of
// trusting it.
class IBulkMap {
public:
    virtual ~IBulkMap() = default;

    // The stamp of the layout that findParam, partLevel's success and the places findVoiceParam
    // gives are made from; it changes whenever they may change (a reload, another plug-in
    // board). A map without one answers zeros, and what it answers is looked up anew every time.
    virtual MapLayoutStamp layoutStamp() const { return {}; }

    // Block model.
    virtual bool findParam(int midi, const uint8_t* address, BulkParam* out) = 0;
    enum class Store { Stored, NoSuchParameter, TooShort };
    // Writes a received dump into the blocks; nothing is written unless `len` covers the block.
    virtual Store setBlockData(int midi, const uint8_t* address, const uint8_t* data, int len) = 0;
    virtual void loadVoiceToEditBuffer(int bank, int voice, bool allImages) = 0;
    virtual void refreshCopyParams() = 0;
    virtual void refreshInitLinks() = 0;
    virtual void clearMuteSolo() = 0;
    virtual void updateRemote(int flags) = 0;
    virtual void savePresets() = 0;
    // The parameter change that gives a part the level the device should have now: zeros while
    // mute or solo silences the part, else its stored level. False for a part without one.
    virtual bool partLevel(int part, int* midi, QByteArray* address, QByteArray* bytes) = 0;

    // Voice memory.
    virtual int bankCount() const = 0;
    virtual int voiceCount(int bank) const = 0;
    virtual int bankTemplate(int bank) const = 0;        // the bank's "template" number, -1 none
    virtual int templateAddressCount(int templ) const = 0; // block addresses of a template's voice
    // Maps an address of a duplicated block to its other copy (reverse: from the second to the
    // first), in place; a map without duplicate blocks leaves it.
    virtual void mapDuplicateAddress(int, uint8_t*, int, bool) const {}
    // The stored bytes of the element at `address` of a voice, and how many there are.
    virtual const uint8_t* findVoiceParam(int bank, int voice, const uint8_t* address, bool duplicates,
                                          int adrsLen, int* size) = 0;
    // The bytes of a stored voice and their count, where findVoiceParam places each element at
    // the same offset of every voice of a bank for as long as the layout stamp holds; null where
    // it does not, or for a voice that is not there.
    virtual const uint8_t* voiceBytes(int, int, int*) { return nullptr; }
    virtual Store storeVoiceParam(int bank, int voice, const uint8_t* address, const uint8_t* data, int len,
                                  bool* changed) = 0;
};
