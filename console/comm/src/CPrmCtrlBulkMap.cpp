/*
 * Adapts a CPrmCtrl to the interface the bulk engine works through, turning a missing block model,
 * voice memory or address list into null, 0, -1 or false for the engine to test. Lookups by
 * address go either to the block model, whose images are the edit state, or to the voice memory,
 * which holds the stored voices. The two store calls follow one pattern: find the element, refuse
 * short data, then copy in place. Pointers handed out lead into the map's own memory, so they hold
 * only while its layout and voices stay put.
 */
#include "CPrmCtrlBulkMap.h"

#include "comm/CBulk.h"
#include "model/CBlkAdrs.h"
#include "model/CEditorBlk.h"
#include "model/CPrmCtrl.h"
#include "model/IRemoteControl.h"
#include "model/IVoiceMemory.h"

#include <cstring>

// The engine owns the adapter, but the adapter keeps a plain pointer to the map, so the map must
// outlive the engine.
std::unique_ptr<IBulkEngine> CBulk::createFor(CPrmCtrl* map)
{
    auto engine = std::make_unique<CBulk>();
    engine->ownedMap = std::make_unique<CPrmCtrlBulkMap>(map);
    engine->setOwner(engine->ownedMap.get(), map);
    return engine;
}

MapLayoutStamp CPrmCtrlBulkMap::layoutStamp() const
{
    return map->layoutStamp();
}

// Fills out only on success. The byte position of an element is not computed here: callers form it
// as offset + elementIndex * stride and check it against imageSize.
bool CPrmCtrlBulkMap::findParam(int midi, const uint8_t* address, BulkParam* out)
{
    CEditorBlk* blocks = map->blocks();
    PRM_LOCATION at;
    if (!blocks || !blocks->locateParam(midi, address, &at))
        return false;
    const BLK& blk = *at.blk;
    out->blockMidi = blk.midi;
    out->dumpMidi = blk.midiformat;
    out->blockSize = blk.size;
    out->offset = at.prm->offset;
    out->byteSize = at.prm->byteSize;
    // The stride belongs to the address entry the parameter refers to, not to the block as a
    // whole.
    out->stride = blk.adrsInfo[at.prm->adrsInfoIndex].stride;
    out->elementIndex = at.element;
    out->currentImage = blk.currentImage;
    out->thirdImage = blk.thirdImage;
    out->imageSize = blk.MemSize;
    return true;
}

// A dump fills one element of its block: the block's size bytes from the element's first byte.
IBulkMap::Store CPrmCtrlBulkMap::setBlockData(int midi, const uint8_t* address, const uint8_t* data, int len)
{
    BulkParam p;
    if (!findParam(midi, address, &p) || !p.currentImage)
        return Store::NoSuchParameter;
    // With offset 0, stride 32, element 3 and block size 32, the copy covers bytes 96 to 127, so
    // the image must hold at least 128.
    const int start = p.offset + p.elementIndex * p.stride;
    if (start < 0 || start + p.blockSize > p.imageSize)
        return Store::NoSuchParameter;
    // Short data is refused before a byte is written, so an element is not left half updated;
    // surplus bytes are ignored.
    if (len < p.blockSize)
        return Store::TooShort;
    std::memcpy(const_cast<uint8_t*>(p.currentImage) + start, data, static_cast<size_t>(p.blockSize));
    return Store::Stored;
}

void CPrmCtrlBulkMap::loadVoiceToEditBuffer(int bank, int voice, bool allImages)
{
    map->loadVoiceToEditBuffer(bank, voice, allImages ? 1 : 0);
}

void CPrmCtrlBulkMap::refreshCopyParams()
{
    map->refreshCopyParams();
}

void CPrmCtrlBulkMap::refreshInitLinks()
{
    map->refreshInitLinks();
}

void CPrmCtrlBulkMap::clearMuteSolo()
{
    map->clearMuteSolo();
}

void CPrmCtrlBulkMap::updateRemote(int flags)
{
    if (IRemoteControl* remote = map->remote())
        remote->update(flags);
}

void CPrmCtrlBulkMap::savePresets()
{
    map->savePresets();
}

// The level depends on whether the part is silenced now. On false the outputs stay untouched and
// the engine skips the part, both when counting and when queueing.
bool CPrmCtrlBulkMap::partLevel(int part, int* midi, QByteArray* address, QByteArray* bytes)
{
    CEditorBlk* blocks = map->blocks();
    std::vector<uchar> levelAddress;
    std::vector<uchar> levelBytes;
    if (!blocks || !blocks->soloMuteLevel(part, map->partSilenced(part), &levelAddress, &levelBytes))
        return false;
    *midi = blocks->soloMuteMidi();
    *address = QByteArray(reinterpret_cast<const char*>(levelAddress.data()), qsizetype(levelAddress.size()));
    *bytes = QByteArray(reinterpret_cast<const char*>(levelBytes.data()), qsizetype(levelBytes.size()));
    return true;
}

int CPrmCtrlBulkMap::bankCount() const
{
    return map->getVoiceBankCount();
}

int CPrmCtrlBulkMap::voiceCount(int bank) const
{
    const IVoiceMemory* voices = map->voiceMemory();
    return voices ? voices->bankVoiceCount(bank) : 0;
}

// Without voice memory the -1 fails the engine's range check on the template, which ends the send
// job.
int CPrmCtrlBulkMap::bankTemplate(int bank) const
{
    const IVoiceMemory* voices = map->voiceMemory();
    return voices ? voices->bankTemplate(bank) : -1;
}

int CPrmCtrlBulkMap::templateAddressCount(int templ) const
{
    const CBlkAdrs* lists = map->bankBlockAddresses();
    return lists ? lists->getAdrsCount(templ) : 0;
}

const uint8_t* CPrmCtrlBulkMap::findVoiceParam(int bank, int voice, const uint8_t* address, bool duplicates,
                                               int adrsLen, int* size)
{
    return voiceElement(bank, voice, address, duplicates, adrsLen, size);
}

uint8_t* CPrmCtrlBulkMap::voiceElement(int bank, int voice, const uint8_t* address, bool duplicates, int adrsLen,
                                       int* size)
{
    IVoiceMemory* voices = map->voiceMemory();
    unsigned char* ptr = nullptr;
    unsigned char paramSize = 0;
    short elementSize = 0;
    // The voice memory takes short indices: unchecked, bank 0x10000 would wrap to 0 and reach a
    // different bank.
    if (!voices || bank < 0 || voice < 0 || bank > 0x7FFF || voice > 0x7FFF
        || !voices->findVoiceParam(static_cast<short>(bank), static_cast<short>(voice), address, &ptr, &paramSize,
                                   &elementSize, duplicates ? 1 : 0, adrsLen)
        || !ptr)
        return nullptr;
    // The element runs to the end of its block's place, but never past the voice.
    int voiceSize = 0;
    // The voice's bounds are needed to clip the size: an element of 40 bytes that starts 20 bytes
    // before the voice's end is reported as 20.
    const unsigned char* voiceData = voices->getVoiceData(static_cast<short>(bank), static_cast<short>(voice), &voiceSize);
    if (!voiceData || ptr < voiceData || ptr >= voiceData + voiceSize)
        return nullptr;
    *size = static_cast<int>(qMin<qsizetype>(elementSize, voiceData + voiceSize - ptr));
    return ptr;
}

// The voice memory places an element by the bank's layout alone: the same offset in every voice.
const uint8_t* CPrmCtrlBulkMap::voiceBytes(int bank, int voice, int* size)
{
    IVoiceMemory* voices = map->voiceMemory();
    if (!voices || bank < 0 || voice < 0 || bank > 0x7FFF || voice > 0x7FFF)
        return nullptr;
    return voices->getVoiceData(static_cast<short>(bank), static_cast<short>(voice), size);
}

// The element is looked up once and written in place: the voice memory's own store would look
// it up again.
IBulkMap::Store CPrmCtrlBulkMap::storeVoiceParam(int bank, int voice, const uint8_t* address, const uint8_t* data,
                                                 int len, bool* changed)
{
    int size = 0;
    uint8_t* place = voiceElement(bank, voice, address, false, map->midiFormat()->getAddressLength(0), &size);
    if (!place)
        return Store::NoSuchParameter;
    // The size here is already clipped to the voice, so len is measured against what will really
    // be written.
    if (len < size)
        return Store::TooShort;
    *changed = std::memcmp(place, data, static_cast<size_t>(size)) != 0;
    // The comparison has to precede this copy, since afterwards both sides would be equal. changed
    // is set only when the result is Stored.
    std::memcpy(place, data, static_cast<size_t>(size));
    return Store::Stored;
}
