#pragma once

#include "files/RecordPlans.h"

#include <QByteArray>
#include <QString>

#include <vector>

class CBlkAdrs;
class CPrmCtrl;

// A list chunk (voice names) and a data chunk (voice data) of one group of banks.
struct ZBKF_CHUNK {
    QByteArray listId;
    QByteArray dataId;
};

// Voice bank i of the map: its chunks (also the block-address list that lays one voice out) and
// the slot of its first voice in them.
struct ZBKF_DATA {
    int chunkList = 0;
    int entryBase = 0;
};

// The chunk container "ZBKF" of a voice library. It is template based: the template file beside
// the definitions is a complete container (its size is the container's size, its header and chunk
// catalogue are those every container carries, its slots give where each voice's data lies), so
// writing copies the template and fills in names and voice data, reading checks header and
// catalogue against the template and takes the voices out of the chunks. The definition and the
// template are read once, at construction: a server keeps one reader per map layout (with its
// library sections), so the files it opens read neither again.
//
// All numbers are big-endian. The catalogue holds 8-byte records from byte FileHeaderSize + 1:
// a 4-character chunk id and the chunk's offset (0xFFFFFFFF: absent). A chunk is a 32-byte header
// and 32-byte slots. The data offsets in a file's slots are outside input: every slot and every
// voice's data is checked to lie inside the container.
class CLibFileZBKF {
public:
    static constexpr int kSlotSize = 32;

    explicit CLibFileZBKF(CPrmCtrl* map);
    CLibFileZBKF(const CLibFileZBKF&) = delete;
    CLibFileZBKF& operator=(const CLibFileZBKF&) = delete;
    ~CLibFileZBKF();

    // The definition was read whole and the template loaded.
    bool usable() const { return !m_compare.isEmpty(); }
    int size() const { return int(m_template.size()); }

    // The template with the voice memory's names and voices filled in.
    QByteArray build() const;
    // The image's header and catalogue equal the template's.
    bool accepts(const uchar* image, qsizetype size) const;
    void importAll(const uchar* image) const;
    bool importVoice(const uchar* image, CPrmCtrl* map, short fileBank, short fileVoice, short bank,
                     short voice) const;

    int voiceCount(short bank) const;
    QString voiceName(const uchar* image, short bank, short voice) const;
    uchar* voiceData(uchar* image, short bank, short voice, int* list) const;

    // The companion file of the definition, when it names one, beside the saved container under
    // the container's base name (up to its first dot) and the companion's last three letters.
    void writeDuplicate(const QString& savedFile) const;

    // Position of slot 0 of the chunk, or -1 when the catalogue lacks it or marks it absent.
    int findChunk(const uchar* image, const QByteArray& id) const;

private:
    bool readDefinitions(const QString& path);
    bool validEntry(short bank) const;
    // Position of slot k of the chunk at `chunk`, or -1 when the slot leaves the container.
    qint64 slot(int chunk, qint64 k) const;
    // Position of the voice's data named by its slot in the data chunk at `chunk` (not yet checked
    // against the container's size), or -1 when the chunk or the slot is missing.
    qint64 dataPosition(const uchar* image, int chunk, const ZBKF_DATA& entry, int voice) const;
    int dataChunk(const uchar* image, const ZBKF_DATA& entry) const;
    // Where each block of an entry's voice data goes in a stored voice of a bank: a block's size in
    // the data and its place in the voice (-1 when the memory lacks it), and the size of all the
    // blocks. Every voice of a bank has the same layout, so the places found for its first voice
    // serve them all; whole is false when the layout stops at an address the block model lacks.
    struct BlockStep {
        qint64 size;
        qint64 voice;
        short elementSize;
    };
    struct VoicePlan {
        std::vector<BlockStep> steps;
        qint64 size = 0;
        bool whole = false;
    };
    // The plan of entry i's data in voices of the map's bank, kept while the map's layout stays.
    std::shared_ptr<const VoicePlan> voicePlan(CPrmCtrl* map, int i, int bank) const;
    VoicePlan makeVoicePlan(CPrmCtrl* map, const ZBKF_DATA& entry, int bank) const;
    // Copies the voice's data block by block as far as the blocks lie inside the container; false
    // when one does not or the plan stops early.
    bool copyVoice(const uchar* image, CPrmCtrl* map, const VoicePlan& plan, const ZBKF_DATA& entry, int fileVoice,
                   int bank, int voice) const;
    void writeEntryList(uchar* image) const;
    void writeNames(uchar* image) const;
    void exportBank(uchar* image, int bank) const;

    CPrmCtrl* m_map;
    const CBlkAdrs* m_lists;
    QString m_dataFile;
    QString m_duplicateFile;
    QString m_folder;
    int m_headerSize = 0;
    int m_catalogueSize = 0;
    QByteArray m_entryListId;
    int m_typePosition = 0;
    std::vector<ZBKF_CHUNK> m_chunks;
    std::vector<ZBKF_DATA> m_data;
    QByteArray m_template;
    QByteArray m_compare; // the template's header and catalogue
    mutable KeptPlans<VoicePlan> m_plans;
};
