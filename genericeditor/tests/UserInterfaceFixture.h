/*
 * Tests call makeComponent first, then activate to dock the page, and invoke to open windows. The
 * component gets its add-on before Initialise, and the user interface server is fetched after it.
 * The add-on counts what is created and executed, while the server, the prompt and the event sink
 * stand in for the surroundings. TearDown releases the page before it terminates the component,
 * and then lets pending events run.
 */
#pragma once
// The user interface fixture: a component with a descriptor double whose actions cover the
// descriptor flags, a shown host widget the page docks into, and the doubles the component talks to.

#include "HostDoubles.h"

#include "genericeditor/CUserInterfaceServer.h"
#include "genericeditor/ClassIds.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/CompIPropertyPage.h"
#include "genericeditor/TInputOutput.h"

#include "addons/TEditorExtensions.h"
#include "addons/TGenericEditorAddOn.h"

#include "qtappserver/CForeignWindowWrapper.h"

#include "utilities/NS_Utilities.h"
#include "utilities/ScriptedPrompt.h"
#include "utilities/TDocuSaveLoad.h"

#include "win32/GuiResources.h"

#include "com/PersistStream.h"
#include "com/PropertyPage.h"

#include "tq5host/IMPServices.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

const QUuid kDoubleId = QUuid::fromString(QStringLiteral("{5A5A0000-0000-0000-0000-00000000D0B1}"));

// Takes the place of the real delay, so that refreshing does not slow the tests down.
inline void noPause(long) {}

inline void pumpEvents()
{
    // Handling one event can post another, for instance when a closed window is deleted later, so
    // a single pass may not be enough.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// Runs the GUI thread's events until `work`, run on a thread of its own, has returned.
inline void onHostThread(const std::function<void()>& work)
{
    std::atomic<bool> finished{false};
    std::thread host([&] {
        work();
        finished = true;
    });
    // Joining at once would block the GUI thread and hang any work that waits for it. The loop
    // ends only when `work` returns, so it must not wait for something the test does afterwards.
    while (!finished)
        QCoreApplication::processEvents();
    host.join();
}

// One row describes one action. A null menu path leaves the descriptor without one; otherwise
// "[/]" parts the menu from the item, so "&Tools[/]Run" becomes the item Run in the menu &Tools.
struct Action {
    std::uint16_t flags;
    const char* menuPath;
    std::uint16_t itemOrder;
};

// Actions 1 to 7 of the descriptor double.
const Action kActions[] = {
    {kActionSingleInstance | kActionOpenByDefault, "&Windows[/]Mixer", 1},
    {kActionSingleInstance | kActionKeepOnClose, "&Windows[/]Kept", 2},
    {kActionSingleInstance | kActionCommand | kActionSeparatorBefore, "&Tools[/]Run", 1},
    {kActionCommand | kActionReturnObject, nullptr, 0},
    {kActionSingleInstance | kActionExclusive, "&Tools[/]Alone", 2},
    {0, nullptr, 0},
    {kActionSingleInstance, nullptr, 0},
};

class DoubleWindow : public QWidget, public TEditorExtensions {
public:
    DoubleWindow(IGenericEditorPluginInterface* addOn, int* executed) : TEditorExtensions(addOn), m_executed(executed)
    {
        // A real close destroys the window, so a window that is still there after its close was
        // only hidden.
        setAttribute(Qt::WA_DeleteOnClose);
        resize(200, 150);
    }
    HRESULT Execute() override
    {
        ++*m_executed;
        return S_OK;
    }
    HRESULT SavePrivateData(QVariant& data) override
    {
        data = privateData;
        return S_OK;
    }
    HRESULT LoadPrivateData(const QVariant& data) override
    {
        privateData = data;
        return S_OK;
    }
    QVariant privateData;

private:
    // Points into the add-on's `executed` map. Entries of a std::map stay in place when others are
    // added, so the pointer holds as long as the add-on lives.
    int* m_executed;
};

// Serves the rows of kActions as an add-on. Ids start at 1, so action 3 is kActions[2]. The public
// maps let a test tell a window that was created from one whose Execute also ran.
class DescriptorDouble final : public TGenericEditorAddOn {
public:
    HRESULT Initialise(IMemAPI*, IClientServices*) override { return S_OK; }
    HRESULT UIStateChanged(int state) override
    {
        states.append(state);
        return S_OK;
    }
    int GetActionCount(int*) override { return int(std::size(kActions)); }
    TActionDescriptor* GetActionDescriptor(int id, HRESULT* result) override
    {
        // Ids outside 1 to 7 get a null descriptor, and `result` is left as it was.
        if (id < 1 || id > GetActionCount(nullptr))
            return nullptr;
        TActionDescriptor* d = newDescriptor(toGuid(kDoubleId), result);
        const Action& action = kActions[id - 1];
        d->flags = action.flags;
        d->title = new QString(QStringLiteral("Double %1").arg(id));
        if (action.menuPath)
            d->menuPath = new QString(QString::fromLatin1(action.menuPath));
        d->itemOrder = action.itemOrder;
        if (id == 1)
            d->accelerator = new QKeySequence(QStringLiteral("Ctrl+1"));
        return d;
    }
    QWidget* CreateExtension(int id, HRESULT*) override
    {
        ++created[id];
        // Taking the address of executed[id] adds an entry of 0, which stays 0 until Execute runs.
        return new DoubleWindow(this, &executed[id]);
    }
    // A widget that is not a DoubleWindow gives null.
    IEditorExtensions* GetExtensions(QWidget* widget, HRESULT*) override { return dynamic_cast<DoubleWindow*>(widget); }

    std::map<int, int> created;
    std::map<int, int> executed;
    QList<int> states;

private:
    // Being private, it keeps tests from deleting the add-on directly; its life ends through its
    // reference count.
    ~DescriptorDouble() override = default;
};

// The project's modified flag of the published object, and a state blob for the stream.
class DocumentDouble : public QObject, public NS_Utilities::TDocuSaveLoad {
public:
    QString DSL_moduleName() const override { return QStringLiteral("double"); }
    void DSL_newSession() override {}
    // The project's state does not travel through the document but through StateServer below.
    HRESULT DSL_saveViaStream(QDataStream&, int) override { return E_NOTIMPL; }
    HRESULT DSL_loadViaStream(QDataStream&, int) override { return E_NOTIMPL; }
    void DSL_eraseCurrentDocument(int) override {}
    void DSL_updateDocumentStatus(QString&) override {}
    const char* DSL_hostAppName() const override { return "double"; }
};

// Saving writes `state` and loading fills `loaded`, two separate texts, so a test can see whether
// a load arrived and what it brought. Data that is cut short makes the load fail.
class StateServer : public ServerDouble {
public:
    HRESULT MAPI_saveState(QDataStream* stream) override
    {
        *stream << state;
        return S_OK;
    }
    HRESULT MAPI_loadState(QDataStream* stream) override
    {
        *stream >> loaded;
        return stream->status() == QDataStream::Ok ? S_OK : E_FAIL;
    }
    QString state = QStringLiteral("multi");
    QString loaded;
};

class UserInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TInputOutput::setRefreshPause(noPause);
        factory.AddRef();
        // Publishing the document lets the component find the modified flag that IsDirty reports.
        server.setPublishedObject(&document);
        host.resize(996, 716);
        host.show();
        NS_Utilities::setPrompt(&prompt);
    }
    // Tests need not have made a page or a component, hence the null checks. The prompt double
    // stays installed while the last events run, so a late message still goes to it.
    void TearDown() override
    {
        if (page)
            page->Release();
        if (component) {
            component->Terminate();
            component->Release();
        }
        pumpEvents();
        NS_Utilities::setPrompt(nullptr);
        TInputOutput::setRefreshPause(NS_Utilities::milisecondDelay);
    }

    // A component with the descriptor double (and the add-ons of `folder`), initialised.
    void makeComponent(const QString& folder = QString(), bool withDouble = true)
    {
        // Must run before activate and invoke, which use `component` and `ui`. A failing assertion
        // leaves only this helper, not the calling test, and `ui` then stays null.
        component = new CompIMPInitialise(nullptr, &factory, folder);
        if (withDouble) {
            addOn = new DescriptorDouble;
            component->addAddOn(addOn, QDir(QStringLiteral("/double")));
        }
        DWORD flags = 0x40;
        ASSERT_EQ(component->Initialise(hostObject.unknown(), &sink, nullptr, nullptr, &flags), S_OK);
        ui = component->uiServer();
    }

    // The page on the component, activated in `parent` (the host widget when null).
    void activate(QWidget* parent = nullptr, const RECT& rect = {0, 0, 996, 716})
    {
        // `made` is released once QueryInterface has given the page its own reference, which
        // TearDown gives back. A second call in the same test would overwrite `page` and lose that
        // reference.
        IUnknown* made = CompIPropertyPage::create(nullptr);
        made->QueryInterface(IID_IPropertyPage, reinterpret_cast<void**>(&page));
        made->Release();
        IUnknown* objects[] = {static_cast<IMPInitialise*>(component)};
        page->SetObjects(1, objects);
        ASSERT_EQ(page->Activate(CForeignWindowWrapper::handleOf(parent ? parent : &host), &rect, FALSE), S_OK);
    }

    // Returns null when Invoke sets no window, as for a command. An unexpected result is reported
    // with the action's id, but does not end the test.
    QWidget* invoke(int action, HRESULT expected = S_OK)
    {
        QUuid id = kDoubleId;
        QWidget* window = nullptr;
        EXPECT_EQ(ui->Invoke(&id, action, &window, nullptr, true), expected) << action;
        return window;
    }

    QList<QMdiSubWindow*> visibleFrames() const
    {
        QList<QMdiSubWindow*> frames;
        // Needs a workspace, so the page must be active. The list comes in creation order, which
        // lets tests compare the windows before and after a reopening. isHidden looks at the
        // frame's own state, whether or not its parents are shown.
        for (QMdiSubWindow* frame : ui->workspace()->subWindowList())
            if (!frame->isHidden())
                frames.append(frame);
        return frames;
    }

    HostDouble hostObject;
    EventSinkDouble sink;
    StateServer server;
    // `server` is declared before the factory that takes its address, and so is also destroyed
    // after it.
    CoreFactoryDouble factory{&server};
    DocumentDouble document;
    NS_Utilities::ScriptedPrompt prompt;
    QWidget host;
    CompIMPInitialise* component = nullptr;
    DescriptorDouble* addOn = nullptr;
    CUserInterfaceServer* ui = nullptr;
    IPropertyPage* page = nullptr;
};
