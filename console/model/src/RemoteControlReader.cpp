/*
 * Answers what the control-surface manager asks about parameters, part switches and voices, using
 * the map and the bank table. The map takes addresses and values as bare pointers without a
 * length, so parameter calls first compare the address with the length of its set, and the calls
 * that take a value compare that with the parameter's size. Values are stored in device form and
 * are turned into editor form before they are put into words. Voice calls go from a position in
 * the bank list through getBankInfo to a bank type and index, which decide where names and counts
 * come from.
 */
#include "RemoteControlReader.h"

#include "model/CPrmCtrl.h"
#include "model/CVoiceBanks.h"
#include "model/IVoiceMemory.h"

#include <cstring>

namespace {

// Banks of this type take their voices from the linked map's voice memory; every other type is
// treated as a preset bank.
constexpr int kVoiceLibraryBank = 1;
// A preset bank counts this many programs, so its valid program numbers are 0 to 127.
constexpr int kPresetPrograms = 128;

} // namespace

void RemoteControlReader::setVoiceBanks(CVoiceBanks* banks)
{
    // The manager gets this object rather than the table. Its voice questions come back to the
    // methods below, which read m_banks at each call, so the table has to be stored first.
    m_banks = banks;
    m_manager.setVoiceBanks(this);
}

bool RemoteControlReader::remoteInUse() const
{
    return m_map->remoteInUse();
}

bool RemoteControlReader::remoteMode() const
{
    return m_map->remoteMode();
}

TMIDIProxyInOut* RemoteControlReader::outPort(int index) const
{
    return m_map->getOutPort(index);
}

int RemoteControlReader::addressLength(int midi) const
{
    return m_map->midiFormat()->getAddressLength(midi);
}

bool RemoteControlReader::holdsAddress(int midi, const QByteArray& address) const
{
    // Length 0 is refused because it means no usable address set. A longer array passes: with a
    // length of 3, four bytes are accepted and two are not.
    const int len = addressLength(midi);
    return len != 0 && address.size() >= len;
}

// Size 0 stands for a short address, an address without a parameter and a parameter of no size
// alike, so callers need only one test before they hand pointers to the map.
int RemoteControlReader::sizeOf(int midi, const QByteArray& address) const
{
    PRM_LOCATION at;
    if (!holdsAddress(midi, address) || !m_map->blocks()->locateParam(midi, raw(address), &at))
        return 0;
    return at.prm->byteSize;
}

bool RemoteControlReader::paramInfo(int midi, const QByteArray& address, RemoteParamInfo* info) const
{
    // The map fills a local record first, so a failed look-up leaves the caller's info as it was.
    PRM_INFO prm;
    if (!info || !holdsAddress(midi, address) || !m_map->getParamInfo(midi, raw(address), &prm))
        return false;
    info->size = prm.size;
    info->dispStyle = prm.dispStyle;
    info->name = prm.name;
    return true;
}

bool RemoteControlReader::currentBytes(int midi, const QByteArray& address, QByteArray* bytes) const
{
    int size = 0;
    // The map is asked only when the address is long enough; otherwise the null pointer leads to
    // the same failure as an unknown parameter.
    const uchar* current = holdsAddress(midi, address) ? m_map->currentParamBytes(midi, address, &size) : nullptr;
    if (!current || !bytes)
        return false;
    *bytes = QByteArray(reinterpret_cast<const char*>(current), size);
    return true;
}

// Reads count bytes starting offset bytes from the parameter. The range may run over neighbouring
// parameters but has to stay inside the block's MemSize. At position 10, offset -4 and count 8
// read bytes 6 to 13, while offset -11 starts at -1 and is refused.
bool RemoteControlReader::bytesAt(int midi, const QByteArray& address, int offset, int count, QByteArray* bytes) const
{
    PRM_LOCATION at;
    if (!bytes || count < 0 || sizeOf(midi, address) == 0
        || !m_map->blocks()->locateParam(midi, raw(address), &at))
        return false;
    // The sum is taken in 64 bits so that a large offset cannot wrap round and pass the range
    // check.
    const qint64 from = static_cast<qint64>(at.position) + offset;
    if (from < 0 || from + count > at.blk->MemSize)
        return false;
    *bytes = QByteArray(reinterpret_cast<const char*>(at.blk->currentImage + from), count);
    return true;
}

bool RemoteControlReader::initialBytes(int midi, const QByteArray& address, QByteArray* bytes) const
{
    uchar* initial = nullptr;
    uchar size = 0;
    if (!bytes || sizeOf(midi, address) == 0
        || !m_map->getDefaultParamDataPtr(midi, raw(address), &initial, &size))
        return false;
    *bytes = QByteArray(reinterpret_cast<const char*>(initial), size);
    return true;
}

bool RemoteControlReader::addressAt(int midi, const QByteArray& address, int offset, QByteArray* out) const
{
    return out && sizeOf(midi, address) && m_map->getParamAddressAt(midi, raw(address), offset, out);
}

bool RemoteControlReader::toEditorValue(int midi, const QByteArray& address, QByteArray* bytes) const
{
    // The map converts in place and gets no length, so the buffer must already hold the whole
    // parameter. Calling data() detaches a shared array, so other copies of it keep the device
    // bytes.
    const int size = sizeOf(midi, address);
    if (!bytes || size == 0 || bytes->size() < size)
        return false;
    return m_map->toEditorValue(midi, raw(address), reinterpret_cast<uchar*>(bytes->data()));
}

bool RemoteControlReader::toDeviceValue(int midi, const QByteArray& address, QByteArray* bytes) const
{
    const int size = sizeOf(midi, address);
    if (!bytes || size == 0 || bytes->size() < size)
        return false;
    return m_map->toDeviceValue(midi, raw(address), reinterpret_cast<uchar*>(bytes->data()));
}

bool RemoteControlReader::minValue(int midi, const QByteArray& address, QByteArray* bytes) const
{
    const int size = sizeOf(midi, address);
    if (!bytes || size == 0)
        return false;
    // Sets the array to exactly the parameter's size, whatever it held before, and zeroes it, so
    // bytes the map leaves unwritten read as 0.
    bytes->fill('\0', size);
    return m_map->getMinValue(midi, raw(address), reinterpret_cast<uchar*>(bytes->data()));
}

bool RemoteControlReader::maxValue(int midi, const QByteArray& address, QByteArray* bytes) const
{
    const int size = sizeOf(midi, address);
    if (!bytes || size == 0)
        return false;
    bytes->fill('\0', size);
    return m_map->getMaxValue(midi, raw(address), reinterpret_cast<uchar*>(bytes->data()));
}

bool RemoteControlReader::valueText(int midi, const QByteArray& address, const QByteArray& editorBytes,
                                    QString* text) const
{
    const int size = sizeOf(midi, address);
    return text && size && editorBytes.size() >= size && m_map->getValueText(midi, raw(address), raw(editorBytes), text);
}

QString RemoteControlReader::styleText(int table, int value) const
{
    return m_map->getStyleText(table, value);
}

void RemoteControlReader::applyInitLink(int midi, const QByteArray& address, const QByteArray& deviceBytes)
{
    // The record itself is needed here for its initLink as well as its size, so the parameter is
    // located directly instead of through sizeOf. Input that is too short is ignored without a
    // report.
    PRM_LOCATION at;
    if (holdsAddress(midi, address) && m_map->blocks()->locateParam(midi, raw(address), &at)
        && deviceBytes.size() >= at.prm->byteSize)
        m_map->blocks()->reapplyInitLink(midi, raw(address), raw(deviceBytes), at.prm->byteSize, at.prm->initLink);
}

bool RemoteControlReader::shownValue(int midi, const QByteArray& address, bool withText, RemoteParamValue* out)
{
    // One look-up serves every step: the links rewrite other elements' records and this one's in
    // place, so the record is read again after them.
    PRM_LOCATION at;
    if (!out || !holdsAddress(midi, address) || !m_map->blocks()->locateParam(midi, raw(address), &at)
        || at.prm->byteSize == 0)
        return false;
    PRM_INFO prm;
    CEditorBlk::paramInfoAt(at, &prm);
    // The size, style and name handed out are those read before the links run; the conversion and
    // the text use the record read after them.
    out->info.size = prm.size;
    out->info.dispStyle = prm.dispStyle;
    out->info.name = prm.name;
    // A copy of the device bytes, which the links take as input and which is then converted
    // without touching the block's image.
    QByteArray bytes(reinterpret_cast<const char*>(at.blk->currentImage + at.position), prm.size);
    m_map->blocks()->reapplyInitLink(midi, raw(address), raw(bytes), prm.size, at.prm->initLink);
    // The links may have changed this record, so converting with the earlier prm could use an
    // outdated style.
    CEditorBlk::paramInfoAt(at, &prm);
    m_map->toEditorValue(prm, reinterpret_cast<uchar*>(bytes.data()));
    // The text is made from editor bytes, so this has to follow the conversion and come before the
    // bytes are moved out. The text counts only when hasText is true.
    out->hasText = withText && m_map->getValueText(prm, raw(bytes), &out->text);
    out->editorBytes = std::move(bytes);
    return true;
}

int RemoteControlReader::writeParam(int midi, const QByteArray& address, const QByteArray& deviceBytes)
{
    const int size = sizeOf(midi, address);
    if (size == 0 || deviceBytes.size() < size)
        return 0;
    // The map reports through this flag whether the parameter has links to apply. They run only
    // after the write has succeeded; a refused write returns 0 and leaves them alone.
    bool linked = false;
    if (!m_map->setParamData(midi, raw(address), raw(deviceBytes), &linked, 1, 1, 1, 0))
        return 0;
    if (linked)
        m_map->applyInitLink(midi, raw(address), raw(deviceBytes), size);
    return 1;
}

void RemoteControlReader::applyCopyParam(int midi, const QByteArray& address, const QByteArray& deviceBytes)
{
    const int size = sizeOf(midi, address);
    if (size && deviceBytes.size() >= size)
        m_map->applyCopyParam(midi, raw(address), addressLength(midi), size, raw(deviceBytes), 1);
}

void RemoteControlReader::addChange(const QByteArray& address)
{
    m_map->addChange(address);
}

int RemoteControlReader::insertPartSw(int part) const
{
    return m_map->getInsertPartSw(part);
}

void RemoteControlReader::setInsertPartSw(int part, bool on)
{
    m_map->setInsertPartSw(part, on);
}

bool RemoteControlReader::isPartMuted(int part) const
{
    return m_map->isPartMuted(part);
}

bool RemoteControlReader::isPartSoloed(int part) const
{
    return m_map->isPartSoloed(part);
}

void RemoteControlReader::setPartMute(int part, bool on, bool send)
{
    m_map->setPartMute(part, on, send);
}

void RemoteControlReader::setPartSolo(int part, bool on, bool send)
{
    m_map->setPartSolo(part, on, send);
}

int RemoteControlReader::bankCount() const
{
    return m_banks ? m_banks->bankCount() : 0;
}

// Returns -1 for an unknown bank or a missing table, because 0 is a valid position.
int RemoteControlReader::bankPosition(int msb, int lsb) const
{
    QString name;
    int position = 0;
    return m_banks && m_banks->bankName(msb, lsb, &name, &position) ? position : -1;
}

bool RemoteControlReader::bankSelect(int position, int* msb, int* lsb) const
{
    int type = 0;
    QString shortName, name;
    return m_banks && m_banks->getBankInfo(position, &type, msb, lsb, &shortName, &name, nullptr);
}

QString RemoteControlReader::bankName(int position) const
{
    int type = 0, msb = 0, lsb = 0;
    QString shortName, name;
    if (!m_banks || !m_banks->getBankInfo(position, &type, &msb, &lsb, &shortName, &name, nullptr))
        return QString();
    return shortName;
}

// For a library bank, index is the bank's number in the linked map's voice memory, not its
// position in the list. Without a linked map or a voice memory the count is 0.
int RemoteControlReader::voiceCount(int position) const
{
    int type = 0, msb = 0, lsb = 0, index = 0;
    QString shortName, name;
    if (!m_banks || !m_banks->getBankInfo(position, &type, &msb, &lsb, &shortName, &name, &index))
        return 0;
    if (type != kVoiceLibraryBank)
        return kPresetPrograms;
    const CPrmCtrl* voices = m_map->linkedMap();
    return voices && voices->voiceMemory() ? voices->voiceMemory()->bankVoiceCount(index) : 0;
}

QString RemoteControlReader::voiceName(int position, int program) const
{
    int type = 0, msb = 0, lsb = 0, index = 0;
    QString shortName, name;
    // The count bounds the program for both bank types: program 128 of a preset bank gives an
    // empty name, and so does any program of a library bank whose memory is absent.
    if (!m_banks || !m_banks->getBankInfo(position, &type, &msb, &lsb, &shortName, &name, &index)
        || program < 0 || program >= voiceCount(position))
        return QString();
    // Preset banks name their programs through a display table of the multi map.
    if (type != kVoiceLibraryBank)
        return m_map->getStyleText(index, program);
    CPrmCtrl* voices = m_map->linkedMap();
    if (!voices || !voices->voiceMemory())
        return QString();
    // The same index picks the bank's template and the bank itself, so both arguments have to come
    // from one getBankInfo call.
    return voices->getLibHeaderText(voices->voiceMemory()->bankTemplate(index), index, 0, program);
}
