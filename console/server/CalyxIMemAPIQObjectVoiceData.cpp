// The voice-data operations of the facade: the voice library, import files of older editors,
// the edit buffer with compare and audition, the clipboard, the edit-buffer voice name and the
// native-parameter dialogs of the plug-in boards.

#include "CalyxIMemAPIQObject.h"

#include "CalyxIMemAPI.h"
#include "ServerLockGuard.h"
#include "VoiceClipboard.h"

#include "files/CLibraryFile.h"
#include "interfaces/IClientServices.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/CTmbMem.h"
#include "model/ILibraryFile.h"
#include "model/IVoiceMemory.h"
#include "utilities/NS_Utilities.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Moves voices between the library, the edit buffer, import files and the clipboard, and tells the
// rest of the editor about it. A typical change checks the server and its memory, works under a
// ServerLockGuard and, once the lock is released, calls NotifyAll or emits signals. An import file
// lives from loadImportFile to closeImportFile and travels between them as an untyped pointer. The
// type, bank and voice recorded for the edit buffer decide which voice compare mode loads, when
// editor windows are closed and how the edit name is laid out. Auditions are queued under the lock
// and sent after it.
const QUuid kDialogsAddOn(QStringLiteral("{1ACA2154-5EFA-4154-8CF4-10A8B1B8720F}"));
const QUuid kVoiceEditor(QStringLiteral("{C982C1C9-DF7D-456E-9147-E7B66A941757}"));
constexpr int kOpenVoiceEditor = 3;
constexpr int kCompareOn = 36;
constexpr int kCompareOff = 34;

// The editor windows of one voice type: closed when the edit buffer changes type.
struct WindowSet {
    const char* identity;
    int windows;
};
constexpr WindowSet kVoiceTypeWindows[] = {
    {"{2FF2DEBB-C7AD-4FFB-BADC-C349EC4078A9}", 4},
    {"{CD38DC80-836E-4644-93C8-61FC10C5F9C0}", 35},
    {"{E3D3AD7B-79EA-49DC-8D0F-5EA17650C19C}", 1},
    {"{6E9FAE4D-0CEE-41E7-9DAE-EB76550B2AA6}", 4},
};

// Voices an older voice file lacks, filled with the bank's initial voice: per voice-data entry of
// the file (entry k holds library bank k) and generation code 0 to 2, the first voice to fill. The
// third entry has no voices in those files; the import leaves the memory's own there.
constexpr int kImportFillFirst[][3] = {
    {128, 128, 128}, {0, 0, 128}, {128, 128, 128}, {16, 16, 32}, {64, 64, 64}, {64, 64, 64}, {64, 64, 0},
};

constexpr const char* kNativeParamsBoards[] = {"BRD480-QG", "BRD480-QF", "BRD480-QE", "BRD480-QD",
                                               "BRD480-QC", "BRD480-QB", "BRD480-QA"};

// Gives the board's slot in m_nativeParamsDialogs, so the order of the table fixes the order of
// that array: BRD480-QG is 0 and BRD480-QA is 6. A name outside the table gives -1, which has to
// be tested before it is used as an index.
int nativeParamsIndex(const QString& board)
{
    const auto* end = std::end(kNativeParamsBoards);
    const auto* found = std::find_if(std::begin(kNativeParamsBoards), end,
                                     [&](const char* name) { return board == QLatin1String(name); });
    return found == end ? -1 : int(found - std::begin(kNativeParamsBoards));
}

// The edit buffer's voice types by the name of its bank (case-sensitive): "Norm", else "Drum",
// else a plug-in board's voice.
constexpr const char* kVoiceTypeNames[] = {"Normal", "Drum", "Plugin"};

// "Norm" is tested first, so a name holding both words counts as type 0. An empty name, which
// bankName returns on failure, falls through to 2.
int voiceTypeOfBank(const QString& bankName)
{
    if (bankName.contains(QLatin1String("Norm")))
        return 0;
    return bankName.contains(QLatin1String("Drum")) ? 1 : 2;
}

// The cast checks nothing at run time: it holds only for a pointer that started out as an
// ILibraryFile, like the one loadImportFile returns.
ILibraryFile* importFile(void* file)
{
    return static_cast<ILibraryFile*>(file);
}

} // namespace

// The generation is used as a column of kImportFillFirst and must be 0 to 2; loadImportFile calls
// this only for codes below 3. For entry 3 the fill starts at voice 16 for codes 0 and 1 and at
// voice 32 for code 2, and runs up to the file's voice count. A start at or beyond that count
// fills nothing.
void CalyxIMemAPIQObject::fillImportVoices(ILibraryFile* file, int generation)
{
    CSynthMemory* memory = m_server->memory();
    for (int entry = 0; entry < int(std::size(kImportFillFirst)); ++entry) {
        int initSize = 0;
        const unsigned char* init = memory->getInitVoiceData(entry, &initSize);
        if (!init || initSize <= 0)
            continue;
        // A record takes at most its own size; a directory record longer than the initial voice
        // is zero-filled.
        const size_t record = size_t(std::clamp(file->recordSize(short(entry)), 0, initSize));
        // With a directory record of 40 bytes and an initial voice of 30, 30 bytes are copied and
        // the last 10 stay zero; a directory record of 20 takes the first 20. A negative size
        // becomes 0, and then no directory record is set.
        std::vector<unsigned char> directory(size_t(std::max(file->directoryRecordSize(), 0)), 0);
        std::memcpy(directory.data(), init, std::min(directory.size(), size_t(initSize)));
        for (int voice = kImportFillFirst[entry][generation]; voice < file->voiceCount(short(entry)); ++voice) {
            unsigned char* target = file->getVoiceData(short(entry), short(voice), nullptr);
            if (!target)
                break;
            // If the file's record is longer than the initial voice, the bytes beyond it keep what
            // the file held.
            std::memcpy(target, init, record);
            if (!directory.empty())
                file->setDirectoryRecord(short(entry), short(voice), directory.data());
        }
    }
}

void* CalyxIMemAPIQObject::loadImportFile(QString name)
{
    if (!m_server || !m_server->memory())
        return nullptr;
    // The code is taken from the file before anything is loaded, and one outside 0 to 3 ends in
    // the error message. Code 3 is loaded like the others but gets no fill.
    const int generation = CLibraryFile::generationCode(name);
    if (generation < 0 || generation > 3) {
        showFileError("Error opening file");
        return nullptr;
    }
    std::unique_ptr<ILibraryFile> file;
    {
        ServerLockGuard guard(m_server);
        file = m_server->memory()->loadImportFile(name);
    }
    if (!file) {
        showFileError("Error opening file");
        return nullptr;
    }
    if (generation < 3)
        fillImportVoices(file.get(), generation);
    // The unique_ptr gives the object up here: the caller now owns it and has to pass it to
    // closeImportFile, or it leaks.
    return file.release();
}

void CalyxIMemAPIQObject::closeImportFile(void* file)
{
    // The cast back to the interface is needed because deleting through a void pointer would not
    // run the destructor. A null pointer does nothing.
    delete importFile(file);
}

bool CalyxIMemAPIQObject::copyToMainVoices(void* file, short fileBank, short fileVoice, short bank, short voice,
                                           bool notify)
{
    ILibraryFile* import = importFile(file);
    CPrmCtrl* voices = m_server && m_server->memory() ? m_server->memory()->voiceMap() : nullptr;
    if (!import || !voices || fileVoice < 0 || fileVoice >= import->voiceCount(fileBank))
        return false;
    bool copied = false;
    {
        ServerLockGuard guard(m_server);
        // The library's voice map is lent to the import file for this one call, and the file's
        // former map is put back whether or not the import succeeded.
        CPrmCtrl* previous = import->setMap(voices);
        copied = import->importVoice(fileBank, fileVoice, bank, voice, false);
        import->setMap(previous);
    }
    // On another thread the refresh is left out even if notify is set. Otherwise it runs after the
    // lock is released, also when nothing was copied.
    if (notify && NS_Utilities::mainThreadRunning())
        NotifyAll();
    return copied;
}

QString CalyxIMemAPIQObject::importBankName(void*, short bank)
{
    // The file argument is ignored: the name is that of the library bank with the same number, and
    // a bank that is not editable gives an empty one.
    return isBankEditable(bank) ? bankName(bank) : QString();
}

int CalyxIMemAPIQObject::importBankType(void*, short bank)
{
    return isBankEditable(bank) ? bankType(bank) : -1;
}

QString CalyxIMemAPIQObject::importVoiceName(void* file, short bank, short voice)
{
    ILibraryFile* import = importFile(file);
    if (!import || voice < 0 || voice >= import->voiceCount(bank))
        return QString();
    return import->voiceName(bank, voice);
}

QString CalyxIMemAPIQObject::bankName(short bank)
{
    QString name;
    if (bank < 0 || !m_server || !m_server->memory() || !m_server->memory()->bankName(bank, &name))
        return QString();
    return name;
}

int CalyxIMemAPIQObject::bankType(short bank)
{
    if (bank < 0 || !m_server || !m_server->memory())
        return -1;
    return m_server->memory()->bankType(bank);
}

QString CalyxIMemAPIQObject::shortBankName(int msb, int lsb)
{
    QString name;
    if (!m_server || !m_server->memory() || !m_server->memory()->shortBankName(msb, lsb, &name))
        return QString();
    return name;
}

bool CalyxIMemAPIQObject::isBankEditable(short bank)
{
    return m_server && m_server->memory() && m_server->memory()->isBankEditable(bank);
}

QString CalyxIMemAPIQObject::nthDisplayBank(short n, short& bank, short& msb, short& lsb)
{
    // Zeroed first, so a failed lookup leaves 0 in the outputs and not the values of an earlier
    // call.
    bank = msb = lsb = 0;
    QString name;
    int type = 0;
    int bankMsb = 0;
    int bankLsb = 0;
    int libraryBank = 0;
    if (!m_server || !m_server->memory()
        || !m_server->memory()->nthDisplayBank(n, &name, &type, &bankMsb, &bankLsb, &libraryBank))
        return QString();
    bank = short(libraryBank);
    msb = short(bankMsb);
    lsb = short(bankLsb);
    // An entry of type 1 stands for a library bank and takes its name from there; other types keep
    // the name from the display list.
    return type == 1 ? bankName(bank) : name;
}

QString CalyxIMemAPIQObject::voiceName(short bank, short voice)
{
    QString name;
    if (!m_server || !m_server->memory() || !m_server->memory()->voiceName(bank, voice, &name))
        return QString();
    return name;
}

QString CalyxIMemAPIQObject::voiceNameCategory(short bank, short voice, QString& category)
{
    QString name;
    if (!m_server || !m_server->memory() || !m_server->memory()->voiceNameCategory(bank, voice, &name, &category)) {
        // Cleared so that the caller does not go on showing the category of an earlier lookup.
        category = QString();
        return QString();
    }
    return name;
}

void CalyxIMemAPIQObject::setVoiceName(short bank, short voice, const QString& name)
{
    if (m_server && m_server->memory())
        m_server->memory()->setVoiceName(bank, voice, name);
}

bool CalyxIMemAPIQObject::initVoice(short bank, short voice)
{
    CPrmCtrl* voices = m_server && m_server->memory() ? m_server->memory()->voiceMap() : nullptr;
    return voices && voices->initVoice(bank, voice);
}

bool CalyxIMemAPIQObject::loadToEditBuffer(short bank, short voice, bool openEditor)
{
    IClientServices* services = m_server ? m_server->MAPI_cs() : nullptr;
    if (!services || !m_server->memory())
        return false;
    // Has to be set before Invoke, because a QPointer notices only a deletion that happens after
    // it was set.
    const QPointer<CalyxIMemAPIQObject> self(this);
    bool loaded = false;
    {
        ServerLockGuard guard(m_server);
        loaded = m_server->memory()->loadToEditBuffer(bank, voice);
    }
    if (!loaded)
        return false;
    if (openEditor) {
        // Forced, so the audition voice is set to none whatever was remembered before.
        setMonitorVoice(-1, 0, nullptr, true);
        QUuid identity = kVoiceEditor;
        QWidget* window = nullptr;
        services->Invoke(&identity, kOpenVoiceEditor, &window, nullptr, true);
    }
    // The editor window may have closed the editor, and the facade with it.
    if (!self)
        return false;
    // The order matters from here on. checkEditorWindows reads the type of the voice just loaded,
    // and the init links are refreshed before flush applies them. flush announces -1, -1, so the
    // signal with the real bank and voice has to follow it for listeners to end on the right
    // voice.
    dirty(false);
    m_server->memory()->setCompareMode(false);
    checkEditorWindows();
    m_server->memory()->voiceMap()->refreshInitLinks();
    flush(false);
    emit editBufferLoaded(bank, voice);
    emit enterCompareMode(false);
    NotifyAll();
    announceEditVoiceName();
    return true;
}

bool CalyxIMemAPIQObject::storeEditBuffer(short bank, short voice)
{
    if (!m_server || !m_server->memory())
        return false;
    {
        ServerLockGuard guard(m_server);
        if (!m_server->memory()->storeEditBuffer(bank, voice))
            return false;
    }
    NotifyAll();
    // The edits have passed from the buffer to the library: the buffer no longer counts as
    // modified, and the library now does.
    dirty(false);
    setVoiceLibraryDirty(true);
    emit voiceStored(bank, voice);
    return true;
}

// Switching on keeps the edited voice in m_compareBuffer and loads the stored voice in its place;
// switching off puts the kept voice back. Edits therefore survive the comparison, while changes
// made to the buffer during it are overwritten.
void CalyxIMemAPIQObject::setCompareMode(bool on)
{
    IClientServices* services = m_server ? m_server->MAPI_cs() : nullptr;
    CSynthMemory* memory = m_server ? m_server->memory() : nullptr;
    if (!services || !memory)
        return;
    if (on != memory->compareMode()) {
        // While this is set, setEditVoiceName ignores names, so a window that reacts to the switch
        // cannot write one into a buffer that is being exchanged.
        m_compareSwitching = true;
        memory->setCompareMode(on);
        CPrmCtrl* voices = memory->voiceMap();
        auto* voiceMemory = dynamic_cast<CTmbMem*>(voices->voiceMemory());
        short type = 0;
        short bank = -1;
        short voice = -1;
        voices->getEditBufferVoice(&type, &bank, &voice);
        // Without a recorded bank and voice there is no stored voice to compare with: the mode
        // changes and the signals go out, but the buffer stays as it is.
        const bool recorded = bank != -1 && voice != -1 && voiceMemory;
        QUuid identity = kDialogsAddOn;
        QWidget* result = nullptr;
        if (on) {
            services->Invoke(&identity, kCompareOn, &result, nullptr, true);
            if (recorded) {
                ServerLockGuard guard(m_server);
                // The save must come before the load, which overwrites the edit buffer.
                voiceMemory->saveEditBuffer(&m_compareBuffer, true);
                if (memory->loadToEditBuffer(bank, voice))
                    voices->refreshInitLinks();
            }
        } else {
            if (recorded) {
                ServerLockGuard guard(m_server);
                voiceMemory->restoreEditBuffer(&m_compareBuffer, true);
            }
            // The reverse of switching on: there the dialogs add-on is called before the buffer
            // changes, here after the edits are back.
            services->Invoke(&identity, kCompareOff, &result, nullptr, true);
            voices->refreshInitLinks();
        }
        m_compareSwitching = false;
        NotifyAll();
        emit editBufferLoaded(-2, -2);
        announceEditVoiceName();
    }
    // Sent even if the mode was already the requested one, so a control that asked for it still
    // gets its answer.
    emit enterCompareMode(on);
}

bool CalyxIMemAPIQObject::compareMode()
{
    return m_server && m_server->memory() && m_server->memory()->compareMode();
}

void CalyxIMemAPIQObject::checkEditorWindows()
{
    IClientServices* services = m_server ? m_server->MAPI_cs() : nullptr;
    if (!services || !m_server->memory())
        return;
    short type = -1;
    short bank = -1;
    short voice = -1;
    m_server->memory()->voiceMap()->getEditBufferVoice(&type, &bank, &voice);
    // A last type of -1 counts as none seen yet, so the first call only records the type. A later
    // change, say from 0 to 1, goes through all four sets, up to 4 + 35 + 1 + 4 = 44 windows, and
    // not just those of the type being left.
    if (m_lastEditVoiceType == -1 || m_lastEditVoiceType == type) {
        m_lastEditVoiceType = type;
        return;
    }
    m_lastEditVoiceType = type;
    for (const WindowSet& set : kVoiceTypeWindows) {
        QUuid identity(QString::fromLatin1(set.identity));
        // Window numbers start at 1, and a number without a window is passed over.
        for (int number = 1; number <= set.windows; ++number) {
            QWidget* window = nullptr;
            if (services->GetEditorWindow(&identity, number, &window) == S_OK && window)
                services->CloseEditorWindow(window);
        }
    }
}

bool CalyxIMemAPIQObject::copyToClipboard(short bank, short first, short last, void* file)
{
    CSynthMemory* memory = m_server ? m_server->memory() : nullptr;
    if (!memory || first < 0 || last < first)
        return false;
    QByteArray block;
    if (ILibraryFile* import = importFile(file)) {
        // The import file's voices pass through the library bank: the library's own voices are
        // kept and put back, and no observer sees the borrowed ones.
        CPrmCtrl* voices = memory->voiceMap();
        // Filled completely before the first voice is overwritten, so a voice that cannot be read
        // ends the call with the library unchanged. For voices 3 to 5 it holds three entries, and
        // voice 5 is kept[2].
        std::vector<QByteArray> kept;
        {
            ServerLockGuard guard(m_server);
            for (int voice = first; voice <= last; ++voice) {
                int size = 0;
                const unsigned char* data = voices->getVoiceData(bank, voice, &size);
                if (!data || size <= 0)
                    return false;
                // This constructor copies the bytes, so the kept voice does not change when the
                // bank is written over.
                kept.emplace_back(reinterpret_cast<const char*>(data), size);
            }
        }
        bool copied = true;
        for (int voice = first; voice <= last && copied; ++voice)
            copied = copyToMainVoices(import, bank, short(voice), bank, short(voice), false);
        ServerLockGuard guard(m_server);
        copied = copied && memory->getVoiceData(bank, first, last, &block);
        // Runs over the full range even if the copy failed: when the second of three voices cannot
        // be imported, the first has already been replaced and must still be put back.
        for (int voice = first; voice <= last; ++voice) {
            const QByteArray& data = kept[size_t(voice - first)];
            voices->setVoiceData(bank, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), bank,
                                 voice);
        }
        if (!copied)
            return false;
    } else {
        ServerLockGuard guard(m_server);
        if (!memory->getVoiceData(bank, first, last, &block))
            return false;
    }
    VoiceClipboard::write(block);
    return true;
}

bool CalyxIMemAPIQObject::canPasteVoiceBlock(short bank, const QByteArray& block)
{
    // This also fails without a server or memory, which is why both are used below without a
    // further check.
    if (!isBankEditable(bank))
        return false;
    // The block may come from another program: its bank byte must name a bank of the target's
    // type, its length must be what its range needs, and the range must lie inside that bank.
    const std::optional<int> source = VoiceClipboard::sourceBank(block);
    // The test for -1 stands by itself because two unknown types would otherwise count as equal.
    if (!source || bankType(short(*source)) == -1 || bankType(short(*source)) != bankType(bank))
        return false;
    const IVoiceMemory* voices = m_server->memory()->voiceMap()->voiceMemory();
    const auto header = VoiceClipboard::readHeader(block, voices->bankVoiceSize(bank));
    // Voices are counted from 0: in a bank of 128 voices a last voice of 127 passes and 128 does
    // not.
    return header && header->last < voices->bankVoiceCount(*source);
}

bool CalyxIMemAPIQObject::pasteVoiceBlock(short bank, short first, const QByteArray& block)
{
    if (!canPasteVoiceBlock(bank, block))
        return false;
    ServerLockGuard guard(m_server);
    return m_server->memory()->setVoiceData(bank, first, &block);
}

bool CalyxIMemAPIQObject::canPasteFromClipboard(short bank, short)
{
    return canPasteVoiceBlock(bank, VoiceClipboard::read());
}

bool CalyxIMemAPIQObject::pasteFromClipboard(short bank, short first)
{
    // Reads the clipboard afresh, since its content may have changed after canPasteFromClipboard
    // was asked. The check inside pasteVoiceBlock and the write then work on the same block.
    return pasteVoiceBlock(bank, first, VoiceClipboard::read());
}

bool CalyxIMemAPIQObject::getVoiceData(short bank, short first, short last, QByteArray& data)
{
    if (!m_server || !m_server->memory())
        return false;
    ServerLockGuard guard(m_server);
    return m_server->memory()->getVoiceData(bank, first, last, &data);
}

void CalyxIMemAPIQObject::setVoiceData(short bank, short first, const QByteArray& data)
{
    if (!m_server || !m_server->memory())
        return;
    ServerLockGuard guard(m_server);
    m_server->memory()->setVoiceData(bank, first, &data);
}

bool CalyxIMemAPIQObject::moveVoices(short bank, short first, short last, short to)
{
    if (!m_server || !m_server->memory())
        return false;
    {
        ServerLockGuard guard(m_server);
        if (!m_server->memory()->moveVoices(bank, first, last, to))
            return false;
    }
    // Called after the guard's block has ended, so that observers do not run while this method
    // holds the lock.
    NotifyAll();
    return true;
}

void CalyxIMemAPIQObject::sendMonitorMessages()
{
    // An audition goes out without a pause between its messages. Each message goes through the
    // same tick as a paced dump: the end of the audition stops the bulk engines after the tick,
    // not from inside it, where the memory's lock is held.
    while (tickMemory()) {
    }
}

void CalyxIMemAPIQObject::monitorImportVoice(void* file, short bank, short voice)
{
    if (!m_server || !m_server->memory() || !file)
        return;
    bool queued = false;
    {
        ServerLockGuard guard(m_server);
        queued = m_server->memory()->monitorImportVoice(file, bank, voice, this);
    }
    // The result is carried out of the guarded block because the sending loop must start without
    // this method's lock.
    if (queued)
        sendMonitorMessages();
}

void CalyxIMemAPIQObject::monitorVoice(short bank, short voice)
{
    if (!m_server || !m_server->memory())
        return;
    bool queued = false;
    {
        ServerLockGuard guard(m_server);
        queued = m_server->memory()->monitorVoice(bank, voice, this);
    }
    if (queued)
        sendMonitorMessages();
}

void CalyxIMemAPIQObject::monitorEditBuffVoice(short bank, short)
{
    if (!m_server || !m_server->memory())
        return;
    short type = 0;
    short recordedBank = 0;
    short voice = 0;
    bool queued = false;
    {
        ServerLockGuard guard(m_server);
        // A result of 0 means that the buffer has a recorded voice, and without one nothing is
        // auditioned. recordedBank and voice are filled but not used: the bank to audition is the
        // caller's.
        queued = m_server->memory()->voiceMap()->getEditBufferVoice(&type, &recordedBank, &voice) == 0
                 && m_server->memory()->monitorEditBuffVoice(this, bank);
    }
    if (queued)
        sendMonitorMessages();
}

void CalyxIMemAPIQObject::getEditBufferVoice(short& bank, short& voice, bool& notRecorded)
{
    // Without a server or memory the outputs keep what the caller put there, so callers set them
    // to 0 and false beforehand.
    if (!m_server || !m_server->memory())
        return;
    short type = 0;
    notRecorded = m_server->memory()->voiceMap()->getEditBufferVoice(&type, &bank, &voice) != 0;
}

void CalyxIMemAPIQObject::ObserveEditVoiceName()
{
    m_observingEditVoiceName = true;
}

// The edit-voice name is read and written in the voice map's edit buffer, laid out as a voice of
// the edit voice's bank. The voice editor's named groups for it are not in the multi's address
// dictionary: bound through it, each character would be written to the master volume.
short CalyxIMemAPIQObject::editBankOfType(int type)
{
    // Needs a server with a memory, since the scan below uses both unchecked; getEditVoiceName and
    // setEditVoiceName test for them first.
    short bank = 0;
    short voice = 0;
    bool notRecorded = false;
    getEditBufferVoice(bank, voice, notRecorded);
    if (voiceTypeOfBank(bankName(bank)) == type)
        return bank;
    // A name for the edit buffer of another type: the first bank of that type lays it out.
    IVoiceMemory* voices = m_server->memory()->voiceMap()->voiceMemory();
    // Banks without voices are passed over. With a "Norm" bank in the edit buffer and type 1 asked
    // for, this returns the lowest bank that has voices and "Drum" in its name.
    for (short other = 0; voices && other < voices->bankCount(); ++other)
        if (voices->bankVoiceCount(other) > 0 && voiceTypeOfBank(bankName(other)) == type)
            return other;
    // No bank can lay out a name of this type; callers must test for -1 before they touch the
    // buffer.
    return -1;
}

void CalyxIMemAPIQObject::announceEditVoiceName()
{
    // The signal goes out only once ObserveEditVoiceName has been called; until then the name is
    // not even read.
    if (!m_observingEditVoiceName)
        return;
    int type = 0;
    QString typeName;
    getEditVoiceType(type, typeName);
    emit editVoiceNameChanged(getEditVoiceName(), type);
}

QString CalyxIMemAPIQObject::getEditVoiceName()
{
    if (!m_server || !m_server->memory())
        return QString();
    int type = 0;
    QString typeName;
    getEditVoiceType(type, typeName);
    // The type was just derived from the edit buffer's own bank, so this normally returns that
    // bank without a scan.
    const short bank = editBankOfType(type);
    ServerLockGuard guard(m_server);
    IVoiceMemory* voices = m_server->memory()->voiceMap()->voiceMemory();
    return voices && bank >= 0 ? voices->editBufferVoiceName(bank) : QString();
}

void CalyxIMemAPIQObject::setEditVoiceName(const QString& name, int type)
{
    if (m_compareSwitching || !m_server || !m_server->memory())
        return;
    // Values other than 1 and 2 are taken as 0, so a type of 5 names a Normal voice.
    const int row = type == 1 || type == 2 ? type : 0;
    const short bank = editBankOfType(row);
    IVoiceMemory* voices = m_server->memory()->voiceMap()->voiceMemory();
    if (!voices || bank < 0)
        return;
    QString stored;
    {
        ServerLockGuard guard(m_server);
        voices->setEditBufferVoiceName(bank, name.left(kVoiceNameLength));
        // Read back so that the signal carries the name as the buffer now holds it, which can be
        // shorter than the one passed in.
        stored = voices->editBufferVoiceName(bank);
    }
    emit editVoiceNameChanged(stored, row);
}

void CalyxIMemAPIQObject::getEditVoiceType(int& type, QString& typeName)
{
    short bank = 0;
    short voice = 0;
    bool notRecorded = false;
    getEditBufferVoice(bank, voice, notRecorded);
    type = voiceTypeOfBank(bankName(bank));
    // The type is 0 to 2 and so fits the three names. With no bank name to go by it is 2,
    // "Plugin".
    typeName = QLatin1String(kVoiceTypeNames[type]);
}

void CalyxIMemAPIQObject::selectPluginBoard(int board, bool on)
{
    if (m_server && m_server->memory())
        m_server->memory()->voiceMap()->selectPluginBoard(board, on);
}

void CalyxIMemAPIQObject::initPluginBoardData()
{
    if (!m_server || !m_server->memory())
        return;
    m_server->memory()->voiceMap()->initPluginBoardData();
    selectPluginBoard(-1, true);
}

void CalyxIMemAPIQObject::setPluginBoardCheck(bool check)
{
    if (m_server && m_server->memory())
        m_server->memory()->voiceMap()->setBoardCheckValue(check ? 1 : 0);
}

void CalyxIMemAPIQObject::NP_editorClosing(const QString& board)
{
    // A board that is not in the table is ignored, here and in NP_setCurrentNativeParamsEditor.
    if (const int index = nativeParamsIndex(board); index >= 0)
        m_nativeParamsDialogs[size_t(index)] = nullptr;
}

void CalyxIMemAPIQObject::NP_setCurrentNativeParamsEditor(const QString& board, QWidget* editor)
{
    if (const int index = nativeParamsIndex(board); index >= 0)
        m_nativeParamsDialogs[size_t(index)] = editor;
}

bool CalyxIMemAPIQObject::NP_anyPluginNativeParamsDialogsOpen()
{
    // The slots are QPointers, so a dialog that was destroyed without a call to NP_editorClosing
    // also counts as closed.
    return std::any_of(m_nativeParamsDialogs.begin(), m_nativeParamsDialogs.end(),
                       [](const QPointer<QWidget>& dialog) { return !dialog.isNull(); });
}

QWidget* CalyxIMemAPIQObject::NP_closeAllButOneNativeParamsDialog(const QString& board, bool all,
                                                                  IClientServices* services)
{
    const int keep = all ? -1 : nativeParamsIndex(board);
    QWidget* kept = nullptr;
    for (int index = 0; index < kNativeParamsDialogs; ++index) {
        QWidget* dialog = m_nativeParamsDialogs[size_t(index)];
        if (!dialog)
            continue;
        if (index == keep) {
            kept = dialog;
            continue;
        }
        if (services)
            services->CloseEditorWindow(dialog);
        m_nativeParamsDialogs[size_t(index)] = nullptr;
        return kept;
    }
    return kept;
}

bool CalyxIMemAPIQObject::setMonitorVoice(int bank, int voice, void* file, bool force)
{
    // The result tells whether the audition voice is a new one: bank 3, voice 10 gives true the
    // first time and false when repeated, unless forced. Bank -2 is remembered like any other but
    // gives false.
    if (!force && bank == m_monitorBank && voice == m_monitorVoiceNumber && file == m_monitorFile)
        return false;
    m_monitorBank = bank;
    m_monitorVoiceNumber = voice;
    m_monitorFile = file;
    return bank != -2;
}

void CalyxIMemAPIQObject::getMonitorVoice(int& bank, int& voice, void*& file)
{
    bank = m_monitorBank;
    voice = m_monitorVoiceNumber;
    file = m_monitorFile;
}

void CalyxIMemAPIQObject::flush(bool on)
{
    if (!m_server || !m_server->memory())
        return;
    {
        ServerLockGuard guard(m_server);
        CPrmCtrl* voices = m_server->memory()->voiceMap();
        std::vector<std::array<unsigned char, 3>> addresses;
        for (unsigned char part = 0; part < 4; ++part)
            addresses.push_back({0x44, part, 0});
        // The mask keeps the channel within seven bits: 130 (0x82) becomes 2. With the four part
        // addresses this makes five addresses to go through.
        addresses.push_back({0x4A, static_cast<unsigned char>(m_drumKeyChannel & 0x7F), 0});
        for (const auto& address : addresses) {
            PRM_INFO info;
            // An address the voice map does not know is skipped, and the others are still handled.
            if (!voices->getParamInfo(0, address.data(), &info))
                continue;
            std::array<unsigned char, 256> bytes{};
            // The current bytes are read and handed straight back, so the init links are applied
            // with the values already in place.
            voices->copyParamData(0, address.data(), bytes.data());
            voices->applyInitLink(0, address.data(), bytes.data(), info.size);
        }
    }
    // The pair tells listeners which kind of flush took place; neither names a library voice.
    if (on)
        emit editBufferLoaded(-2, -2);
    else
        emit editBufferLoaded(-1, -1);
    NotifyAll();
}

void CalyxIMemAPIQObject::suppressMIDI(bool on)
{
    if (!m_server || !m_server->memory())
        return;
    // Calls nest: after two calls with true and one with false the depth is 1 and output stays
    // suppressed; the second false brings it to 0 and releases it.
    m_suppressDepth += on ? 1 : -1;
    if (m_suppressDepth >= 0)
        m_server->memory()->voiceMap()->suppressMidiOutput(m_suppressDepth > 0);
}

QString CalyxIMemAPIQObject::voiceNameAndCategory(short msb, short lsb, short program, QString& category)
{
    CSynthMemory* memory = m_server ? m_server->memory() : nullptr;
    if (!memory)
        return QString();
    QString name;
    int type = 0;
    int bankMsb = 0;
    int bankLsb = 0;
    int index = 0;
    // Walks the display list until nthDisplayBank reports its end, and the first entry with both
    // bank numbers equal decides. The index of a type 1 entry is a library bank; for other types
    // it selects a style text, which has no category.
    for (int n = 0; memory->nthDisplayBank(n, &name, &type, &bankMsb, &bankLsb, &index); ++n) {
        if (bankMsb != msb || bankLsb != lsb)
            continue;
        if (type == 1)
            return voiceNameCategory(short(index), program, category);
        category = QString();
        return memory->voiceMap()->getStyleText(index, program);
    }
    return QString();
}
