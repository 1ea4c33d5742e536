#pragma once

#include <QByteArray>

#include <cstdint>

// A voice library file as the import dump reads it: a voice's bytes and the block-address list
// that lays them out. The file is outside input: sizes are given so that no read leaves it.
class IBulkImportSource {
public:
    virtual ~IBulkImportSource() = default;

    // The bytes of stored voice `voice` of bank `bank` and their number; *listNo receives the
    // number of the address list that describes them. Null when the file holds no such voice.
    virtual const uint8_t* getVoiceData(int bank, int voice, int* listNo, int* size) = 0;
    // Entry `index` of address list `listNo`: the address and its message set; false when none.
    virtual bool getAdrs(int listNo, int index, QByteArray* address, int* midi) = 0;
};
