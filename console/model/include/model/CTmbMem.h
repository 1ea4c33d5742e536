#pragma once

#include "model/CStrArray.h"
#include "model/IVoiceMemory.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class CEditorBlk;
class CIniFileJob;
class QIODevice;
class CMidiFormat;
class CPrmCtrl;

// One block of a voice layout: a block of the map's block model and where its bytes lie inside
// a stored voice.
struct TMBMEM_ADRS {
    QByteArray adrs;
    int offset = 0;     // position of the block's bytes inside a stored voice
    int size = 0;       // the block's MemSize when the layout was read
    quint16 midi = 0;
    int block = -1;     // the block model's block of adrs, found when the layout was read; -1
                        // when adrs names no parameter of it
};

// A pair of blocks that hold the same data under two addresses.
struct TMBMEM_DUPLICATE_ADRS {
    QByteArray adrsA;
    QByteArray adrsB;
    int offset = 0;     // running total of the sizes of the A blocks of the earlier rows; kept
    quint16 midi = 0;
};

// The memory-size entry of a bank; inactive when maxSize is 0 or there is no address.
struct TMBMEM_MEM_INFO {
    int maxSize = 0;
    QByteArray adrs;
    quint16 midi = 0;

    bool active() const { return maxSize != 0 && !adrs.isEmpty(); }
};

// The initial voice of an editable bank: a copy of its voice 0 at load time.
struct TMBMEM_INIT_INFO {
    int bank = 0;
    QByteArray data;
};

// One row of a voice template; kept for the life of the voice memory, no operation reads it.
struct PARAM_BLKADRINFO {
    qint16 value = 0;
    QByteArray adrs[4];
    int last = 0;
};

struct PARAM_INFO {
    std::vector<PARAM_BLKADRINFO> rows;
};

// One voice bank of "voice_memory_category".
struct TMBMEM_INFO {
    int edit = 0;             // not 0: the bank gets an initial voice
    int current = 0;          // not 0: the bank stands for the edit buffer and stores no voices
    QByteArray name;
    uchar cateMidi = 0;
    QByteArray cateAdrs;
    uchar cateLen = 0;
    quint16 cateValue = 0;
    uchar nameMidi = 0;
    QByteArray nameAdrs;
    uchar nameLen = 0;
    quint16 nameValue = 0;
    int nameDuplicate = 1;    // 0: names must be unique within the bank
    quint16 voiceDefNo = 0;
    qint16 voiceNameDefLen = -1; // longest name of an initialised voice; -1 = no limit
    int presetVoice = 0;      // not 0: the voices go into the preset-voice file
    qint16 bulkOutList = -1;
    uchar voiceNum = 0;
    uchar tmpl = 0;           // voice template number
    int voiceSize = 0;        // sum of the MemSize of the layout's blocks
    std::vector<TMBMEM_ADRS> blocks;
};

// The description of a bank that the map and the memory-API server read.
struct TMBMEM_BANK {
    QString name;
    uchar tmpl = 0;
    uchar voiceNum = 0;
    int edit = 0;
    uchar nameLen = 0;
};

// The voice memory of a map: its voice banks with their stored voices laid out block by block,
// the initial voices, the duplicated blocks and the voice templates. Stored voices are outside
// data (MIDI dumps, library files, the presets file): every position is checked against the
// voice size.
class CTmbMem final : public IVoiceMemory {
public:
    CTmbMem() = default;
    CTmbMem(const CTmbMem&) = delete;
    CTmbMem& operator=(const CTmbMem&) = delete;
    ~CTmbMem() override;

    void setOwner(CEditorBlk* blocks, const CMidiFormat* formats, CPrmCtrl* owner) override;
    // 1 on success; 0 for a missing file, section, key or row, a field that does not hold its
    // bytes, or a layout block that is in no block of the block model.
    int load(const QString& path) override;
    void clear();

    int bankCount() const override { return static_cast<int>(m_banks.size()); }
    // The bank record, or null for an index out of range.
    const TMBMEM_INFO* bankInfo(int bank) const;
    bool getBank(TMBMEM_BANK* out, int bank) const override;
    // Of one bank; -1, 0, 0, false and an empty name for a bank out of range.
    int bankTemplate(int bank) const override;
    int bankVoiceCount(int bank) const override;
    int bankVoiceSize(int bank) const override;
    bool bankEditable(int bank) const override;
    QString bankName(int bank) const override;

    // The voice's buffer with *size = the bank's voiceSize; null (size still set) for a voice out
    // of range, null (size untouched) for a bank out of range.
    uchar* getVoiceData(short bank, short voice, int* size) override;
    // Gives every voice of the bank a buffer of the voice's size beside the stored one, kept across
    // loads, that a load fills before it takes the voice over; answers the bank's voices, -1 for
    // a bank out of range.
    int stageBank(short bank);
    // The staged buffer of a voice of a bank that stageBank gave buffers; null out of range.
    uchar* stagedVoice(short bank, short voice)
    {
        if (bank < 0 || size_t(bank) >= m_staged.size() || voice < 0 || size_t(voice) >= m_staged[size_t(bank)].size())
            return nullptr;
        return m_staged[size_t(bank)][size_t(voice)].data();
    }
    // Swaps the first `count` voices of a staged bank (fewer when the bank holds fewer) with their
    // filled staged buffers: a load takes its voices over without a copy. A pointer that
    // getVoiceData handed out before then points into a staged buffer, which the next load fills.
    void takeStagedVoices(short bank, int count);
    // Reorders the voice buffers of a bank; false when an index is out of range.
    bool moveVoices(int bank, int from, int to, int count) override;
    const uchar* getInitVoice(short bank) const override;

    // Where an address lies inside a stored voice: *ptr, *elementSize (the block's element
    // size) and *paramSize. 0 when the address is in no block of the layout or its value would
    // lie outside its block's place in the voice.
    int lookupVoiceParam(short bank, short voice, const uchar* address, uchar** ptr,
                         short* elementSize, uchar* paramSize);
    // lookupVoiceParam, then with useDuplicates the B address of the first pair whose A equals
    // the address over adrsLen bytes.
    int findVoiceParam(short bank, short voice, const uchar* address, uchar** ptr,
                       uchar* paramSize, short* elementSize, int useDuplicates,
                       int adrsLen) override;
    // Copies elementSize bytes of data (fewer at the end of the voice) to the looked-up
    // position; 0 when the lookup fails or dataLen is below that count. storeVoiceParam also
    // tells whether the bytes differed.
    int setVoiceParam(short bank, short voice, const uchar* address, const uchar* data,
                      int dataLen);
    int storeVoiceParam(short bank, short voice, const uchar* address, const uchar* data,
                        int dataLen, int* changed) override;
    void mapDuplicateAddress(int midi, uchar* address, int len, int reverse) const;
    int isMemoryAddress(short bank, const uchar* address, int len) const override;

    const std::vector<TMBMEM_DUPLICATE_ADRS>& duplicates() const { return m_duplicates; }
    const CStrArray& templateNames() const { return m_templateNames; }
    // Template k, or null when its section is missing or k is out of range.
    const PARAM_INFO* voiceTemplate(int k) const;

    // Whole voices. data holds dataLen bytes; 0 when it holds less than the voice size.
    int setVoiceData(short checkBank, const uchar* data, int dataLen, short bank, short voice) override;
    // The bank's initial voice, its name cut to voiceNameDefLen and made unique; false for a
    // voice out of range or a bank without an initial voice (the voice stays as it was).
    bool initVoice(short bank, short voice) override;

    // Names are nameLen 8-bit characters at the bank's name address, padded with blanks; a
    // shorter name is followed by the block model's voice-name terminator.
    QString voiceName(short bank, short voice) override;
    void setVoiceName(short bank, short voice, const QString& name) override;
    // The same name in the edit buffer laid out as a voice of the bank.
    QString editBufferVoiceName(short bank) override;
    void setEditBufferVoiceName(short bank, const QString& name) override;
    // 1 when another voice of a bank with unique names has the name, ignoring case; exceptVoice
    // -1 compares with every voice.
    int nameExists(short bank, const QString& name, int exceptVoice);
    // name cut to maxLen - 3 characters and followed by the first free number 1 to 999 in three
    // characters; 0 (name unchanged) when none is free or maxLen leaves no room for the number.
    int makeUniqueName(short bank, QString* name, int maxLen);

    // Edit buffer: the blocks' edit images (currentImage) laid out as a voice of a bank.
    int storeEditBufferToVoice(short bank, short voice) override;
    int loadVoiceToEditBuffer(short bank, short voice, int allImages) override;
    int getEditBufferData(short bank, QByteArray* out) override;
    int setEditBufferData(short bank, const QByteArray* in) override;
    // The edit buffer of the owner's edit-buffer bank, with the plug-in board memory after it
    // when withBoard; null means the edit scratch. A restore of the wrong size changes nothing.
    void saveEditBuffer(QByteArray* out, bool withBoard);
    void restoreEditBuffer(const QByteArray* in, bool withBoard);
    void copyDuplicateBlocks(int toA);

    // The preset-voice file: per preset bank the bank index, voice size and voice count, then
    // each voice with its length, big-endian. The write replaces the file only when it is
    // complete; the read checks the whole file before it replaces any voice.
    bool writePresets(const QString& path, QString* problem = nullptr) const override;
    int readPresets(const QString& path) override;
    // The same read from a device open for reading, from its current position.
    int readPresets(QIODevice* device);

private:
    bool readBank(CIniFileJob& ini, TMBMEM_INFO* bank, TMBMEM_MEM_INFO* memory);
    bool readDuplicates(CIniFileJob& ini);
    bool readTemplates(CIniFileJob& ini);
    int initStoredVoices();
    void buildInitVoices();
    bool validVoice(int bank, int voice) const;
    // Where an address lies inside a voice of the bank (what lookupVoiceParam tells), or -1.
    qint64 paramPosition(short bank, const uchar* address, short* elementSize, uchar* paramSize);
    // The name inside a buffer of the bank's voice size.
    QString nameIn(short bank, const uchar* voice);
    // Where every voice of the bank keeps its name, or -1; and the name found there.
    qint64 namePosition(short bank);
    QString nameAt(short bank, const uchar* voice, qint64 position) const;
    void writeName(short bank, uchar* voice, const QString& name);
    bool storedBank(int bank) const;
    void copyVoiceAndEditBuffer(int bank, uchar* voice, bool toVoice, int allImages);
    bool blankTerminator() const;
    int editBufferBank() const;
    int adrsLength(int midi) const;

    std::vector<TMBMEM_INFO> m_banks;
    // Per bank, voiceNum buffers of voiceSize bytes (none for a bank that stands for the edit
    // buffer). Plain vectors: handed-out pointers stay valid while the buffers are reordered.
    std::vector<std::vector<std::vector<uchar>>> m_voices;
    // The staged buffers, shaped like m_voices as far as a load filled them.
    std::vector<std::vector<std::vector<uchar>>> m_staged;
    std::vector<TMBMEM_INIT_INFO> m_initVoices;
    std::vector<TMBMEM_DUPLICATE_ADRS> m_duplicates;
    CStrArray m_templateNames;
    CEditorBlk* m_blocks = nullptr;
    const CMidiFormat* m_formats = nullptr;
    CPrmCtrl* m_owner = nullptr;
    std::vector<std::unique_ptr<PARAM_INFO>> m_templates;
    std::vector<TMBMEM_MEM_INFO> m_memory;
    QByteArray m_editScratch;
};
