/*
 * Runs one editor component inside a main window and ties it to the host's port object, MIDI and
 * recall. Starting creates the component, initialises it, loads a project if one is given,
 * connects the MIDI filter and shows the first property page; shutting down undoes this from the
 * user's side inward. Opening a project replaces the component, while saving streams the state of
 * the current one to a file. A failed start can leave some of these parts in place, so shutDown
 * copes with any subset of them and may be called repeatedly.
 */
#include "HostWindow.h"

#include "genericeditor/ClassIds.h"
#include "genericeditor/ComServer.h"

#include "tq5host/IMPEventFilter.h"
#include "tq5host/IMPInitialise.h"
#include "tq5host/IMPNotificationSink.h"

#include "qtappserver/CForeignWindowWrapper.h"

#include "com/ClassRegistry.h"
#include "com/PropertyPage.h"
#include "com/TaskMemory.h"

#include "interfaces/SettingsKeys.h"
#include "utilities/Prompt.h"

#include "com/PersistStream.h"
#include "com/Stream.h"

#include <QCloseEvent>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QCoreApplication>
#include <QMenuBar>
#include <QUuid>

namespace host {

namespace {

// Creates an object through its class factory and returns it with a reference the caller must
// release. The result pointer starts as null, and that is how a failed creation reaches the
// caller.
template <class Interface>
Interface* createObject(REFCLSID classId, REFIID iid)
{
    IClassFactory* factory = nullptr;
    if (FAILED(DllGetClassObject(classId, IID_IClassFactory, reinterpret_cast<void**>(&factory))) || !factory)
        return nullptr;
    void* made = nullptr;
    factory->CreateInstance(nullptr, iid, &made);
    factory->Release();
    return static_cast<Interface*>(made);
}

// A first start finds no port in the editor's settings: the simulated device is named as the
// main port there, so that the editor selects it and counts its ports as set up (a recall needs
// both directions chosen). A choice of the user's, even of one direction only, stays.
void chooseSimulatedDeviceWhenNoPortIsChosen()
{
    QSettings settings(QSettings::UserScope, QLatin1String(SettingsKeys::kDomain), QLatin1String(SettingsKeys::kProduct));
    // A missing or malformed setting parses to a null identity and so counts as not chosen.
    const auto chosen = [&](const char* key) { return !QUuid::fromString(settings.value(QLatin1String(key)).toString()).isNull(); };
    if (chosen(SettingsKeys::kInGuid) || chosen(SettingsKeys::kOutGuid))
        return;
    const QString device = kSimulatedDevicePort.identity.toString();
    settings.setValue(QLatin1String(SettingsKeys::kInGuid), device);
    settings.setValue(QLatin1String(SettingsKeys::kOutGuid), device);
}

} // namespace

// The component is started from the constructor. When that fails the window still exists, without
// a component, and m_startError keeps the reason.
HostWindow::HostWindow(std::unique_ptr<MachinePorts> machinePorts)
    : m_midi(m_host, std::move(machinePorts)), m_pageArea(new QWidget(this))
{
    setWindowTitle(QStringLiteral("VELA ZN Multi Editor"));
    setCentralWidget(m_pageArea);
    QMenu* file = menuBar()->addMenu(tr("&Project"));
    file->addAction(tr("&Open Project..."), this, &HostWindow::openProjectFile);
    file->addAction(tr("&Save Project"), this, [this] {
        if (m_projectPath.isEmpty())
            saveProjectAs();
        else
            saveProject(m_projectPath);
    });
    file->addAction(tr("Save Project &As..."), this, &HostWindow::saveProjectAs);
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);
    QMenu* device = menuBar()->addMenu(tr("&Device"));
    // The lambda reads m_component when the action is triggered, so it follows the component that
    // openProject puts in its place. A null one is handled by the recall, which shows a message.
    device->addAction(tr("&Upload to device"), this, [this] { m_recall.start(m_component, true); });
    device->addAction(tr("&Download from device"), this, [this] { m_recall.start(m_component, false); });
    if (!start())
        shutDown();
}

HostWindow::~HostWindow()
{
    shutDown();
}

// An empty project means a new one. On failure it returns at once with m_startError set and leaves
// what was already created for shutDown to release.
bool HostWindow::start(const QByteArray& project)
{
    // Has to come before the component is created and told of its ports, because the selection is
    // made from these settings.
    chooseSimulatedDeviceWhenNoPortIsChosen();
    m_component = createObject<IMPInitialise>(CLSID_CalyxEditor, IID_IMPInitialise);
    if (!m_component) {
        m_startError = tr("The editor component could not be created.");
        return false;
    }
    DWORD flags = kMPEventClassMIDI;
    if (FAILED(m_component->Initialise(m_host.unknown(), m_midi.sinkUnknown(), nullptr, nullptr, &flags))) {
        m_startError = tr("The editor component could not be initialised.");
        return false;
    }
    // The port lists are complete now: the component selects its ports from them, the simulated
    // device while no port was chosen.
    m_host.notify(kNotifyMIDIPortsChanged);
    if (!project.isEmpty()) {
        IPersistStream* persist = nullptr;
        // The stream is released below whether or not the component offers persistence; without
        // it, loaded keeps its failure code and the project counts as unreadable.
        IStream* stream = createMemoryStream(project.constData(), std::size_t(project.size()));
        HRESULT loaded = E_FAIL;
        if (SUCCEEDED(m_component->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))) && persist) {
            loaded = persist->Load(stream);
            persist->Release();
        }
        stream->Release();
        if (FAILED(loaded)) {
            m_startError = tr("The project could not be read.");
            return false;
        }
    }
    // Connected after the load, so incoming MIDI does not reach the component while its state is
    // being replaced. setFilter holds a reference of its own, hence the release here. A component
    // without a filter still starts, but receives no events from the ports.
    IMPEventFilter* filter = nullptr;
    if (SUCCEEDED(m_component->QueryInterface(IID_IMPEventFilter, reinterpret_cast<void**>(&filter))) && filter) {
        m_midi.setFilter(filter);
        filter->Release();
    }

    ISpecifyPropertyPages* pages = nullptr;
    CAUUID list{};
    if (FAILED(m_component->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages))) || !pages
        || FAILED(pages->GetPages(&list)) || list.cElems < 1) {
        if (pages)
            pages->Release();
        m_startError = tr("The editor component names no property page.");
        return false;
    }
    // Only the first page named is shown. The identifier list was allocated by the component for
    // its caller, so it is freed here once the class id has been used.
    m_page = createObject<IPropertyPage>(list.pElems[0], IID_IPropertyPage);
    CoTaskMemFree(list.pElems);
    pages->Release();
    if (!m_page) {
        m_startError = tr("The editor's property page could not be created.");
        return false;
    }
    m_page->SetPageSite(nullptr);
    IUnknown* objects[] = {m_component};
    m_page->SetObjects(1, objects);
    PROPPAGEINFO info{};
    // Used when the page does not tell its size.
    QSize size(996, 716);
    if (SUCCEEDED(m_page->GetPageInfo(&info))) {
        size = QSize(info.size.cx, info.size.cy);
        // The strings in the page information belong to the caller, even though the window uses
        // none of them.
        CoTaskMemFree(info.pszTitle);
        CoTaskMemFree(info.pszDocString);
        CoTaskMemFree(info.pszHelpFile);
    }
    m_pageArea->setMinimumSize(320, 240);
    // The menu bar takes its height from the window, so it is added: a page of 996 by 716 under a
    // 24 pixel bar needs a window of 996 by 740.
    resize(size + QSize(0, menuBar()->sizeHint().height()));
    m_pageArea->resize(size);
    const RECT rect{0, 0, LONG(size.width()), LONG(size.height())};
    if (FAILED(m_page->Activate(CForeignWindowWrapper::handleOf(m_pageArea), &rect, FALSE))
        || FAILED(m_page->Show(SW_SHOW))) {
        m_startError = tr("The editor's property page could not be shown.");
        return false;
    }
    // Installed last, because a resize seen earlier, such as the one made above, would move a page
    // that is not active yet.
    m_pageArea->installEventFilter(this);
    return true;
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Keeps the page filling its area. The event is passed on afterwards, so the widget still
    // handles its own resize.
    if (watched == m_pageArea && event->type() == QEvent::Resize && m_page) {
        const RECT rect{0, 0, LONG(m_pageArea->width()), LONG(m_pageArea->height())};
        m_page->Move(&rect);
    }
    return QMainWindow::eventFilter(watched, event);
}

// The page is taken down while its parent window still exists. The destructor calls shutDown again
// and then finds nothing left to release.
void HostWindow::closeEvent(QCloseEvent* event)
{
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    shutDown();
    event->accept();
}

namespace {

// Stored in the program's default settings, apart from the editor's own, and used as the starting
// path of both file dialogs.
const char* const kLastProjectKey = "host/lastProject";
// A project is the editor's state at most: its persistence's maximum size and the frame.
constexpr qint64 kMaxProjectBytes = 16777216 + 16;

} // namespace

// Returns true when the current project may be given up: it is unmodified, was saved just now or
// is discarded by choice. Without a component there is nothing to lose.
bool HostWindow::confirmClose()
{
    IPersistStream* persist = nullptr;
    if (!m_component || FAILED(m_component->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))))
        return true;
    // IsDirty answers S_FALSE for an unmodified state, which is a success code too, so the result
    // is compared with S_OK itself.
    const bool dirty = persist->IsDirty() == S_OK;
    persist->Release();
    if (!dirty)
        return true;
    NS_Utilities::PromptMessage question;
    question.icon = NS_Utilities::PromptIcon::Question;
    question.caption = windowTitle();
    question.text = tr("The project was modified. Save it?");
    question.buttons = {NS_Utilities::PromptButton::Yes, NS_Utilities::PromptButton::No,
                        NS_Utilities::PromptButton::Cancel};
    question.defaultButton = NS_Utilities::PromptButton::Yes;
    question.escapeButton = NS_Utilities::PromptButton::Cancel;
    switch (NS_Utilities::prompt().message(this, question)) {
    case NS_Utilities::PromptButton::No:
        return true;
    case NS_Utilities::PromptButton::Yes:
        if (!m_projectPath.isEmpty())
            return saveProject(m_projectPath);
        // The path is empty at this point and saveProject sets it only after a successful save. A
        // path afterwards therefore proves that the project was written; a cancelled dialog or a
        // failed save keeps the window open.
        saveProjectAs();
        return !m_projectPath.isEmpty();
    default:
        return false;
    }
}

bool HostWindow::saveProject(const QString& path)
{
    IPersistStream* persist = nullptr;
    if (!m_component || FAILED(m_component->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))))
        return false;
    IStream* stream = createMemoryStream();
    // The state is written whole before the file is touched, and the modified flag is cleared only
    // once the file holds it.
    bool saved = SUCCEEDED(persist->Save(stream, FALSE));
    QByteArray bytes;
    if (saved) {
        // Saving leaves the position at the end of the stream, so it must go back to the start or
        // nothing would be read.
        stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
        char chunk[65536];
        // A state of 150000 bytes arrives as 65536, 65536 and 18928 bytes; the next read yields 0
        // and ends the loop.
        for (ULONG read = 0; SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read > 0;)
            bytes.append(chunk, qsizetype(read));
        // QSaveFile writes to a temporary file and replaces the target at commit, so a failed save
        // leaves the previous project file as it was.
        QSaveFile file(path);
        saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    }
    stream->Release();
    if (saved) {
        // This second save exists for its TRUE argument, which clears the modified flag; the bytes
        // are thrown away.
        IStream* discard = createMemoryStream();
        persist->Save(discard, TRUE);
        discard->Release();
        m_projectPath = path;
        QSettings().setValue(QLatin1String(kLastProjectKey), path);
    } else {
        NS_Utilities::showMessage(this, NS_Utilities::PromptIcon::Warning, windowTitle(),
                                  tr("The project could not be saved to \"%1\".").arg(path));
    }
    persist->Release();
    return saved;
}

bool HostWindow::openProject(const QString& path)
{
    QFile file(path);
    QByteArray bytes;
    // The size is checked before reading, so an oversized file is never loaded. An empty file must
    // be refused here, because start would take empty bytes for a new project and report success.
    const bool read = file.open(QIODevice::ReadOnly) && file.size() <= kMaxProjectBytes
        && (bytes = file.read(kMaxProjectBytes)).size() == file.size() && !bytes.isEmpty();
    if (!read) {
        NS_Utilities::showMessage(this, NS_Utilities::PromptIcon::Warning, windowTitle(),
                                  tr("The project \"%1\" could not be read.").arg(path));
        return false;
    }
    // A project belongs to a component of its own, as the host makes one per project.
    shutDown();
    // Lets events still queued from the old component be handled before a new one is created; the
    // repeated passes also reach events posted by the handlers of earlier ones.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
    m_startError.clear();
    if (!start(bytes)) {
        // The previous component is already gone, so after a failed load the half-started one is
        // cleared away and an empty project is started in its place.
        shutDown();
        m_startError.clear();
        start();
        NS_Utilities::showMessage(this, NS_Utilities::PromptIcon::Warning, windowTitle(),
                                  tr("The project \"%1\" could not be opened.").arg(path));
        return false;
    }
    m_projectPath = path;
    QSettings().setValue(QLatin1String(kLastProjectKey), path);
    return true;
}

void HostWindow::openProjectFile()
{
    // Asked before the file dialog, since openProject replaces the component without asking.
    if (!confirmClose())
        return;
    const QString path = NS_Utilities::prompt().openFileName(
        this, {tr("Open Project"), QSettings().value(QLatin1String(kLastProjectKey)).toString(), tr("Projects (*.vzp)")},
        nullptr);
    if (!path.isEmpty())
        openProject(path);
}

void HostWindow::saveProjectAs()
{
    QString path = NS_Utilities::prompt().saveFileName(
        this, {tr("Save Project"), QSettings().value(QLatin1String(kLastProjectKey)).toString(), tr("Projects (*.vzp)")},
        nullptr);
    if (path.isEmpty())
        return;
    // "song" becomes "song.vzp", while "Song.VZP" stays as it is.
    if (!path.endsWith(QLatin1String(".vzp"), Qt::CaseInsensitive))
        path += QLatin1String(".vzp");
    saveProject(path);
}

void HostWindow::shutDown()
{
    // The recall goes first, because it works through the component's services and holds a
    // reference to them.
    m_recall.cancel();
    m_pageArea->removeEventFilter(this);
    if (m_page) {
        m_page->Deactivate();
        m_page->Release();
        m_page = nullptr;
    }
    // Stops the ports' messages and drops the filter reference before the component is terminated.
    m_midi.setFilter(nullptr);
    if (m_component) {
        // Terminate comes before the last release here, so the component can let go of the host
        // objects it was given at Initialise.
        m_component->Terminate();
        m_component->Release();
        m_component = nullptr;
    }
}

} // namespace host
