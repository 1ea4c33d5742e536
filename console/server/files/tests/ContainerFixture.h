#pragma once

// A chunk-container definition and template of our own for the shipped voice map: the test data
// of the container tests and the fuzz target (the shipped voice map is flat).

#include "DataSetCopy.h"
#include "model/ByteUtils.h"

#include <QByteArray>
#include <QString>

#include <cstring>

namespace containerfixture {

inline constexpr int kHeader = 16;
inline constexpr int kCatalogue = 64; // eight records from byte 17
inline constexpr uchar kChunkFill = 0xAB;
inline constexpr uchar kSlotFill = 0xCD;

struct Chunk {
    const char* id;
    int slotCount;
    int voiceSize; // data chunks: bytes of one voice after the slots
};

// Entry list, names and data of the normal (3 × 128), drum (32) and board (2 × 64) banks, and a
// chunk listed as absent before a record of the same id.
inline const Chunk kChunks[] = {{"ELST", 545, 0}, {"NLST", 384, 0}, {"NDAT", 384, 952}, {"DLST", 32, 0},
                         {"DDAT", 32, 4138}, {"BLST", 128, 0}, {"GONE", 0, 0}, {"GONE", 1, 0}};

struct Container {
    QByteArray bytes;
    int chunk[8] = {};
};

// The template of the given chunks (the list above unless a caller lays out a smaller one).
inline Container makeTemplate(const Chunk (&chunks)[8] = kChunks)
{
    Container c;
    c.bytes = QByteArray(kHeader, 'h');
    c.bytes.replace(0, 9, "ZBKF TEST");
    c.bytes.append(QByteArray(kCatalogue + 1, '\0'));
    for (int i = 0; i < 8; ++i) {
        const Chunk& k = chunks[i];
        const int start = int(c.bytes.size());
        c.chunk[i] = start;
        uchar* record = reinterpret_cast<uchar*>(c.bytes.data()) + kHeader + 1 + 8 * i;
        std::memcpy(record, k.id, 4);
        intToBytes(4, i == 6 ? -1 : start, record + 4);
        QByteArray chunk(32, char(kChunkFill));
        for (int s = 0; s < k.slotCount; ++s) {
            QByteArray slot(32, char(kSlotFill));
            if (k.voiceSize)
                intToBytes(4, 32 + 32 * k.slotCount + s * k.voiceSize, reinterpret_cast<uchar*>(slot.data()) + 8);
            chunk.append(slot);
        }
        chunk.append(QByteArray(k.slotCount * k.voiceSize, '\0'));
        c.bytes.append(chunk);
    }
    return c;
}

// Banks 4 and 5 keep their data in the board list chunk's companion, which the template lacks:
// their names are written, their data skipped.
inline const char kDefinition[] = "fileFormat=ZBKF\n\n"
                           "[ZBKF_Format]\nDataFile=zntest.bin\nDuplicateFile=zntest.xyz\nFileHeaderSize=16\n"
                           "ChunkInformationSize=64\n\n"
                           "[ZBKF_CHUNK_INFO]\nroot=root,ELST,3\nsize=3\n0=NLST,NDAT\n1=DLST,DDAT\n2=BLST,BDAT\n\n"
                           "[ZBKF_DATA_INFO]\nsize=6\n0=0,0\n1=0,128\n2=0,256\n3=1,0\n4=2,0\n5=2,64\n\n";

// Makes the voice map of a copied data set a container with the template and a companion file.
inline bool installContainer(const QString& dataFolder, Container* out)
{
    const QString definition = voiceDefinition(dataFolder);
    if (!editDefinition(definition, "fileSize=551424\n", QByteArray("fileSize=551424\n") + kDefinition))
        return false;
    *out = makeTemplate();
    const QString folder = QFileInfo(definition).absolutePath();
    writeFile(folder + "/zntest.bin", out->bytes);
    writeFile(folder + "/zntest.xyz", "companion");
    return true;
}

} // namespace containerfixture
