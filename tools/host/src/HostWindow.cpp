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

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenuBar>

namespace host {

namespace {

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

} // namespace

HostWindow::HostWindow() : m_pageArea(new QWidget(this))
{
    setWindowTitle(QStringLiteral("VELA ZN Multi Editor"));
    setCentralWidget(m_pageArea);
    QMenu* file = menuBar()->addMenu(tr("&Project"));
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);
    if (!start())
        shutDown();
}

HostWindow::~HostWindow()
{
    shutDown();
}

bool HostWindow::start()
{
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
    if (IUnknown* advised = m_host.notificationSink()) {
        IMPNotificationSink* notifications = nullptr;
        if (SUCCEEDED(advised->QueryInterface(IID_IMPNotificationSink, reinterpret_cast<void**>(&notifications)))
            && notifications) {
            notifications->OnNotify(&kNotifyMIDIPortsChanged);
            notifications->Release();
        }
        advised->Release();
    }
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
    QSize size(996, 716);
    if (SUCCEEDED(m_page->GetPageInfo(&info))) {
        size = QSize(info.size.cx, info.size.cy);
        CoTaskMemFree(info.pszTitle);
        CoTaskMemFree(info.pszDocString);
        CoTaskMemFree(info.pszHelpFile);
    }
    m_pageArea->setMinimumSize(320, 240);
    resize(size + QSize(0, menuBar()->sizeHint().height()));
    m_pageArea->resize(size);
    const RECT rect{0, 0, LONG(size.width()), LONG(size.height())};
    if (FAILED(m_page->Activate(CForeignWindowWrapper::handleOf(m_pageArea), &rect, FALSE))
        || FAILED(m_page->Show(SW_SHOW))) {
        m_startError = tr("The editor's property page could not be shown.");
        return false;
    }
    m_pageArea->installEventFilter(this);
    return true;
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pageArea && event->type() == QEvent::Resize && m_page) {
        const RECT rect{0, 0, LONG(m_pageArea->width()), LONG(m_pageArea->height())};
        m_page->Move(&rect);
    }
    return QMainWindow::eventFilter(watched, event);
}

void HostWindow::closeEvent(QCloseEvent* event)
{
    shutDown();
    event->accept();
}

void HostWindow::shutDown()
{
    m_pageArea->removeEventFilter(this);
    if (m_page) {
        m_page->Deactivate();
        m_page->Release();
        m_page = nullptr;
    }
    m_midi.setFilter(nullptr);
    if (m_component) {
        m_component->Terminate();
        m_component->Release();
        m_component = nullptr;
    }
}

} // namespace host
