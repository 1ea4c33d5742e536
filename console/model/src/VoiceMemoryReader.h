/*
 * Passes the voice-memory calls of a map on to one CTmbMem, with arguments and results unchanged.
 * Only the getters for single bank properties do more: they fetch the bank's record and replace a
 * missing one with a plain default, so callers need no pointer check. Voices, the edit buffer and
 * presets all live in that same memory, so a change made through one call is what the later ones
 * work on.
 */
#pragma once

#include "model/CTmbMem.h"
#include "model/IVoiceMemory.h"

// The voice memory of a map as the map uses it: CTmbMem behind the map's voice-memory interface.
class VoiceMemoryReader : public IVoiceMemory {
public:
    void setOwner(CEditorBlk* blocks, const CMidiFormat* formats, CPrmCtrl* owner) override
    {
        m_memory.setOwner(blocks, formats, owner);
    }
    int load(const QString& path) override { return m_memory.load(path); }

    int bankCount() const override { return m_memory.bankCount(); }
    bool getBank(TMBMEM_BANK* out, int bank) const override { return m_memory.getBank(out, bank); }
    // A bank without a record gives -1, which keeps it apart from template 0.
    int bankTemplate(int bank) const override
    {
        const TMBMEM_INFO* info = m_memory.bankInfo(bank);
        return info ? info->tmpl : -1;
    }
    // A bank without a record counts 0 voices, so a loop over them does nothing and a check such
    // as program >= count refuses every program.
    int bankVoiceCount(int bank) const override
    {
        const TMBMEM_INFO* info = m_memory.bankInfo(bank);
        return info ? info->voiceNum : 0;
    }
    // Size 0 means that there is no record or that the record itself says 0; test for it before
    // dividing by the size.
    int bankVoiceSize(int bank) const override
    {
        const TMBMEM_INFO* info = m_memory.bankInfo(bank);
        return info ? info->voiceSize : 0;
    }
    bool bankEditable(int bank) const override
    {
        const TMBMEM_INFO* info = m_memory.bankInfo(bank);
        // Any nonzero edit value counts as editable, and an unknown bank as not editable.
        return info && info->edit != 0;
    }
    QString bankName(int bank) const override
    {
        const TMBMEM_INFO* info = m_memory.bankInfo(bank);
        // Latin-1 turns each byte into one character, so no byte of the name can be invalid and
        // its length stays the same.
        return info ? QString::fromLatin1(info->name) : QString();
    }

    // The voice bytes come back writable, so a caller can change a voice without any of the store
    // calls; getInitVoice gives read-only bytes.
    unsigned char* getVoiceData(short bank, short voice, int* size) override
    {
        return m_memory.getVoiceData(bank, voice, size);
    }
    bool moveVoices(int bank, int from, int to, int count) override
    {
        return m_memory.moveVoices(bank, from, to, count);
    }
    const unsigned char* getInitVoice(short bank) const override { return m_memory.getInitVoice(bank); }
    // The address is a bare pointer, so adrsLen has to state its length. The findings come back
    // through the pointer arguments.
    int findVoiceParam(short bank, short voice, const unsigned char* address, unsigned char** ptr,
                       unsigned char* paramSize, short* elementSize, int useDuplicates, int adrsLen) override
    {
        return m_memory.findVoiceParam(bank, voice, address, ptr, paramSize, elementSize, useDuplicates,
                                       adrsLen);
    }
    int isMemoryAddress(short bank, const unsigned char* address, int len) const override
    {
        return m_memory.isMemoryAddress(bank, address, len);
    }
    int storeVoiceParam(short bank, short voice, const unsigned char* address, const unsigned char* data,
                        int dataLen, int* changed) override
    {
        return m_memory.storeVoiceParam(bank, voice, address, data, dataLen, changed);
    }

    // Takes two bank numbers of the same type, checkBank before the data and the target bank after
    // it. Swapping them still compiles, so mind the order.
    int setVoiceData(short checkBank, const unsigned char* data, int dataLen, short bank, short voice) override
    {
        return m_memory.setVoiceData(checkBank, data, dataLen, bank, voice);
    }
    bool initVoice(short bank, short voice) override { return m_memory.initVoice(bank, voice); }
    QString voiceName(short bank, short voice) override { return m_memory.voiceName(bank, voice); }
    void setVoiceName(short bank, short voice, const QString& name) override
    {
        m_memory.setVoiceName(bank, voice, name);
    }

    int storeEditBufferToVoice(short bank, short voice) override
    {
        return m_memory.storeEditBufferToVoice(bank, voice);
    }
    // The opposite direction of storeEditBufferToVoice, with bank and voice in the same order.
    int loadVoiceToEditBuffer(short bank, short voice, int allImages) override
    {
        return m_memory.loadVoiceToEditBuffer(bank, voice, allImages);
    }
    int getEditBufferData(short bank, QByteArray* out) override { return m_memory.getEditBufferData(bank, out); }
    int setEditBufferData(short bank, const QByteArray* in) override
    {
        return m_memory.setEditBufferData(bank, in);
    }

    bool writePresets(const QString& path) const override { return m_memory.writePresets(path); }
    int readPresets(const QString& path) override { return m_memory.readPresets(path); }

private:
    // Held by value, so the voices go when this object goes. The const methods above see it as
    // const and can call only its const methods.
    CTmbMem m_memory;
};
