/*
 * Answers what the bulk engine asks of a parameter map by passing each question to the map's block
 * model, voice memory, remote or format table. Most calls only forward, while the lookups and
 * stores also check lengths and turn a refusal into false, null or a Store value. The two store
 * methods look the target up first, so that data too short for it is told apart from an address
 * that does not exist. The map's voice memory, remote and bank block addresses may be null, and
 * each has a neutral answer for that case.
 */
#include "BulkEngineReader.h"

#include "model/CPrmCtrl.h"
#include "model/IRemoteControl.h"
#include "model/IVoiceMemory.h"

BulkEngineReader::BulkEngineReader(CPrmCtrl* map) : m_map(map)
{
    // The engine gets this object for its questions as well as the map itself.
    m_bulk.setOwner(this, map);
}

int BulkEngineReader::addressLength(int midi) const
{
    return m_map->midiFormat()->getAddressLength(midi);
}

bool BulkEngineReader::findParam(int midi, const uint8_t* address, BulkParam* out)
{
    PRM_LOCATION at;
    // The range index comes from the parameter's own record, so it is checked against the block's
    // table before it is used below.
    if (!out || !m_map->blocks()->locateParam(midi, address, &at) || !at.prm
        || at.prm->adrsInfoIndex >= at.blk.adrsInfoSize)
        return false;
    const BLKADRINFO& range = at.blk.adrsInfo[at.prm->adrsInfoIndex];
    *out = {at.blk.midi, at.blk.midiformat, at.blk.size, at.prm->offset, at.prm->byteSize,
            range.stride, at.element, at.blk.currentImage, at.blk.thirdImage, at.blk.MemSize};
    return true;
}

IBulkMap::Store BulkEngineReader::setBlockData(int midi, const uint8_t* address, const uint8_t* data, int len)
{
    BLK block;
    uchar normalised[256];
    // The length is checked before findBlock receives the fixed buffer. Only the block is used
    // afterwards, and the map gets the address as it came.
    if (addressLength(midi) > static_cast<int>(sizeof normalised)
        || !m_map->blocks()->findBlock(midi, address, normalised, &block))
        return Store::NoSuchParameter;
    // Longer data passes: with a MemSize of 40, 39 bytes are TooShort, while 41 go on to the map
    // with their full length.
    if (len < block.MemSize)
        return Store::TooShort;
    return m_map->setBlockData(midi, address, data, len) ? Store::Stored : Store::NoSuchParameter;
}

void BulkEngineReader::loadVoiceToEditBuffer(int bank, int voice, bool allImages)
{
    m_map->loadVoiceToEditBuffer(bank, voice, allImages ? 1 : 0);
}

void BulkEngineReader::refreshCopyParams()
{
    m_map->refreshCopyParams();
}

void BulkEngineReader::refreshInitLinks()
{
    m_map->refreshInitLinks();
}

void BulkEngineReader::clearMuteSolo()
{
    m_map->clearMuteSolo();
}

void BulkEngineReader::updateRemote(int flags)
{
    if (m_map->remote())
        m_map->remote()->update(flags);
}

void BulkEngineReader::savePresets()
{
    m_map->savePresets();
}

bool BulkEngineReader::isPartMuted(int part) const
{
    return m_map->isPartMuted(part);
}

bool BulkEngineReader::isPartSoloed(int part) const
{
    return m_map->isPartSoloed(part);
}

void BulkEngineReader::setPartMute(int part, bool on, bool send)
{
    m_map->setPartMute(part, on, send);
}

void BulkEngineReader::setPartSolo(int part, bool on, bool send)
{
    m_map->setPartSolo(part, on, send);
}

int BulkEngineReader::bankCount() const
{
    return m_map->getVoiceBankCount();
}

int BulkEngineReader::voiceCount(int bank) const
{
    return m_map->voiceMemory() ? m_map->voiceMemory()->bankVoiceCount(bank) : 0;
}

int BulkEngineReader::bankTemplate(int bank) const
{
    // -1 is also what the voice memory answers past its last bank, so callers need just one test.
    return m_map->voiceMemory() ? m_map->voiceMemory()->bankTemplate(bank) : -1;
}

int BulkEngineReader::templateAddressCount(int templ) const
{
    return m_map->bankBlockAddresses() ? m_map->bankBlockAddresses()->getAdrsCount(templ) : 0;
}

const uint8_t* BulkEngineReader::findVoiceParam(int bank, int voice, const uint8_t* address, bool duplicates,
                                                int adrsLen, int* size)
{
    IVoiceMemory* voices = m_map->voiceMemory();
    uchar* at = nullptr;
    uchar paramSize = 0;
    short elementSize = 0;
    // On failure *size is left as it was. On success it gets the size of one element, not of the
    // whole parameter.
    if (!voices || !size
        || !voices->findVoiceParam(static_cast<short>(bank), static_cast<short>(voice), address, &at,
                                   &paramSize, &elementSize, duplicates ? 1 : 0, adrsLen))
        return nullptr;
    *size = elementSize;
    return at;
}

IBulkMap::Store BulkEngineReader::storeVoiceParam(int bank, int voice, const uint8_t* address,
                                                  const uint8_t* data, int len, bool* changed)
{
    int size = 0;
    // Voice addresses are looked up with the address length of message set 0, and without
    // duplicates.
    if (!findVoiceParam(bank, voice, address, false, addressLength(0), &size))
        return Store::NoSuchParameter;
    if (len < size)
        return Store::TooShort;
    int differed = 0;
    if (!m_map->voiceMemory()->storeVoiceParam(static_cast<short>(bank), static_cast<short>(voice), address,
                                               data, len, &differed))
        return Store::NoSuchParameter;
    // The flag is written only after a successful store, so a caller must not read it after
    // another result.
    if (changed)
        *changed = differed != 0;
    return Store::Stored;
}
