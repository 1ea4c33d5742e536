/*
 * Drives the component through its user interface server, its property page and its COM
 * interfaces, and checks what a host or a user would see. Most tests build a component, dock its
 * page and open windows of the add-on double, whose counters tell creating from executing. Layouts
 * and project states are passed through streams in the Qt 3.3 format, some built by hand to hold
 * damaged data. Calls that a host may make from its own thread run there while the GUI thread
 * keeps processing events.
 */
#include "UserInterfaceFixture.h"

namespace {

// Title, shortcut and separator of every item of a menu, "-" for a separator.
QStringList itemsOf(QMenu* menu)
{
    QStringList items;
    for (QAction* action : menu->actions())
        items.append(action->isSeparator() ? QStringLiteral("-")
                                           : action->text() + u'|' + action->shortcut().toString());
    return items;
}

// Titles are compared as they stand, including the "&" of the mnemonic. A missing menu gives null.
QMenu* menuOf(QMenuBar* bar, const QString& title)
{
    for (QAction* action : bar->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

TEST_F(UserInterfaceTest, TheMenuBarCarriesTheDialogsAddOnsMenusAndTheWindowsItems)
{
    // The folder of the built component library is given as the add-on folder, so the menus of the
    // add-ons found there appear beside those of the double.
    makeComponent(QFileInfo(QString::fromUtf8(COMPONENT_LIBRARY)).absolutePath());
    activate();
    QMenuBar* bar = ui->menuBar();
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (QAction* action : bar->actions())
        titles.append(action->text());
    // Menus in menu order; the view add-ons place "&Windows" among them, the double's "&Tools"
    // follows with the default order.
    QStringList dialogsMenus = titles;
    dialogsMenus.removeIf([](const QString& title) { return title == "&Windows" || title == "&Tools"; });
    EXPECT_EQ(dialogsMenus, QStringList({"&File", "&Setup", "&Help"}));
    EXPECT_TRUE(titles.contains("&Windows"));
    EXPECT_EQ(titles.last(), "&Tools");

    const std::pair<const char*, QStringList> menus[] = {
        {"&File",
         {"&New|Ctrl+N", "&Open...|Ctrl+O", "&Import Voice...|Ctrl+I", "&Save|Ctrl+S", "Save &As...|"}},
        {"&Setup",
         {"Set&up...|", "Transmit Multi Bulk|Ctrl+T", "Receive Multi Bulk|Ctrl+R", "Transmit Voice Bulk...|",
          "Receive Voice Bulk|"}},
        {"&Help", {"&Manual...|F1", "-", "&About...|"}},
        // A separator asked for on a menu's first item is left out.
        {"&Tools", {"Run|", "Alone|"}},
    };
    for (const auto& [title, items] : menus) {
        QMenu* menu = menuOf(bar, title);
        ASSERT_NE(menu, nullptr) << title;
        EXPECT_EQ(itemsOf(menu), items) << title;
    }
    QWidget* windows = nullptr;
    ASSERT_EQ(ui->GetMenu(80, &windows), S_OK);
    const QStringList windowsItems = itemsOf(static_cast<QMenu*>(windows));
    // Only the first three items have a fixed place; the add-ons contribute the rest, so Mixer is
    // merely looked for.
    EXPECT_EQ(windowsItems.mid(0, 3), QStringList({"Close|Ctrl+W", "Close All|Ctrl+Alt+W", "-"}));
    EXPECT_TRUE(windowsItems.contains("Mixer|Ctrl+1"));
    EXPECT_EQ(menuOf(bar, "&Windows"), windows);
    // The first event the server received must be the one for the finished interface.
    EXPECT_EQ(server.uiEvents.value(0), int(kUIBuilt));
}

TEST_F(UserInterfaceTest, InvokeAnswersByTheActionsFlags)
{
    makeComponent();
    activate();
    QUuid id = kDoubleId;
    // Without a place to put the window the call fails before the add-on is asked to create
    // anything.
    EXPECT_EQ(ui->Invoke(&id, 1, nullptr, nullptr, true), E_FAIL);
    EXPECT_TRUE(addOn->created.empty());

    QWidget* mixer = invoke(1);
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(mixer->font().pointSize(), 8);
    EXPECT_EQ(invoke(1), mixer) << "a single instance is shown again";
    EXPECT_EQ(addOn->created[1], 1);

    // A command runs, is deleted later and answers E_FAIL; one that returns its object does not run.
    EXPECT_EQ(invoke(3, E_FAIL), nullptr);
    EXPECT_EQ(addOn->executed[3], 1);
    QWidget* object = invoke(4);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(addOn->executed[4], 0);
    // The returned object is the caller's to delete, and it must not count among the windows
    // below.
    delete object;

    // Action 6 has no single-instance flag, so each call creates a new window.
    QWidget* several = invoke(6);
    EXPECT_NE(invoke(6), several);
    EXPECT_EQ(addOn->created[6], 2);

    // An exclusive window closes the add-on's other windows held under their keys first.
    QWidget* alone = invoke(5);
    pumpEvents();
    // Four windows were opened: Mixer, two of action 6 and the exclusive one. Mixer and the first
    // of action 6 are closed, which leaves two.
    QList<QWidget*> open;
    for (QMdiSubWindow* frame : visibleFrames())
        open.append(frame->widget());
    EXPECT_EQ(open.size(), 2) << "the second window of action 6 is under no key";
    EXPECT_TRUE(open.contains(alone));
    EXPECT_FALSE(open.contains(mixer));
    EXPECT_FALSE(open.contains(several));

    QUuid unknown = QUuid::createUuid();
    QWidget* out = nullptr;
    EXPECT_EQ(ui->Invoke(&unknown, 1, &out, nullptr, true), E_FAIL);
    // Action ids start at 1, so 0 matches no window.
    EXPECT_EQ(ui->GetEditorWindow(&id, 0, &out), E_FAIL);
}

TEST_F(UserInterfaceTest, AKeptWindowIsHiddenByItsCloseAndShownAgainWhereItWas)
{
    makeComponent();
    activate();
    QWidget* kept = invoke(2);
    ASSERT_NE(kept, nullptr);
    // The parent widget is the frame in the workspace, and its position is the one that counts.
    kept->parentWidget()->move(40, 30);
    ui->closeWindow(kept);
    pumpEvents();
    EXPECT_TRUE(kept->isHidden());
    // Moving the hidden frame away shows that the position comes from the moment of closing: the
    // window returns to (40, 30), not to (0, 0).
    kept->parentWidget()->move(0, 0);
    EXPECT_EQ(invoke(2), kept);
    EXPECT_EQ(kept->parentWidget()->pos(), QPoint(40, 30));
    EXPECT_EQ(addOn->created[2], 1);
}

TEST_F(UserInterfaceTest, AWindowMovedOutOfTheWorkspaceKeepsItsIdNegative)
{
    makeComponent();
    activate();
    QWidget* window = invoke(7);
    QWidget outside;
    QPoint at(5, 5);
    ASSERT_EQ(ui->ReparentEditorWindow(window, &outside, &at, false), S_OK);
    // The sign tells where the window is: 7 inside the workspace, -7 while it sits in another
    // parent. A null parent brings it back and restores the positive id.
    EXPECT_EQ(ui->windowId(window), -7);
    ASSERT_EQ(ui->ReparentEditorWindow(window, nullptr, &at, false), S_OK);
    EXPECT_EQ(ui->windowId(window), 7);
    delete window;
}

// Only the GDI count is high and any other kind reads 0, so one exhausted kind is enough to refuse
// a window.
int atTheQuota(int kind)
{
    return kind == win32::GR_GDIOBJECTS ? 2500 : 0;
}

TEST_F(UserInterfaceTest, AtTheWindowLimitNoWindowOpensAndTheUserIsWarned)
{
    makeComponent();
    activate();
    const win32::GuiResourceCounter before = win32::setGuiResourceCounter(atTheQuota);
    EXPECT_EQ(invoke(7, E_FAIL), nullptr);
    // The counter is shared by the whole process, so it is put back before the first assertion
    // that could end the test early.
    win32::setGuiResourceCounter(before);
    EXPECT_EQ(addOn->created[7], 0);
    ASSERT_FALSE(prompt.shown().isEmpty());
    // The caption is the title of the refused action, taken from its descriptor without creating
    // the window.
    EXPECT_EQ(prompt.shown().last().message.caption, QStringLiteral("Double 7"));
    EXPECT_EQ(prompt.shown().last().message.text,
              QStringLiteral("No more editor windows can be opened at this time.\n\nPlease try closing other windows, "
                             "and try again."));
}

// Four values per record until four invalid ones.
QList<QVariant> recordsOf(QByteArray bytes)
{
    QDataStream in(bytes);
    // The version must match the writer's, because it decides how the type of a QVariant is
    // encoded.
    in.setVersion(QDataStream::Qt_3_3);
    QList<QVariant> values;
    while (!in.atEnd()) {
        QVariant value;
        in >> value;
        values.append(value);
    }
    return values;
}

TEST_F(UserInterfaceTest, TheLayoutHoldsTheOpenWindowsOnlyAndALoadNeverRunsACommand)
{
    makeComponent();
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_3_3);
        ui->SaveLayout(&out);
    }
    // Four default QVariants are invalid, which is just the terminator.
    EXPECT_EQ(recordsOf(bytes), QList<QVariant>(4)) << "without a workspace only the terminator";

    activate();
    pumpEvents();
    // This one run is the count of 1 that the check after the reload compares with.
    invoke(3, E_FAIL);
    auto* mixer = static_cast<DoubleWindow*>(invoke(1));
    mixer->privateData = QStringLiteral("private");
    mixer->parentWidget()->move(20, 10);
    bytes.clear();
    // The save comes from another thread while this one keeps handling events, so a save that
    // needs the GUI thread can finish.
    onHostThread([&] {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_3_3);
        ui->SaveLayout(&out);
    });
    const QList<QVariant> values = recordsOf(bytes);
    // Eight values are four for Mixer and four invalid ones as the terminator. The record starts
    // with the key, the rectangle and the private data.
    ASSERT_EQ(values.size(), 8) << "one record: the command is never written";
    EXPECT_EQ(values[0].toString(), CUserInterfaceServer::windowKey(1, kDoubleId));
    // The rectangle mixes two sources: the position of the frame and the size of the editor inside
    // it, without the frame's border.
    EXPECT_EQ(values[1].toRect(), QRect(QPoint(20, 10), mixer->size()));
    EXPECT_EQ(values[2].toString(), QStringLiteral("private"));
    EXPECT_FALSE(values[4].isValid());

    // A damaged project names the command and a window one pixel high.
    ui->CloseEditorWindow(nullptr);
    pumpEvents();
    QByteArray layout;
    {
        QDataStream out(&layout, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_3_3);
        // The first record names action 3, a command, and the second action 7 with a height of 1.
        out << QVariant(CUserInterfaceServer::windowKey(3, kDoubleId)) << QVariant(QRect(0, 0, 10, 10)) << QVariant()
            << QVariant(0u);
        out << QVariant(CUserInterfaceServer::windowKey(7, kDoubleId)) << QVariant(QRect(30, 40, 120, 1)) << QVariant()
            << QVariant(0u);
        for (int i = 0; i < 4; ++i)
            out << QVariant();
    }
    QDataStream in(layout);
    in.setVersion(QDataStream::Qt_3_3);
    ui->LoadLayout(&in);
    // Twelve values were written, but the terminator is not kept: two records of four remain.
    EXPECT_EQ(ui->savedLayout().size(), 8);
    ASSERT_TRUE(ui->UI_reopenSavedEditorWindows());
    EXPECT_EQ(addOn->executed[3], 1) << "only the run before";
    QUuid id = kDoubleId;
    QWidget* reopened = nullptr;
    ui->GetEditorWindow(&id, 7, &reopened);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->parentWidget()->pos(), QPoint(30, 40));
    // The height of 1 becomes 100, while the width of 120 and the position are taken over
    // unchanged.
    EXPECT_EQ(reopened->size(), QSize(120, 100));
    EXPECT_EQ(addOn->states.last(), int(kUIWindowsRestored));
}

TEST_F(UserInterfaceTest, TwoRequestsToReopenPostOneReopening)
{
    makeComponent();
    activate();
    EXPECT_FALSE(ui->scheduleReopen(true));
    EXPECT_FALSE(ui->scheduleReopen(true));
    pumpEvents();
    EXPECT_EQ(addOn->created[1], 1) << "the default window, once";
    // This count is the telling one. Action 1 is a single instance and would be created once even
    // if the reopening ran twice.
    EXPECT_EQ(addOn->states.count(int(kUIWindowsRestored)), 1);
}

TEST_F(UserInterfaceTest, ThePageAnswersItsCallsAndReopensTheWindowsOfTheLastDeactivation)
{
    makeComponent();
    IUnknown* made = CompIPropertyPage::create(nullptr);
    made->QueryInterface(IID_IPropertyPage, reinterpret_cast<void**>(&page));
    made->Release();
    // Before SetObjects the page has no component to show.
    EXPECT_EQ(page->Show(SW_SHOW), E_UNEXPECTED);
    IUnknown* objects[] = {static_cast<IMPInitialise*>(component)};
    page->SetObjects(1, objects);
    const RECT moved{0, 0, 800, 600};
    // Moving a page that is not active yet only sets its size, which GetPageInfo then reports as
    // 800 by 600.
    page->Move(&moved);
    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_EQ(QSize(info.size.cx, info.size.cy), QSize(800, 600));
    EXPECT_EQ(QString::fromUtf16(info.pszTitle), QStringLiteral("CALYX-VELA ZN (Multi)"));
    // The caller owns the texts in the page info and has to free them; CoTaskMemFree accepts a
    // null pointer.
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszDocString);
    CoTaskMemFree(info.pszHelpFile);
    EXPECT_EQ(page->GetPageInfo(nullptr), E_INVALIDARG);
    EXPECT_EQ(page->TranslateAccelerator(nullptr), E_NOTIMPL);
    // Activating without a rectangle is not an error, but it builds no window, so Show still fails
    // afterwards.
    EXPECT_EQ(page->Activate(CForeignWindowWrapper::handleOf(&host), nullptr, FALSE), S_OK);
    EXPECT_EQ(page->Show(SW_SHOW), E_UNEXPECTED) << "a null rectangle made nothing";

    const RECT rect{0, 0, 996, 716};
    onHostThread([&] {
        EXPECT_EQ(page->Activate(CForeignWindowWrapper::handleOf(&host), &rect, FALSE), S_OK);
        EXPECT_EQ(page->Show(SW_SHOWNORMAL), S_OK);
    });
    pumpEvents();
    ASSERT_EQ(visibleFrames().size(), 1) << "the default window of the first showing";
    // Only showing and hiding make sense for the page; the value 2, SW_SHOWMINIMIZED, is refused.
    EXPECT_EQ(page->Show(2), E_INVALIDARG);
    invoke(7)->parentWidget()->move(70, 50);
    // Position and inner size of each frame are noted in creation order, for the comparison after
    // the second activation.
    QList<QRect> open;
    for (QMdiSubWindow* frame : visibleFrames())
        open.append(QRect(frame->pos(), frame->widget()->size()));

    onHostThread([&] { EXPECT_EQ(page->Deactivate(), S_OK); });
    EXPECT_EQ(server.uiEvents.count(int(kUIRemoving)), 1) << "torn down before Deactivate returned";
    EXPECT_EQ(static_cast<CompIPropertyPage*>(page)->mainWindow(), nullptr);
    bool lockFree = false;
    // The lock is tried from a fresh thread, since a recursive lock could be taken again by the
    // thread that already holds it. That same thread has to unlock it, and the join comes before
    // `lockFree` is read.
    std::thread([&] {
        lockFree = server.memoryLock().tryLock();
        if (lockFree)
            server.memoryLock().unlock();
    }).join();
    EXPECT_TRUE(lockFree) << "every window's lock was released";

    ASSERT_EQ(page->Activate(CForeignWindowWrapper::handleOf(&host), &rect, FALSE), S_OK);
    ASSERT_EQ(page->Show(SW_SHOW), S_OK);
    pumpEvents();
    QList<QRect> reopened;
    for (QMdiSubWindow* frame : visibleFrames())
        reopened.append(QRect(frame->pos(), frame->widget()->size()));
    // The same windows must return at the same places, in the same order and sizes. The layout was
    // kept by the page's teardown; nothing was saved to a stream in between.
    EXPECT_EQ(reopened, open);
}

TEST_F(UserInterfaceTest, TheProjectIsDirtyUntilASaveReachedTheStream)
{
    makeComponent();
    IPersistStream* persist = nullptr;
    ASSERT_EQ(component->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)), S_OK);
    // An unmodified project answers E_FAIL here, not S_FALSE, so callers should compare with S_OK.
    EXPECT_EQ(persist->IsDirty(), E_FAIL);
    document.DSL_setDocumentDirty(true);
    EXPECT_EQ(persist->IsDirty(), S_OK);

    IStream* full = createMemoryStream();
    ULARGE_INTEGER size{};
    ASSERT_EQ(persist->GetSizeMax(&size), S_OK);
    // The size is a fixed upper bound of 16 MiB (16 * 1024 * 1024), not the length of the present
    // state.
    EXPECT_EQ(size.QuadPart, 16777216u);
    // TRUE asks Save to clear the modified flag, which the next check relies on.
    ASSERT_EQ(persist->Save(full, TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), E_FAIL);

    LARGE_INTEGER start{0};
    // Saving leaves the position behind the written data, so it goes back to the start before the
    // load reads the frame.
    full->Seek(start, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(persist->Load(full), S_OK);
    EXPECT_EQ(server.loaded, QStringLiteral("multi"));

    // A frame whose length claims more than a project holds is refused.
    const unsigned char damaged[] = {0x7F, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    IStream* bad = createMemoryStream(damaged, sizeof damaged);
    EXPECT_EQ(persist->Load(bad), E_FAIL);
    bad->Release();
    full->Release();
    persist->Release();
}

TEST_F(UserInterfaceTest, ALoadBeforeInitialiseIsAppliedOnceTheServerExists)
{
    // makeComponent would initialise at once, so the component is made by hand.
    component = new CompIMPInitialise(nullptr, &factory, QString());
    IPersistStream* persist = nullptr;
    ASSERT_EQ(component->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)), S_OK);
    QByteArray blob;
    {
        QDataStream out(&blob, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_3_3);
        out << QStringLiteral("from the project");
    }
    // A frame is a length of four bytes followed by the state. The text has 16 characters, which
    // is 4 bytes of length and 32 of UTF-16, so the frame's length is 36. It fits the last byte
    // alone, which would no longer hold above 255.
    QByteArray framed = QByteArray(4, 0) + blob;
    framed[3] = char(blob.size());
    IStream* stream = createMemoryStream(framed.constData(), std::size_t(framed.size()));
    onHostThread([&] { EXPECT_EQ(persist->Load(stream), S_OK); });
    // The stream is gone before Initialise runs, so Load must have kept the data itself.
    stream->Release();
    persist->Release();
    // Nothing has reached the server yet; the load succeeded by holding the state back.
    EXPECT_TRUE(server.loaded.isEmpty());
    DWORD flags = 0x40;
    ASSERT_EQ(component->Initialise(hostObject.unknown(), &sink, nullptr, nullptr, &flags), S_OK);
    EXPECT_EQ(server.loaded, QStringLiteral("from the project"));
}

TEST_F(UserInterfaceTest, TheHostInterfaceObjectsAnswerWithoutAServer)
{
    // Initialise is never called in this test, and TearDown still terminates the component, which
    // has to cope with that.
    component = new CompIMPInitialise(nullptr, &factory, QString());
    IMPServices* services = nullptr;
    ASSERT_EQ(component->QueryInterface(IID_IMPServices, reinterpret_cast<void**>(&services)), S_OK);
    // The start values differ from the expected 1, 0, FALSE and 0, so a value the call fails to
    // write is noticed.
    int first = -1, third = -1, fifth = -1;
    BOOL fourth = TRUE;
    OLECHAR* features = nullptr;
    ASSERT_EQ(services->GetRecallStatus(&first, &features, &third, &fourth, &fifth), S_OK);
    EXPECT_EQ(QString::fromUtf16(features), QStringLiteral("All;Current"));
    EXPECT_EQ(std::make_tuple(first, third, fourth, fifth), std::make_tuple(1, 0, FALSE, 0));
    CoTaskMemFree(features);
    // Reading the status works without a server, but starting a recall needs one.
    EXPECT_EQ(services->StartRecall(TRUE, nullptr, 1), E_UNEXPECTED);

    OLECHAR* text = nullptr;
    ASSERT_EQ(services->NumberText(-7, &text), S_OK);
    EXPECT_EQ(QString::fromUtf16(text), QStringLiteral("-7"));
    CoTaskMemFree(text);
    OLECHAR* on = nullptr;
    OLECHAR* off = nullptr;
    ASSERT_EQ(services->GetImageUrls(&on, &off), S_OK);
    // The expected addresses are built with QUrl as well, so special characters in the folder are
    // encoded alike on both sides.
    const QString folder = QUrl::fromLocalFile(CompIMPInitialise::moduleFolder()).toString();
    EXPECT_EQ(QString::fromUtf16(on), folder + QStringLiteral("/image_on.png"));
    EXPECT_EQ(QString::fromUtf16(off), folder + QStringLiteral("/image_off.png"));
    EXPECT_TRUE(QFileInfo(QUrl(QString::fromUtf16(on)).toLocalFile()).isFile());
    CoTaskMemFree(on);
    CoTaskMemFree(off);
    services->Release();

    IMPNotificationSink* notifications = nullptr;
    ASSERT_EQ(component->QueryInterface(IID_IMPNotificationSink, reinterpret_cast<void**>(&notifications)), S_OK);
    const GUID other = toGuid(QUuid::createUuid());
    // S_FALSE is a success code: a notification with an unknown id is passed over without an
    // error.
    EXPECT_EQ(notifications->OnNotify(&other), S_FALSE);
    notifications->Release();

    ISpecifyPropertyPages* pages = nullptr;
    ASSERT_EQ(component->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)), S_OK);
    CAUUID list{};
    ASSERT_EQ(pages->GetPages(&list), S_OK);
    ASSERT_EQ(list.cElems, 1u);
    EXPECT_TRUE(list.pElems[0] == CLSID_CalyxEditorPage);
    // The array of page ids is allocated by GetPages and freed by its caller.
    CoTaskMemFree(list.pElems);
    pages->Release();
}

} // namespace
