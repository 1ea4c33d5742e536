#pragma once

#include "model/CStrArray.h"
#include "model/ParamAddressIndex.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The records of a map's block model. Addresses are byte strings as long as the address length
// of their message set (CMidiFormat::getAddressLength).

// One address range of a block.
struct BLKADRINFO
{
    std::vector<uchar> minAdrs;  // lowest address of the range
    std::vector<uchar> maxAdrs;  // highest address
    std::vector<uchar> indexMin; // per address byte, the lowest and highest value of the element
    std::vector<uchar> indexMax; // index carried by that byte; equal values carry no index
    uchar stride = 0;            // bytes between two consecutive elements in the images
};

// One parameter of a block; it repeats over the elements of its address range.
struct BLKPRM
{
    std::vector<uchar> adrs;     // address of element 0
    uchar adrsInfoIndex = 0;     // its range in the block's adrsInfo
    int offset = 0;              // position of element 0 in the images
    uchar byteSize = 0;          // bytes of one value
    short initLink = -1;         // initial-data link number, -1 for none
    std::vector<uchar> min;      // element count × byteSize bytes
    std::vector<uchar> max;
    CStrArray names;             // name of each element
    std::vector<short> asgnStyle; // assign style of each element
    std::vector<short> dispStyle; // display style of each element
};

// One memory block. The record refers to the ranges, parameters and images that its loader
// owns, so copies of it (the find operations hand out copies) read and write the same images.
struct BLK
{
    int MemSize = 0;             // bytes in each image
    short midi = 0;              // message set of the block's addresses
    short midiformat = 0;        // message set its parameter changes are sent with
    int size = 0;                // parameter rows of the block's section
    BLKADRINFO* adrsInfo = nullptr;
    uchar adrsInfoSize = 0;
    QByteArray Name;
    uchar* initImage = nullptr;    // the parameters' defaults
    uchar* currentImage = nullptr; // current values
    uchar* thirdImage = nullptr;   // first byte of every default, the rest 0
    BLKPRM* prms = nullptr;
    int prmCount = 0;
    const ParamAddressIndex* prmIndex = nullptr; // the parameters by address, kept with them
    // Per-byte flags and flag byte: nothing in the model fills them. The address count is the
    // number of entries CEditorBlk::getEntryAddress answers for (every parameter, every element).
    uchar* byteFlags = nullptr;
    int addressCount = 0;
    uchar* flagByte = nullptr;
};

// One part-assignment message of the part_mode section.
struct PARTASSIGN_DATA
{
    short value = -1; // fifth column, -1 when absent
    short midi = 0;
    std::vector<uchar> adrs;
    uchar count = 0;
    std::vector<uchar> data;
};

// What a map tells about one parameter element.
struct PRM_INFO
{
    uchar size = 0;
    short initLink = -1;
    short asgnStyle = 0;
    short dispStyle = 0;
    QString name;
    const uchar* min = nullptr; // size bytes inside the model
    const uchar* max = nullptr;
};

// The number of elements of a range: the product over the address bytes of
// indexMax - indexMin + 1; 1 when adrsLen < 1. 0 when a byte's indexMax is below its indexMin.
int elementCount(const uchar* indexMin, const uchar* indexMax, int adrsLen);

// Whether every byte of address (adrsLen bytes) lies between the range's lowest and highest.
bool rangeHolds(const BLKADRINFO& range, const uchar* address, int adrsLen);
// Whether one of the block's ranges holds the address.
bool blockHolds(const BLK& blk, const uchar* address, int adrsLen);

// Reads count hex pairs of text into dst and repeats them at dst + stride·k for k from 1 to n - 1.
void writeRepeated(const char* text, uchar* dst, int count, int stride, int n);
