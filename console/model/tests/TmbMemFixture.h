/*
 * Builds a complete voice memory from definition text and gives the tests byte-level access to it.
 * VoiceMemory loads the message sets, then the blocks, then the voices from one written file, each
 * stage relying on the one before. The image helpers work on the block model and voice() on the
 * stored voices, so a test can compare the two sides.
 */
#pragma once

#include "model/CEditorBlk.h"
#include "model/CMidiFormat.h"
#include "model/CTmbMem.h"

#include "DefinitionText.h"
#include "OwnerMapDouble.h"
#include "VoiceMapText.h"

#include <QByteArray>

// A voice memory over the block model of the voice fixtures.
struct VoiceMemory {
    // 1 when the message sets, the blocks and the voice memory of text all load.
    int load(const QByteArray& text)
    {
        const QString file = writeDefinition(text);
        // Each stage has its own result, so a test that expects 0 from the voice memory is not
        // satisfied by an earlier stage failing with -1 or -2.
        if (!map.format.load(file))
            return -1;
        blk.setOwners(&map, &map.format);
        if (!blk.load(file))
            return -2;
        mem.setOwner(&blk, &map.format, nullptr);
        return mem.load(file);
    }

    static QByteArray definition(const char* terminator = "32")
    {
        return kVoiceMessageSets + kVoiceBlocks + "[voice_name_info]\nterminator=" + terminator
               + "\n" + kVoiceBanks + kVoiceDuplicates + kVoiceTemplates;
    }

    // The edit image of the block that holds address (set 0), MemSize bytes from its parameter.
    QByteArray image(const char* hexAddress, bool third = false)
    {
        const QByteArray address = QByteArray::fromHex(hexAddress);
        BLK block;
        BLKPRM prm;
        if (!blk.findParam(0, reinterpret_cast<const uchar*>(address.constData()), &block, &prm))
            return {};
        const uchar* image = (third ? block.thirdImage : block.currentImage) + prm.offset;
        return QByteArray(reinterpret_cast<const char*>(image), block.MemSize - prm.offset);
    }

    void setImage(const char* hexAddress, const QByteArray& bytes, bool third = false)
    {
        const QByteArray address = QByteArray::fromHex(hexAddress);
        BLK block;
        BLKPRM prm;
        if (!blk.findParam(0, reinterpret_cast<const uchar*>(address.constData()), &block, &prm))
            return;
        // The BLK is a local, but its image pointers lead to the model's buffers, so the write
        // lasts. The length comes from bytes alone: callers keep it within MemSize - prm.offset.
        uchar* image = (third ? block.thirdImage : block.currentImage) + prm.offset;
        std::copy(bytes.begin(), bytes.end(), image);
    }

    QByteArray voice(short bank, short index)
    {
        int size = 0;
        const uchar* data = mem.getVoiceData(bank, index, &size);
        return data ? QByteArray(reinterpret_cast<const char*>(data), size) : QByteArray();
    }

    OwnerMapDouble map;
    CEditorBlk blk;
    CTmbMem mem;
};

// The values are the row numbers of [voice_memory_category] in kVoiceBanks and must follow its
// order.
enum Bank : short { kEditBank = 0, kUserBank = 1, kPresetA = 2, kPresetB = 3, kFreeBank = 4 };
