#include "model/CPrmCtrl.h"

#include "model/CDataFolder.h"
#include "model/CIniFileData.h"
#include "model/ErrorBox.h"
#include "model/IBulkEngine.h"
#include "model/IMapReaderFactory.h"
#include "model/IPlugInBoards.h"
#include "model/IRemoteControl.h"
#include "model/IVoiceMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace {

const QString kMultiFolder = QStringLiteral("TZEDITOR/CALYX-VELAZN");
const QString kVoiceFolder = QStringLiteral("TZEditor/CALYX-VELAZN/CALYX-VELAZN(Voice)");
const QString kMultiFile = QStringLiteral("MECALYX-VELAZN");
const QString kVoiceFile = QStringLiteral("VECALYX-VELAZN");
const QString kPresetsFile = QStringLiteral("CALYX-VELAPRESETS");
constexpr int kSurfaceModel = 1;
constexpr int kUpdateEverything = 15;

} // namespace

CPrmCtrl::CPrmCtrl(IMemAPIServer* server, IMapReaderFactory* readers)
    : m_server(server), m_readers(readers), m_blocks(std::make_unique<CEditorBlk>()),
      m_changes(server)
{
    reset();
}

CPrmCtrl::~CPrmCtrl()
{
    destroyReaders();
    m_remote.reset();
}

void CPrmCtrl::reset()
{
    m_path.clear();
    m_kind = MultiMap;
    // The device number and the surface flags are settings of the connection, not of the
    // document: a map re-created for a new document keeps what the server gave it, or its
    // messages would go to another device and the surface would stop answering.
    const unsigned char device = m_settings.deviceNumber;
    m_settings = DeviceSettings();
    m_settings.deviceNumber = device;
    m_boardCheck = 0;
    m_relink = false;
    m_presetsStored = false;
}

int CPrmCtrl::create(int kind)
{
    return create(kind, CDataFolder::moduleFolder());
}

int CPrmCtrl::create(int kind, const QString& dataFolder)
{
    reset();
    m_kind = kind;
    m_moduleFolder = dataFolder;
    QString fileName;
    if (kind == VoiceMap) {
        fileName = kVoiceFile;
        m_folder = dataFolder + "/" + kVoiceFolder + "/";
        m_boardsAndStyles = false;
    } else {
        fileName = kMultiFile;
        m_folder = dataFolder + "/" + kMultiFolder + "/";
    }
    m_folder = CDataFolder::resolve(m_folder);
    if (!m_folder.endsWith('/'))
        m_folder += '/';
    m_path = CDataFolder::resolve(m_folder + fileName + ".tpm");
    return load();
}

void CPrmCtrl::destroyReaders()
{
    // Readers that point into the block model go first.
    m_special.reset();
    m_copyPrm.reset();
    m_copyBlk.reset();
    m_asgnStyle.reset();
    m_dispStyle.reset();
    m_boards.reset();
    m_bulk.reset();
    m_voices.reset();
    m_blkAdrs.reset();
    m_hdr.reset();
}

void CPrmCtrl::makeReaders()
{
    // A new document loads every reader afresh into new objects, so nothing read before (and no
    // connection to an old bulk engine) is kept twice.
    destroyReaders();
    m_readersStamp = nextLayoutStamp();
    m_blocks = std::make_unique<CEditorBlk>();
    m_hdr = std::make_unique<CHdr>();
    m_blkAdrs = std::make_unique<CBlkAdrs>();
    m_dispStyle = std::make_unique<CDispStyle>();
    m_asgnStyle = std::make_unique<CAsgnStyle>();
    m_copyBlk = std::make_unique<CCopyBlkInfo>();
    m_copyPrm = std::make_unique<CCopyPrmInfo>();
    m_special = std::make_unique<CSpecialPrmInfo>();
    if (m_readers) {
        m_voices = m_readers->createVoiceMemory(this);
        m_bulk = m_readers->createBulkEngine(this);
        if (m_boardsAndStyles)
            m_boards = m_readers->createPlugInBoards(this);
        if (m_kind == MultiMap && !m_remote)
            m_remote = m_readers->createRemoteControl(this);
    }
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // A map made on a host thread without an event loop hands the objects that need events
        // and timers to the GUI thread.
        for (QObject* object : {m_bulk ? m_bulk->signalSource() : nullptr,
                                m_remote ? m_remote->signalSource() : nullptr})
            if (object && object->thread() == QThread::currentThread()
                && object->thread() != app->thread())
                object->moveToThread(app->thread());
    }
}

MapLayoutStamp CPrmCtrl::layoutStamp() const
{
    return {m_readersStamp, m_boards ? m_boards->layoutStamp() : 0};
}

int CPrmCtrl::load()
{
    makeReaders();
    m_loadProblem.clear();
    // A file that cannot be read at all says why; otherwise the part of it that failed is named.
    const auto fail = [this](const char* what) {
        QString why;
        if (findIniFileData(m_path, &why) || why.isEmpty())
            why = QStringLiteral("its %1 cannot be read").arg(QLatin1String(what));
        m_loadProblem = m_path + QStringLiteral(": ") + why;
        return 0;
    };
    if (!m_hdr->load(m_path))
        return fail("library header templates");
    if (!m_formats.load(m_path))
        return fail("message templates");
    m_blocks->setOwners(this, &m_formats);
    if (!m_blocks->load(m_path))
        return fail("memory blocks");
    m_blkAdrs->setMidiFormat(&m_formats);
    if (!m_blkAdrs->load(m_path))
        return fail("bank block addresses");
    if (!m_voices)
        return fail("voice memory");
    m_voices->setOwner(m_blocks.get(), &m_formats, this);
    if (!m_voices->load(m_path))
        return fail("voice memory");
    if (!m_bulk || !m_bulk->load(m_path))
        return fail("bulk definitions");
    if (m_boardsAndStyles) {
        if (!m_boards || !m_boards->load(m_folder, m_blocks.get()))
            return fail("plug-in boards");
        m_blocks->setPluginBoards(m_boards.get());
        if (!m_dispStyle->load(m_path, m_boards.get()))
            return fail("display styles");
        if (!m_asgnStyle->load(m_path, m_boards.get()))
            return fail("assign styles");
    }
    m_copyBlk->setLinks(&m_formats, this);
    m_copyPrm->setLinks(&m_formats, this);
    m_special->setLinks(&m_formats, this);
    if (!m_copyBlk->load(m_path) || !m_copyPrm->load(m_path))
        return fail("copy rules");
    if (!m_special->load(m_path))
        return fail("special parameter groups");
    if (m_kind == MultiMap && m_remote && !m_remoteStarted) {
        m_remoteStarted = true;
        m_remote->start(kSurfaceModel, CDataFolder::resolve(m_moduleFolder + "/" + kMultiFolder));
    }
    if (m_kind == VoiceMap)
        m_presetsStored = loadPresets() != 0;
    return 1;
}

void CPrmCtrl::setOutPort(TMIDIProxyInOut* port, int index)
{
    if (index < 0 || index > 1)
        return;
    m_ports[index] = port;
    if (index == 1 && isMultiMap() && port && m_remote)
        m_remote->update(kUpdateEverything);
}

TMIDIProxyInOut* CPrmCtrl::getOutPort(int index) const
{
    if (m_suppressed || index < 0 || index > 1)
        return nullptr;
    return m_ports[index];
}

const ASSIGN_RULE_DATA* CPrmCtrl::getAssignRule(int index) const
{
    return m_blocks->getAssignRule(index);
}

void CPrmCtrl::notifyRemote(const PRM_CHANGE& change)
{
    if (!isMultiMap() || !m_remote || !change.address)
        return;
    m_remote->parameterChanged(change.midi,
                               QByteArray(reinterpret_cast<const char*>(change.address), 3),
                               change.value);
}

QString CPrmCtrl::presetsPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" + kMultiFolder + "/"
           + kPresetsFile;
}

QString CPrmCtrl::installedPresetsPath() const
{
    return CDataFolder::resolve(m_moduleFolder + "/" + kMultiFolder + "/" + kPresetsFile);
}

bool CPrmCtrl::savePresets()
{
    const QString path = presetsPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return savePresets(path);
}

bool CPrmCtrl::savePresets(const QString& path)
{
    // The host is told the presets are stored; a failed write must not claim it.
    QString problem = QStringLiteral("there is no voice memory");
    if (!m_voices || !m_voices->writePresets(path, &problem)) {
        showErrorBox(QStringLiteral("The preset voices could not be saved.\n") + path + QStringLiteral(": ") + problem);
        return false;
    }
    m_presetsStored = true;
    return true;
}

int CPrmCtrl::loadPresets()
{
    // The read replaces nothing unless the whole file is right, so a damaged file of the user's
    // leaves the installed one to try.
    return loadPresets(presetsPath()) || loadPresets(installedPresetsPath()) ? 1 : 0;
}

int CPrmCtrl::loadPresets(const QString& path)
{
    return m_voices ? m_voices->readPresets(path) : 0;
}
