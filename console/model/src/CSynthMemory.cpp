/*
 * Serves a host that names parameters by three address bytes, and keeps the device's memory in two
 * linked maps, one for the multi and one for the voices. Parameter calls go to the multi map,
 * except for pseudo addresses that are turned into mute, solo, insertion and receive switch calls;
 * voice and bank calls go to the voice map. Bulk transfers run in the engine of either map, driven
 * by repeated bulkTimer calls, and m_current remembers which map sent last so that progress is
 * read from it. Files and streams replace map contents, after which the edit buffer and links are
 * refreshed.
 */
#include "model/CSynthMemory.h"

#include "model/ByteUtils.h"
#include "model/CDataFolder.h"
#include "model/CPrmCtrl.h"
#include "model/CVoiceBanks.h"
#include "model/ErrorBox.h"
#include "model/IBulkEngine.h"
#include "model/IHostProperties.h"
#include "model/ILibraryFile.h"
#include "model/IMemAPIServer.h"
#include "model/IPlugInBoards.h"
#include "model/IRemoteControl.h"
#include "model/IVoiceMemory.h"

#include "PartAddresses.h"

#include "com/Stream.h"

#include <QDataStream>
#include <QObject>

#include <cstring>
#include <limits>
#include <memory>

namespace {

constexpr int kParts = 16;
// Passed to the remote control's update after a load.
constexpr int kUpdateEverything = 15;
// Banks with this template type have their voices initialised when the maps are created.
constexpr int kInitialisedTemplate = 2;
// While a part's 47 <part> 01 is 1, its names 4A <part> 00 to 07 are not shown.
constexpr unsigned char kNameSwitchGroup = 0x47;
constexpr unsigned char kHiddenNameGroup = 0x4A;
// The receive bit 11 of a part reports the flags of 37 <part> 27.
constexpr int kFlagRedirectBit = 0x11;
constexpr unsigned char kFlagRedirectLo = 0x27;
constexpr char kClipboardMark = 'u';
// The header holds the mark, the bank, the first voice and the last voice, one byte each.
constexpr int kClipboardHeader = 4;
constexpr int kThruSize = 12;
// The host's MIDI thru property.
const GUID kThruPropertySet = {0xEF742C81, 0xEFCD, 0x11D5, {0x92, 0xD4, 0x00, 0xB0, 0xD0, 0xD2, 0xCE, 0xA4}};

// The three address bytes hi mid lo that the host names a parameter by, as the map takes them.
struct HostAddress {
    // Only the low eight bits of each number are kept.
    HostAddress(int hi, int mid, int lo)
        : bytes{static_cast<unsigned char>(hi), static_cast<unsigned char>(mid), static_cast<unsigned char>(lo)}
    {
    }
    // Lets the object be passed where the map expects a byte pointer. The pointer is valid only as
    // long as the object, so callers keep it in a named local.
    operator const unsigned char*() const { return bytes; }
    unsigned char bytes[3];
};


// These strings are matched by name at run time, so each must repeat the spelling of the signal or
// slot it stands for, odd ones included. A mismatch still compiles, but the connection fails.
const char* const kRcvProgress = SIGNAL(bulkRcvProgressChanged(int));
const char* const kRcvError = SIGNAL(bulkRcvErrorOccurred(int));
const char* const kReceived = SIGNAL(bulkRecieved());
const char* const kIdentity = SIGNAL(identityReplyRecieved());
const char* const kSendProgress = SIGNAL(bulkSendProgressChanged(int,int));
const char* const kOnRcvProgress = SLOT(onRcvProgressChanged(int));
const char* const kOnRcvError = SLOT(OnRcvErrorOccured(int));
const char* const kOnReceived = SLOT(onRcvBulk());
const char* const kOnIdentity = SLOT(onRcvIdentityReply());
const char* const kOnSendProgress = SLOT(onSendProgressChanged(int,int));
const char* const kOpenGuiWindow = SIGNAL(openGuiWindow(int,int,int));

// Qt 3 connections ran the slot on the emitter's thread, which the receivers rely on; a second
// request connects nothing twice.
constexpr Qt::ConnectionType kConnection =
    static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::UniqueConnection);

} // namespace

// Removes all trailing white space, tabs and line ends included; leading space stays, and a text
// of nothing but white space becomes empty.
void stripTrailingSpaces(QString* text)
{
    while (!text->isEmpty() && text->back().isSpace())
        text->chop(1);
}

CSynthMemory::CSynthMemory(IMemAPIServer* server, IMapReaderFactory* readers)
    : CSynthMemory(server, readers, CDataFolder::moduleFolder())
{
}

CSynthMemory::CSynthMemory(IMemAPIServer* server, IMapReaderFactory* readers, const QString& dataFolder)
    : m_server(server), m_readers(readers), m_dataFolder(dataFolder),
      m_banks(std::make_unique<CVoiceBanks>())
{
    // The result is not passed on: a failure has already been shown in a box, and the object
    // exists all the same. That is why the methods below test their maps before using them.
    createMaps();
    m_boardConfiguration = -1;
    m_thruOff = false;
}

// The two maps hold plain pointers to each other, and the multi map's remote control was given one
// to the voice banks. The multi map goes first, while the voice map and the banks still exist.
CSynthMemory::~CSynthMemory()
{
    m_multi.reset();
    m_voice.reset();
}

// Builds both maps or, when called again, only the multi map, then links them and loads the bank
// names. A map that fails to build ends the call with false; missing bank names or plug-in board
// files are only reported, and the call goes on.
bool CSynthMemory::createMaps()
{
    // The box's own text, then the file and the reason on a line of their own.
    const auto failed = [](const char* text, const CPrmCtrl& map) {
        showErrorBox(QLatin1String(text) + QStringLiteral("\n - Check your TZEditor folder is installed correctly\n")
                      + map.loadProblem());
        return false;
    };
    if (m_multi) {
        // A new document: the multi map is built again in place, the voice map stays.
        if (!m_multi->create(CPrmCtrl::MultiMap, m_dataFolder))
            return failed("Failed creating memory map!", *m_multi);
    } else {
        // The pointer is set before create runs, so after a failure m_multi is not null and the
        // next call takes the branch that builds it again in place.
        m_multi = std::make_unique<CPrmCtrl>(m_server, m_readers);
        if (!m_multi->create(CPrmCtrl::MultiMap, m_dataFolder))
            return failed("Failed creating memory map!", *m_multi);
        if (!m_voice) {
            m_voice = std::make_unique<CPrmCtrl>(m_server, m_readers);
            if (!m_voice->create(CPrmCtrl::VoiceMap, m_dataFolder))
                return failed("Failed creating voice memory map!", *m_voice);
        }
    }
    // Linking is repeated on each call, because the multi map may just have been rebuilt. Both
    // directions are set before refreshInitLinks runs.
    m_multi->setLinkedMap(m_voice.get());
    m_voice->setBoardsAndStyles(false);
    m_voice->setStyleOwner(m_multi.get());
    m_multi->refreshInitLinks();

    const QString partsIni = CDataFolder::resolve(m_dataFolder + "/TZEDITOR/CALYX-VELAZN/parts.ini");
    QString problem;
    if (!m_banks->load(m_voice.get(), partsIni, &problem))
        showErrorBox(QStringLiteral("The voice banks could not be read: the parts show no voice names.\n")
                      + partsIni + QStringLiteral(": ") + problem);
    if (IPlugInBoards* boards = m_multi->plugInBoards(); boards && !boards->problems().isEmpty())
        showErrorBox(QStringLiteral("A plug-in board file was left out.\n") + boards->problems().join(QLatin1Char('\n')));
    // The remote control gets a plain pointer, so m_banks must stay the same object for as long as
    // the remote control uses it.
    if (m_multi->isMultiMap() && m_multi->remote())
        m_multi->remote()->setVoiceBanks(m_banks.get());

    // The multi map supplies the bank and voice counts, while the template type is looked up in
    // the voice map, and it is the voice map whose voices are initialised.
    if (IVoiceMemory* multiVoices = m_multi->voiceMemory())
        for (int bank = 0; bank < multiVoices->bankCount(); ++bank)
            if (bankType(bank) == kInitialisedTemplate)
                for (int voice = 0; voice < multiVoices->bankVoiceCount(bank); ++voice)
                    m_voice->initVoice(bank, voice);
    m_current = m_multi.get();
    return true;
}

// Pseudo addresses count as valid before the map is asked, even when there is no map. The fourth
// argument is not used.
bool CSynthMemory::isValidAddress(int hi, int mid, int lo, int)
{
    if (hi == kPseudoPartSwitch || hi == kPseudoReceiveBit)
        return true;
    if (!m_multi)
        return false;
    const HostAddress address(hi, mid, lo);
    return m_multi->isParamAddress(0, address);
}

// Returns 0 for an unknown address or a failed conversion as well as for a stored zero, so callers
// that must tell these apart need isValidAddress first.
int CSynthMemory::getValue(int hi, int mid, int lo)
{
    if (!m_multi)
        return 0;
    if (hi == kPseudoPartSwitch) {
        switch (lo) {
        case kMuteSwitch: return m_multi->isPartMuted(mid) ? 1 : 0;
        case kSoloSwitch: return m_multi->isPartSoloed(mid) ? 1 : 0;
        case kInsertionSwitch: return m_multi->getInsertPartSw(mid);
        default: return 0;
        }
    }
    if (hi == kPseudoReceiveBit)
        return m_multi->getRcvSwitchBit(mid, lo);
    const HostAddress address(hi, mid, lo);
    unsigned char* ptr = nullptr;
    unsigned char size = 0;
    if (!m_multi->getParamDataPtr(0, address, &ptr, &size) || size == 0)
        return 0;
    // The conversion rewrites the bytes in place, so it works on a copy and the stored device
    // value stays as it is. The size is one byte, so 255 bytes are enough for the largest
    // parameter.
    unsigned char bytes[255];
    std::memcpy(bytes, ptr, size);
    if (!m_multi->toEditorValue(0, address, bytes))
        return 0;
    return static_cast<int>(bytesToValue(bytes, size));
}

int CSynthMemory::getMinValue(int hi, int mid, int lo)
{
    return limitValue(hi, mid, lo, false);
}

int CSynthMemory::getMaxValue(int hi, int mid, int lo)
{
    return limitValue(hi, mid, lo, true);
}

// Shared by both limit calls. Pseudo addresses are plain switches, so their range is 0 to 1.
int CSynthMemory::limitValue(int hi, int mid, int lo, bool maximum)
{
    if (hi == kPseudoPartSwitch || hi == kPseudoReceiveBit)
        return maximum ? 1 : 0;
    if (!m_multi)
        return 0;
    const HostAddress address(hi, mid, lo);
    PRM_INFO info;
    if (!m_multi->getParamInfo(0, address, &info) || info.size == 0)
        return 0;
    // A style may write fewer editor bytes than the parameter has (style 2 fills one of two): the
    // limit starts from the stored device limit, as a value read starts from the stored value.
    unsigned char bytes[255] = {};
    if (const unsigned char* stored = maximum ? info.max : info.min)
        std::memcpy(bytes, stored, info.size);
    if (!(maximum ? m_multi->getMaxValue(0, address, bytes) : m_multi->getMinValue(0, address, bytes)))
        return 0;
    return static_cast<int>(bytesToValue(bytes, info.size));
}

bool CSynthMemory::getValueText(int hi, int mid, int lo, QString* out, int value)
{
    if (!m_multi || !out)
        return false;
    const HostAddress address(hi, mid, lo);
    PRM_INFO info;
    if (!m_multi->getParamInfo(0, address, &info) || info.size == 0)
        return false;
    unsigned char bytes[255];
    // The editor value is spread over as many bytes as the parameter has, the reverse of what
    // getValue does with bytesToValue.
    valueToBytes(static_cast<quint32>(value), bytes, info.size);
    return m_multi->getValueText(0, address, bytes, out) != 0;
}

// False means that the address is unknown. A parameter that exists but is not to be shown gives
// true with an empty name, so callers must test the text as well.
bool CSynthMemory::getParamName(int hi, int mid, int lo, QString* out)
{
    if (!m_multi || !out)
        return false;
    const HostAddress address(hi, mid, lo);
    PRM_INFO info;
    if (!m_multi->getParamInfo(0, address, &info))
        return false;
    // The name switch is read from the same part, mid: for 4A 03 05 the byte at 47 03 01 decides.
    if (info.dispStyle == -1
        || (hi == kHiddenNameGroup && lo <= 0x07 && getValue(kNameSwitchGroup, mid, 0x01) == 1)) {
        *out = QString();
        return true;
    }
    *out = info.name.trimmed();
    return true;
}

// Either output may be null. The compare state is written first, so it is delivered even when the
// call returns false for an unknown address.
bool CSynthMemory::getParamFlags(int hi, int mid, int lo, bool* hasDisplayStyle, bool* compare)
{
    if (compare)
        *compare = m_compare;
    if (!m_multi)
        return false;
    if (hi == kPseudoReceiveBit && lo == kFlagRedirectBit) {
        hi = kPartGroup;
        lo = kFlagRedirectLo;
    }
    const HostAddress address(hi, mid, lo);
    PRM_INFO info;
    if (!m_multi->getParamInfo(0, address, &info))
        return false;
    if (hasDisplayStyle)
        *hasDisplayStyle = info.dispStyle != -1;
    return true;
}

int CSynthMemory::getBlockCount()
{
    return m_multi ? m_multi->getBlockCount() : 0;
}

// The mask keeps map flags within 0 to 255, so none of them can be mistaken for the -1 that marks
// a pseudo block.
int CSynthMemory::getBlockByteFlags(int block, int pos)
{
    if (block == kPseudoPartSwitch || block == kPseudoReceiveBit)
        return -1;
    return m_multi ? m_multi->getBlockByteFlag(block, pos) & 0xFF : 0;
}

int CSynthMemory::getBlockAlertInfo(int block, int* flags, unsigned char** table)
{
    return m_multi ? m_multi->getBlockAlertInfo(block, flags, table) : 0;
}

int CSynthMemory::getBlockAddressCount(int block)
{
    return m_multi ? m_multi->getBlockAddressCount(block) : 0;
}

int CSynthMemory::getNthAddress(int block, int n, unsigned char out[3])
{
    return m_multi ? m_multi->getEntryAddress(block, n, out) : 0;
}

// Any position outside the data, or null data, reads as 0, which looks the same as a stored zero.
int CSynthMemory::getByte(const unsigned char* data, int size, int pos)
{
    return data && pos >= 0 && pos < size ? data[pos] : 0;
}

// The result is true in every case, even when the write is refused or there is no map. Callers
// that need to know whether a parameter was written must use setParamValue.
bool CSynthMemory::setValue(int hi, int mid, int lo, int value, int flags)
{
    if (!m_multi)
        return true;
    if (hi == kPseudoPartSwitch) {
        switch (lo) {
        case kMuteSwitch: m_multi->setPartMute(mid, value != 0, true); break;
        case kSoloSwitch: m_multi->setPartSolo(mid, value != 0, true); break;
        case kInsertionSwitch: m_multi->setInsertPartSw(mid, value != 0); break;
        default: break;
        }
    } else if (hi == kPseudoReceiveBit) {
        m_multi->setRcvSwitchBit(mid, lo, value != 0);
    } else {
        setParamValue(hi, mid, lo, value, flags);
    }
    return true;
}

// True only when the map reports Written; every other write result gives false.
bool CSynthMemory::setParamValue(int hi, int mid, int lo, int value, int flags)
{
    if (!m_multi)
        return false;
    const HostAddress address(hi, mid, lo);
    return m_multi->writeValue(address, value, flags) == CPrmCtrl::WriteResult::Written;
}

// Reads the bank pair that the part has stored now. Without a map both numbers become 0 and the
// result is false, which stops the lookups below before they search for bank 0/0.
bool CSynthMemory::bankSelect(int part, int* msb, int* lsb)
{
    *msb = getValue(kPartGroup, part, kBankMsb);
    *lsb = getValue(kPartGroup, part, kBankLsb);
    return m_multi != nullptr;
}

// Uses the bank the part is set to, with the program given by the caller, so programs other than
// the current one can be named.
bool CSynthMemory::partVoiceText(int part, int program, QString* out)
{
    int msb = 0, lsb = 0;
    return bankSelect(part, &msb, &lsb) && m_banks->voiceNumberName(msb, lsb, program, out);
}

bool CSynthMemory::voiceText(int, int program, int msb, int lsb, QString* out)
{
    return m_banks->voiceNumberName(msb, lsb, program, out);
}

bool CSynthMemory::partVoiceName(int part, int program, QString* out)
{
    int msb = 0, lsb = 0;
    return bankSelect(part, &msb, &lsb) && m_banks->voiceName(msb, lsb, program, out);
}

bool CSynthMemory::partBankName(int part, QString* out)
{
    int msb = 0, lsb = 0, position = 0;
    return bankSelect(part, &msb, &lsb) && m_banks->bankName(msb, lsb, out, &position);
}

bool CSynthMemory::bankTableID(int part, int* out)
{
    int msb = 0, lsb = 0;
    return bankSelect(part, &msb, &lsb) && m_banks->bankTableID(msb, lsb, out);
}

bool CSynthMemory::shortBankName(int msb, int lsb, QString* out)
{
    int position = 0;
    return m_banks->bankName(msb, lsb, out, &position);
}

// A bank of type 0 is shown by its long name, any other by its short one. On false, name is left
// unchanged.
bool CSynthMemory::nthDisplayBank(int n, QString* name, int* type, int* msb, int* lsb, int* index)
{
    QString shortName;
    QString longName;
    if (!m_banks->getBankInfo(n, type, msb, lsb, &shortName, &longName, index))
        return false;
    *name = *type == 0 ? longName : shortName;
    return true;
}

// Guards the bank calls below: when it returns true, the voice map and its voice memory both exist
// and can be used without further tests.
bool CSynthMemory::validBank(int bank) const
{
    return m_voice && m_voice->voiceMemory() && bank >= 0 && bank < m_voice->getVoiceBankCount();
}

// Joins header items 1, 2 and 0 in that order, each followed by a space, so the text ends in a
// space.
bool CSynthMemory::voiceName(int bank, int voice, QString* out)
{
    if (!validBank(bank) || !out || voice < 0 || voice >= m_voice->voiceMemory()->bankVoiceCount(bank))
        return false;
    const int tmpl = bankType(bank);
    out->clear();
    for (int item : {1, 2, 0})
        *out += m_voice->getLibHeaderText(tmpl, bank, item, voice) + ' ';
    return true;
}

bool CSynthMemory::voiceNameCategory(int bank, int voice, QString* name, QString* category)
{
    if (!validBank(bank) || voice < 0 || voice >= m_voice->voiceMemory()->bankVoiceCount(bank))
        return false;
    const int tmpl = bankType(bank);
    *name = m_voice->getLibHeaderText(tmpl, bank, 0, voice);
    *category = m_voice->getLibHeaderText(tmpl, bank, 2, voice);
    return true;
}

void CSynthMemory::setVoiceName(int bank, int voice, const QString& name)
{
    if (m_voice)
        m_voice->setVoiceName(bank, voice, name);
}

// Returns true even for an invalid bank; an empty name is the only sign of it.
bool CSynthMemory::bankName(int bank, QString* out)
{
    *out = validBank(bank) ? m_voice->voiceMemory()->bankName(bank) : QString();
    return true;
}

bool CSynthMemory::isBankEditable(int bank)
{
    return validBank(bank) && m_voice->voiceMemory()->bankEditable(bank);
}

// Gives -1 for an invalid bank, a value that callers can compare with a template type without a
// separate test.
int CSynthMemory::bankType(int bank)
{
    return validBank(bank) ? m_voice->voiceMemory()->bankTemplate(bank) : -1;
}

bool CSynthMemory::bulkOutName(int index, QString* out)
{
    out->clear();
    IBulkEngine* bulk = m_voice ? m_voice->bulk() : nullptr;
    if (!bulk || index < 0 || index >= bulk->bulkOutCount())
        return false;
    bulk->bulkOutName(out, index);
    return true;
}

// Requests take their names from the list of outgoing bulks, so the index has to lie within both
// counts.
bool CSynthMemory::bulkRequestName(int index, QString* out)
{
    out->clear();
    IBulkEngine* bulk = m_voice ? m_voice->bulk() : nullptr;
    if (!bulk || index < 0 || index >= bulk->bulkRequestCount() || index >= bulk->bulkOutCount())
        return false;
    bulk->bulkOutName(out, index);
    return true;
}

// The bulk engine is told which voice is in the edit buffer only after the load has worked, so a
// failed load leaves its record unchanged.
bool CSynthMemory::loadToEditBuffer(int bank, int voice)
{
    if (!m_voice || !m_voice->loadVoiceToEditBuffer(bank, voice, 0))
        return false;
    if (IBulkEngine* bulk = m_voice->bulk())
        bulk->setEditBufferVoice(bank, voice);
    return true;
}

bool CSynthMemory::storeEditBuffer(int bank, int voice)
{
    return m_voice && m_voice->storeEditBuffer(bank, voice) != 0;
}

// Moves the voices first to last, both included. Moving 3 to 5 passes a count of 3; in a bank of
// 128 voices, to may be 0 to 128.
bool CSynthMemory::moveVoices(int bank, int first, int last, int to)
{
    // Moving a run to the end of the bank is allowed: to may equal the voice count.
    if (!validBank(bank) || first < 0 || last < first)
        return false;
    const int voices = m_voice->voiceMemory()->bankVoiceCount(bank);
    const int count = last - first + 1;
    if (last >= voices || to < 0 || to > voices)
        return false;
    m_voice->moveVoices(bank, first, to, count);
    return true;
}

// Packs a run of voices into one block: the header, then the voices in order, each of the bank's
// voice size. Voices 2 to 4 of 100 bytes make 3 * 100 + 4 = 304 bytes. On false the block may be
// partly filled and must not be used.
bool CSynthMemory::getVoiceData(int bank, int first, int last, QByteArray* out)
{
    if (!out || last < first || first < 0 || !validBank(bank))
        return false;
    IVoiceMemory* voices = m_voice->voiceMemory();
    const int voiceSize = voices->bankVoiceSize(bank);
    if (last >= voices->bankVoiceCount(bank))
        return false;
    out->resize(static_cast<qsizetype>(last - first + 1) * voiceSize + kClipboardHeader);
    (*out)[0] = kClipboardMark;
    (*out)[1] = static_cast<char>(bank & 0xFF);
    (*out)[2] = static_cast<char>(first & 0xFF);
    (*out)[3] = static_cast<char>(last & 0xFF);
    for (int voice = first; voice <= last; ++voice) {
        int size = 0;
        const unsigned char* data = m_voice->getVoiceData(bank, voice, &size);
        // A voice of another size would not fit its slot in the block, so it ends the copy.
        if (!data || size != voiceSize)
            return false;
        std::memcpy(out->data() + kClipboardHeader + static_cast<qsizetype>(voice - first) * voiceSize,
                    data, static_cast<size_t>(voiceSize));
    }
    return true;
}

// Takes a block made by getVoiceData. The bank byte in its header is not compared with the target
// bank; what has to match is the total length, worked out with the target's voice size.
bool CSynthMemory::setVoiceData(int bank, int first, const QByteArray* in)
{
    // The header's voice numbers are bytes of the block: read unsigned, so that a bank of more
    // than 128 voices keeps its count.
    if (!in || in->size() < kClipboardHeader || (*in)[0] != kClipboardMark || !validBank(bank) || first < 0)
        return false;
    const int from = static_cast<unsigned char>((*in)[2]);
    const int to = static_cast<unsigned char>((*in)[3]);
    const int voiceSize = m_voice->voiceMemory()->bankVoiceSize(bank);
    if (to < from || voiceSize <= 0
        || in->size() != static_cast<qsizetype>(to - from + 1) * voiceSize + kClipboardHeader)
        return false;
    const int voices = m_voice->voiceMemory()->bankVoiceCount(bank);
    // Voices that would run past the end of the bank are dropped: a block of 10 written from voice
    // 120 in a bank of 128 stores 8, and the result is still true.
    for (int k = 0; k <= to - from && first + k < voices; ++k)
        m_voice->setVoiceData(bank, reinterpret_cast<const unsigned char*>(in->constData())
                                        + kClipboardHeader + static_cast<qsizetype>(k) * voiceSize,
                              voiceSize, bank, first + k);
    return true;
}

// The size output may be null. It is left unset when the bank is invalid and the result is null.
const unsigned char* CSynthMemory::getInitVoiceData(int bank, int* voiceSize)
{
    if (!validBank(bank))
        return nullptr;
    if (voiceSize)
        *voiceSize = m_voice->voiceMemory()->bankVoiceSize(bank);
    return m_voice->getInitVoice(bank);
}

void CSynthMemory::initVoice(int bank, int voice)
{
    if (m_voice)
        m_voice->initVoice(bank, voice);
}

// The caller owns the returned file. Null means that it could not be created or opened for import.
std::unique_ptr<ILibraryFile> CSynthMemory::loadImportFile(const QString& name)
{
    std::unique_ptr<ILibraryFile> file =
        m_server && m_voice ? m_server->createLibraryFile(m_voice.get(), name) : nullptr;
    if (!file || !file->openImport())
        return nullptr;
    return file;
}

// The result says whether the map has a bulk engine, not whether anything was connected: a null
// receiver is allowed and still gives true. Callers rely on this and use map->bulk() without a
// test of their own.
bool CSynthMemory::connectBulk(CPrmCtrl* map, QObject* receiver, bool progress, bool error, bool received)
{
    IBulkEngine* bulk = map ? map->bulk() : nullptr;
    if (!bulk)
        return false;
    QObject* source = bulk->signalSource();
    if (receiver && source) {
        if (progress)
            QObject::connect(source, kRcvProgress, receiver, kOnRcvProgress, kConnection);
        if (error)
            QObject::connect(source, kRcvError, receiver, kOnRcvError, kConnection);
        if (received)
            QObject::connect(source, kReceived, receiver, kOnReceived, kConnection);
    }
    return true;
}

// Like connectBulk, true means that the bulk engine exists, with or without a receiver.
bool CSynthMemory::connectSendProgress(CPrmCtrl* map, QObject* receiver)
{
    IBulkEngine* bulk = map ? map->bulk() : nullptr;
    if (!bulk)
        return false;
    if (receiver && bulk->signalSource())
        QObject::connect(bulk->signalSource(), kSendProgress, receiver, kOnSendProgress, kConnection);
    return true;
}

void CSynthMemory::requestPresetVoiceBulk(QObject* receiver, int interval)
{
    if (connectBulk(m_voice.get(), receiver, true, true, true))
        m_voice->bulk()->requestPresetVoiceBulk(0, interval);
}

// The edit buffer is stored and mute and solo are cleared before the request goes out. The
// received signal is connected only after those two steps, so on a first connection they cannot
// run the receiver's onRcvBulk.
void CSynthMemory::requestMultiBulk(QObject* receiver, int interval)
{
    if (!m_multi || !connectBulk(m_multi.get(), receiver, true, true, false))
        return;
    m_multi->storeEditBuffer(0, 0);
    m_multi->clearMuteSolo();
    connectBulk(m_multi.get(), receiver, false, false, true);
    m_multi->bulk()->requestMultiBulk(interval);
}

void CSynthMemory::requestCurrentVoiceBulk(QObject* receiver, int interval)
{
    if (connectBulk(m_multi.get(), receiver, true, true, true))
        m_multi->bulk()->requestCurrentVoiceBulk(interval);
}

void CSynthMemory::requestUserVoiceBulk(int bank, QObject* receiver, int interval)
{
    if (connectBulk(m_voice.get(), receiver, true, true, true))
        m_voice->bulk()->requestUserVoiceBulk(bank, interval);
}

void CSynthMemory::requestIdentity(QObject* receiver)
{
    IBulkEngine* bulk = m_voice ? m_voice->bulk() : nullptr;
    if (!bulk)
        return;
    if (receiver && bulk->signalSource())
        QObject::connect(bulk->signalSource(), kIdentity, receiver, kOnIdentity, kConnection);
    bulk->requestIdentity();
}

// Makes the multi map the one that sendProgress reports on, and stores its edit buffer as voice 0
// of bank 0 before the transfer is started.
void CSynthMemory::sendMultiBulk(QObject* receiver)
{
    if (!m_multi || !connectSendProgress(m_multi.get(), receiver))
        return;
    m_current = m_multi.get();
    m_multi->storeEditBuffer(0, 0);
    m_multi->bulk()->sendMultiBulk();
}

// From here on sendProgress follows the voice map, until another send changes m_current.
void CSynthMemory::sendUserVoiceBulk(int bank, QObject* receiver)
{
    if (!m_voice || !connectSendProgress(m_voice.get(), receiver))
        return;
    m_current = m_voice.get();
    m_voice->bulk()->sendUserVoiceBulk(bank);
}

void CSynthMemory::sendMultipleHeader()
{
    if (m_voice && m_voice->bulk())
        m_voice->bulk()->sendMultipleHeader();
}

// With no receiver the footer is still sent; only the progress connection is left out.
void CSynthMemory::sendMultipleFooter(QObject* receiver)
{
    if (m_voice && connectSendProgress(m_voice.get(), receiver))
        m_voice->bulk()->sendMultipleFooter();
}

bool CSynthMemory::monitorVoice(int bank, int voice, QObject* receiver)
{
    if (!m_voice || !connectSendProgress(m_voice.get(), receiver))
        return false;
    m_current = m_voice.get();
    m_voice->bulk()->sendVoice(bank, voice);
    return true;
}

// The import file is passed on as an untyped pointer, so the compiler cannot check that it is of
// the kind the bulk engine expects.
bool CSynthMemory::monitorImportVoice(void* file, int bank, int voice, QObject* receiver)
{
    if (!m_voice || !connectSendProgress(m_voice.get(), receiver))
        return false;
    m_current = m_voice.get();
    m_voice->bulk()->sendImportVoice(file, bank, voice);
    return true;
}

// The bank supplies the template type for the transfer; an invalid bank passes -1.
bool CSynthMemory::monitorEditBuffVoice(QObject* receiver, int bank)
{
    if (!m_voice || !connectSendProgress(m_voice.get(), receiver))
        return false;
    m_current = m_voice.get();
    m_voice->bulk()->sendEditBufferVoice(bankType(bank), false, bank);
    return true;
}

// Sends the edit buffer under the first bank whose template type equals the one the bulk engine
// recorded. If the types by bank are 0, 2, 1, 1 and 1 was recorded, bank 2 is used. With a
// negative record, or no bank of that type, it stays at bank 0.
bool CSynthMemory::sendCurrentVoice(QObject* receiver)
{
    if (!m_voice || !m_voice->bulk())
        return false;
    const int recorded = m_voice->bulk()->editBufferVoiceType();
    int bank = 0;
    if (recorded >= 0) {
        const int banks = m_voice->getVoiceBankCount();
        for (int b = 0; b < banks; ++b)
            if (bankType(b) == recorded) {
                bank = b;
                break;
            }
    }
    return monitorEditBuffVoice(receiver, bank);
}

// Shares its lock with bulkTimer, so a stop from another thread waits until the current step of
// both engines is finished.
void CSynthMemory::stopBulkRequest()
{
    QMutexLocker locker(&m_mutex);
    for (CPrmCtrl* map : {m_multi.get(), m_voice.get()})
        if (map && map->bulk())
            map->bulk()->stop();
}

// One step of the transfers, to be called again while it returns true. Both engines are stepped on
// each call, even when the first one has already reported more to send.
bool CSynthMemory::bulkTimer()
{
    QMutexLocker locker(&m_mutex);
    bool more = false;
    for (CPrmCtrl* map : {m_multi.get(), m_voice.get()})
        if (map && map->bulk() && map->bulk()->sendNext())
            more = true;
    return more;
}

int CSynthMemory::sendProgress()
{
    return m_current && m_current->bulk() ? m_current->bulk()->sendProgress() : 0;
}

// Hands one message to the engines of both maps. With prefixF0 the data lacks its start byte:
// three bytes become four, with F0 in front. The largest int is refused in that case, because len
// + 1 would overflow.
void CSynthMemory::receiveSysEx(const unsigned char* data, int len, bool prefixF0)
{
    if (!m_multi || !m_voice || !data || len <= 0 || (prefixF0 && len == std::numeric_limits<int>::max()))
        return;
    // A whole message goes to the engines as it is; one without its F0 is copied behind one,
    // into a buffer of its exact size.
    std::unique_ptr<unsigned char[]> joined;
    const unsigned char* message = data;
    int length = len;
    if (prefixF0) {
        joined = std::make_unique_for_overwrite<unsigned char[]>(static_cast<size_t>(len) + 1);
        joined[0] = 0xF0;
        std::memcpy(joined.get() + 1, data, static_cast<size_t>(len));
        message = joined.get();
        length = len + 1;
    }
    for (CPrmCtrl* map : {m_multi.get(), m_voice.get()})
        if (map->bulk())
            map->bulk()->receive(message, length);
}

// Passes on at most three bytes. A shorter message is filled up with zeros, and a negative length
// copies nothing.
QByteArray CSynthMemory::receiveRemoteMessage(const unsigned char* data, int len)
{
    if (!m_multi || !m_multi->isMultiMap() || !m_multi->remote() || !data)
        return QByteArray();
    unsigned char bytes[3] = {0, 0, 0};
    std::memcpy(bytes, data, static_cast<size_t>(qBound(0, len, 3)));
    return m_multi->remote()->receiveMessage(bytes[0], bytes[1], bytes[2], true);
}

// The slot is a string made with SLOT. Since the connection is unique, asking again for the same
// receiver and slot connects nothing and returns false.
bool CSynthMemory::connectOpenGuiWindow(QObject* receiver, const char* slot)
{
    if (!m_multi || !m_multi->isMultiMap() || !m_multi->remote() || !receiver || !slot)
        return false;
    QObject* source = m_multi->remote()->signalSource();
    return source && QObject::connect(source, kOpenGuiWindow, receiver, slot, kConnection);
}

// Brings the multi map up to date once its memory has been replaced: voice 0 of bank 0 goes to the
// edit buffer, then the links and the remote control follow. The caller must have made sure that
// m_multi exists.
void CSynthMemory::refreshAfterLoad(bool clearMuteSolo)
{
    m_multi->loadVoiceToEditBuffer(0, 0, 0);
    m_multi->refreshInitLinks();
    if (m_multi->isMultiMap() && m_multi->remote())
        m_multi->remote()->update(kUpdateEverything);
    if (clearMuteSolo)
        m_multi->clearMuteSolo();
}

bool CSynthMemory::fileOpen(const QString& name)
{
    std::unique_ptr<ILibraryFile> file =
        m_server && m_multi ? m_server->createLibraryFile(m_multi.get(), name) : nullptr;
    if (!file)
        return false;
    if (file->open()) {
        // Mute and solo states are kept only when the file carries its own; otherwise those from
        // before the load would remain.
        refreshAfterLoad(!file->hasMuteSolo());
        m_multi->clearReservedInsertSw();
        return true;
    }
    // A file holding only a library fails open but still counts as success. The edit buffer, links
    // and mute states are left alone, and just the remote control is updated.
    if (file->isLibraryOnly()) {
        if (m_multi->remote())
            m_multi->remote()->update(kUpdateEverything);
        return true;
    }
    return false;
}

// The edit buffer is stored first, so that edits made there are in the map's memory before the
// file object is created and saves it.
bool CSynthMemory::fileSave(const QString& name)
{
    if (!m_server || !m_multi)
        return false;
    m_multi->storeEditBuffer(0, 0);
    std::unique_ptr<ILibraryFile> file = m_server->createLibraryFile(m_multi.get(), name);
    return file && file->save();
}

// Writes the voice image first and the multi image second. loadStreamImages reads them in this
// order, so both sides have to change together.
bool CSynthMemory::saveViaStream(QDataStream* stream)
{
    if (!m_server || !m_multi || !m_voice || !stream)
        return false;
    m_multi->storeEditBuffer(0, 0);
    const QString name = QStringLiteral("saveViaStream");
    std::unique_ptr<ILibraryFile> multiFile = m_server->createLibraryFile(m_multi.get(), name);
    std::unique_ptr<ILibraryFile> voiceFile = m_server->createLibraryFile(m_voice.get(), name);
    return multiFile && voiceFile && voiceFile->write(stream) && multiFile->write(stream);
}

// Common part of both stream loads. readImage fetches and checks one image, and is called for the
// voices first. The optional ready is asked after both reads and can still refuse the load.
// muteSolo is set only on success.
bool CSynthMemory::loadStreamImages(const std::function<bool(ILibraryFile&, QByteArray*)>& readImage,
                                    const std::function<bool()>& ready, bool* muteSolo)
{
    const QString name = QStringLiteral("loadViaStream");
    std::unique_ptr<ILibraryFile> multiFile = m_server->createLibraryFile(m_multi.get(), name);
    std::unique_ptr<ILibraryFile> voiceFile = m_server->createLibraryFile(m_voice.get(), name);
    if (!multiFile || !voiceFile)
        return false;
    // Both images are read and checked before either is taken over: a stream damaged anywhere
    // changes nothing.
    QByteArray voiceImage;
    QByteArray multiImage;
    if (!readImage(*voiceFile, &voiceImage) || !readImage(*multiFile, &multiImage) || (ready && !ready()))
        return false;
    if (!voiceFile->load(voiceImage.constData()) || !multiFile->load(multiImage.constData()))
        return false;
    *muteSolo = multiFile->hasMuteSolo();
    return true;
}

// The ready callback may be empty; otherwise it has the last word before the maps are changed.
bool CSynthMemory::loadViaStream(QDataStream* stream, const std::function<bool()>& ready)
{
    if (!m_server || !m_multi || !m_voice || !stream)
        return false;
    bool muteSolo = false;
    if (!loadStreamImages([stream](ILibraryFile& file, QByteArray* image) { return file.read(stream, image); },
                          ready, &muteSolo))
        return false;
    refreshAfterLoad(!muteSolo);
    return true;
}

// Does the same for a COM stream, where the reader has to know the image size beforehand and run
// the check itself. No ready callback is used.
bool CSynthMemory::loadViaComStream(IStream* stream)
{
    if (!m_server || !m_multi || !m_voice || !stream)
        return false;
    bool muteSolo = false;
    const bool loaded = loadStreamImages(
        [stream](ILibraryFile& file, QByteArray* image) {
            const int size = file.dataSize();
            if (size <= 0)
                return false;
            *image = QByteArray(size, Qt::Uninitialized);
            ULONG got = 0;
            // A COM stream may deliver fewer bytes than were asked for, so the count is compared
            // as well as the result code; a short image is refused before it is checked.
            return stream->Read(image->data(), ULONG(size), &got) == S_OK && got == ULONG(size)
                   && file.check(image->constData());
        },
        {}, &muteSolo);
    if (!loaded)
        return false;
    refreshAfterLoad(true);
    return true;
}

// Saves the edit buffer data inside the multi map. resetVoiceParameterData puts it back later, and
// deleteVoiceParameterData drops it instead.
void CSynthMemory::getVoiceParameterData()
{
    if (m_multi && m_multi->voiceMemory())
        m_multi->voiceMemory()->getEditBufferData(0, &m_multi->voiceParameterData());
}

// Writes the saved data back to the edit buffer, empties the saved copy, then reads the program of
// each part with the relink flag set. Needs an earlier getVoiceParameterData to have something to
// restore.
void CSynthMemory::resetVoiceParameterData()
{
    if (!m_multi || !m_multi->voiceMemory())
        return;
    m_multi->voiceMemory()->setEditBufferData(0, &m_multi->voiceParameterData());
    m_multi->voiceParameterData().clear();
    for (int part = 0; part < kParts; ++part) {
        // Set again for each part, because a read that acts on the flag uses it up.
        m_multi->setRelink(true);
        const unsigned char program[3] = {kPartGroup, static_cast<unsigned char>(part), kProgram};
        unsigned char* ptr = nullptr;
        unsigned char size = 0;
        // The read is made for its effect on the links; the pointer and size it returns are not
        // used.
        m_multi->getParamDataPtr(0, program, &ptr, &size);
    }
    // A part whose program is no copy trigger leaves the flag set; later reads must not re-send.
    m_multi->setRelink(false);
}

void CSynthMemory::deleteVoiceParameterData()
{
    if (m_multi)
        m_multi->voiceParameterData().clear();
}

// Switches the host's MIDI thru off, or back to what it was. False means that nothing changed: no
// host, already in the wanted state, or the host refused. A second off call therefore cannot
// replace the saved setting with the cleared one.
bool CSynthMemory::turnOffThruPort(IHostProperties* host, bool off)
{
    if (!host || off == m_thruOff)
        return false;
    if (off) {
        unsigned char saved[kThruSize];
        if (FAILED(host->getProperty(kThruPropertySet, 0, saved, kThruSize)))
            return false;
        unsigned char cleared[kThruSize];
        std::memcpy(cleared, saved, kThruSize);
        // Only the first four of the twelve bytes are cleared; the rest go back to the host as
        // they were read.
        std::memset(cleared, 0, 4);
        if (FAILED(host->setProperty(kThruPropertySet, 0, cleared, kThruSize)))
            return false;
        // Saved only after the host has accepted the change, so a failed call leaves both the
        // saved setting and the flag as they were.
        std::memcpy(m_savedThru, saved, kThruSize);
        m_thruOff = true;
        return true;
    }
    // If the host refuses, m_thruOff stays true and the restore can be tried again with the same
    // saved bytes.
    if (FAILED(host->setProperty(kThruPropertySet, 0, m_savedThru, kThruSize)))
        return false;
    m_thruOff = false;
    return true;
}
