#pragma once

#include <QByteArray>
#include <QString>

class CEditorBlk;
class CMidiFormat;
class CPrmCtrl;
struct TMBMEM_BANK;

// What a parameter map needs of its voice memory (the voice banks of "voice_memory_category"
// with their stored voices). Bank and voice indexes may come from outside; an index out of range
// answers 0, null or nothing.
class IVoiceMemory {
public:
    virtual ~IVoiceMemory() = default;

    virtual void setOwner(CEditorBlk* blocks, const CMidiFormat* formats, CPrmCtrl* owner) = 0;
    virtual int load(const QString& path) = 0;

    virtual int bankCount() const = 0;
    virtual bool getBank(TMBMEM_BANK* out, int bank) const = 0;
    virtual int bankTemplate(int bank) const = 0;   // -1 past the last bank
    virtual int bankVoiceCount(int bank) const = 0; // 0 past the last bank
    virtual int bankVoiceSize(int bank) const = 0;  // 0 past the last bank
    virtual bool bankEditable(int bank) const = 0;
    virtual QString bankName(int bank) const = 0;

    virtual unsigned char* getVoiceData(short bank, short voice, int* size) = 0;
    virtual bool moveVoices(int bank, int from, int to, int count) = 0;
    virtual const unsigned char* getInitVoice(short bank) const = 0;
    virtual int findVoiceParam(short bank, short voice, const unsigned char* address,
                               unsigned char** ptr, unsigned char* paramSize, short* elementSize,
                               int useDuplicates, int adrsLen) = 0;
    virtual int isMemoryAddress(short bank, const unsigned char* address, int len) const = 0;
    // Copies the element's bytes (at least its size must be given); *changed tells whether they
    // differed. 0 when the lookup fails or dataLen is too short.
    virtual int storeVoiceParam(short bank, short voice, const unsigned char* address,
                                const unsigned char* data, int dataLen, int* changed) = 0;

    virtual int setVoiceData(short checkBank, const unsigned char* data, int dataLen, short bank,
                             short voice) = 0;
    virtual bool initVoice(short bank, short voice) = 0;
    virtual QString voiceName(short bank, short voice) = 0;
    virtual void setVoiceName(short bank, short voice, const QString& name) = 0;
    virtual QString editBufferVoiceName(short bank) = 0;
    virtual void setEditBufferVoiceName(short bank, const QString& name) = 0;

    virtual int storeEditBufferToVoice(short bank, short voice) = 0;
    virtual int loadVoiceToEditBuffer(short bank, short voice, int allImages) = 0;
    virtual int getEditBufferData(short bank, QByteArray* out) = 0;
    virtual int setEditBufferData(short bank, const QByteArray* in) = 0;

    // False when the file could not be written, with the reason in *problem when given.
    virtual bool writePresets(const QString& path, QString* problem = nullptr) const = 0;
    virtual int readPresets(const QString& path) = 0;
};
