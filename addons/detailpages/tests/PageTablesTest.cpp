// The two detail windows' page tables as data, against the shipped maps, and the pages the
// builder makes from them.

#include "detailpages/DetailPageTables.h"
#include "detailpages/PageBuilder.h"

#include "ServerFixture.h"
#include "interfaces/IMemAPI.h"
#include "memapi/AddressList.h"
#include "memapi/TMemProxy.h"
#include "widgets/CDial.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopup.h"
#include "widgets/CTextSlider.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

// One window's table with the numbers the tests expect of it, so that each test can run the same
// checks over both windows.
struct Table {
    DetailWindow window;
    const TPageItem* items;
    int pages;
    int pageSize;
    int limit;
    int endKind;
    // Set to -1 for the Part window, which matches none of its kinds.
    int nameEditKind;
    // The cell of each page's end marker.
    std::vector<int> ends;
    // How many entries read carry an address, and below it how many captions are to be named after
    // one.
    int addresses;
    int namedCaptions;
};

// The items pointer goes to the first entry of the first page, and the pages are then read as one
// flat array. A first end marker at cell 20 means entries in cells 0 to 19.
std::vector<Table> tables()
{
    return {
        {DetailWindow::Common, kCommonDetailPages[0].data(), kCommonDetailPageCount, kCommonDetailPageSize,
         kCommonDetailPageLimit, TPageItemKind::kCommonEndOfPage, TPageItemKind::kCommonNameEdit,
         {20, 40, 40, 20, 40, 19, 6, 2}, 118, 48},
        {DetailWindow::Part, kPartDetailPages[0].data(), kPartDetailPageCount, kPartDetailPageSize,
         kPartDetailPageLimit, TPageItemKind::kPartEndOfPage, -1, {8, 6, 7, 4, 8, 7, 18}, 53, 0},
    };
}

// The entries a window reads, page by page.
template <class Visit>
void forEachEntry(const Table& t, Visit visit)
{
    // Follows the same stride and the same stop at the end marker as buildPages, so the number of
    // visits can be compared with the number of records built.
    for (int page = 0; page < t.pages; ++page)
        for (int cell = 0; cell < t.limit; ++cell) {
            const TPageItem& item = t.items[page * t.pageSize + cell];
            if (item.kind == t.endKind)
                break;
            visit(page, cell, item);
        }
}

TEST(DetailPageTables, EndMarkersAddressesAndNamedCaptionsCount)
{
    for (const Table& t : tables()) {
        SCOPED_TRACE(t.window == DetailWindow::Common ? "common" : "part");
        for (int page = 0; page < t.pages; ++page) {
            const int end = t.ends[static_cast<std::size_t>(page)];
            // This looks only at the expected cell. A stray marker earlier in the page would cut
            // off the entries behind it, and the address count below drops if any of them has one.
            EXPECT_EQ(t.items[page * t.pageSize + end].kind, t.endKind) << "page " << page;
        }
        int addresses = 0;
        int named = 0;
        forEachEntry(t, [&](int, int, const TPageItem& item) {
            addresses += item.namedAddress != nullptr;
            // The window is tested too, since in the Part table an option of 1 is a table id and
            // says nothing about captions.
            named += t.window == DetailWindow::Common && item.option == 1;
        });
        EXPECT_EQ(addresses, t.addresses);
        EXPECT_EQ(named, t.namedCaptions);
    }
}

// Parses each address with a real server and asks for the parameter it names, so a misspelt
// address in a table shows up here with its page and cell.
TEST(DetailPageTables, EveryAddressResolvesToAParameterOfTheShippedMaps)
{
    ServerHolder server;
    ASSERT_NE(server.get(), nullptr);
    const int part = 3;
    for (const Table& t : tables()) {
        forEachEntry(t, [&](int page, int cell, const TPageItem& item) {
            // The multi name edit reads the name through notifiers of its own.
            if (!item.namedAddress || item.kind == t.nameEditKind)
                return;
            SCOPED_TRACE(testing::Message() << item.namedAddress << " page " << page << " cell " << cell);
            MAPI_AddressList list;
            server->MAPI_parseNamedAddress(&list, QString::fromLatin1(item.namedAddress));
            // A failed ASSERT leaves only the lambda, so the remaining entries are still checked.
            ASSERT_EQ(list.count, 1);
            // Copied by value because the list is freed on the next line.
            MAPI_AddressEntry at = list.entries[0];
            MAPI_freeAddressList(&list);
            // An address that parses with mid -2 gets part 3 in its place, so that the query below
            // asks about one concrete part.
            if (at.mid == -2)
                at.mid = static_cast<short>(part);
            // Part switches and receive bits are the memory's pseudo-addresses; the rest are parameters.
            if (at.hi == 1 || at.hi == 2) {
                // For these only a non-negative lo is required; the parameter query is skipped.
                EXPECT_GE(at.lo, 0);
                return;
            }
            EXPECT_NE(at.hi, 0) << "not in the dictionary";
            bool shown = false;
            bool state = false;
            // Only the return code matters. The two flags are there because the call fills them
            // in, and their values are not checked.
            EXPECT_EQ(server->MAPI_parameterFlags(at.hi, at.lo, at.mid, &shown, &state), S_OK);
        });
    }
}

// A window with a page stack whose pages each hold a page frame first.
struct Window {
    // Each page's frame is its only child and therefore its first, which is where buildPages looks
    // for it. addWidget hands the page over to the stack.
    explicit Window(int pages)
    {
        stack = new QStackedWidget(&widget);
        for (int i = 0; i < pages; ++i) {
            auto* page = new QWidget;
            new QFrame(page);
            stack->addWidget(page);
        }
    }
    QFrame* frame(int page) const { return qobject_cast<QFrame*>(stack->widget(page)->children().first()); }

    // Destroying this widget also deletes the stack, the pages and every control built on them, so
    // records are usable only while their Window lives.
    QWidget widget;
    QStackedWidget* stack;
};

// Compares the records with the table entries they came from: number, caption, position, address
// and button logic.
TEST(PageBuilder, EveryEntryGetsItsControlsInItsCellAndACaptionWhenItHasOne)
{
    for (const Table& t : tables()) {
        SCOPED_TRACE(t.window == DetailWindow::Common ? "common" : "part");
        Window window(t.pages);
        const std::vector<PageRecord> records =
            buildPages(t.window, &window.widget, window.stack, t.items, t.pages, t.pageSize);
        std::size_t expected = 0;
        forEachEntry(t, [&](int, int, const TPageItem&) { ++expected; });
        // Empty cells count too, because the builder records an entry even when it makes no
        // control for it.
        ASSERT_EQ(records.size(), expected);
        int namedCaptions = 0;
        for (const PageRecord& r : records) {
            SCOPED_TRACE(testing::Message() << "page " << r.page << " cell " << r.cell);
            EXPECT_EQ(r.caption != nullptr, r.item->label != nullptr);
            if (r.caption) {
                EXPECT_EQ(r.caption->parentWidget(), window.frame(r.page));
                EXPECT_EQ(r.caption->geometry(), QRect(cellOrigin(r.cell) + QPoint(5, 69), QSize(76, 15)));
                EXPECT_EQ(r.caption->text(), QString::fromLatin1(r.item->label));
                // A caption has an object name only if the builder gave it the entry's address, so
                // counting non-empty names counts the named captions.
                namedCaptions += !r.caption->objectName().isEmpty();
            }
            if (auto* dial = qobject_cast<CDial*>(r.control)) {
                ASSERT_NE(r.slider, nullptr);
                // The offsets 29,38 and 14,27 repeat the builder's cell layout and must change
                // together with it.
                EXPECT_EQ(dial->geometry().topLeft(), cellOrigin(r.cell) + QPoint(29, 38));
                EXPECT_EQ(r.slider->geometry().topLeft(), cellOrigin(r.cell) + QPoint(14, 27));
                // Both edit the same parameter.
                EXPECT_EQ(dial->namedAddress(), QString::fromLatin1(r.item->namedAddress));
                EXPECT_EQ(r.slider->namedAddress(), dial->namedAddress());
            }
            // Popups are kept out because the builder sets inverted logic on on/off buttons only.
            if (auto* button = qobject_cast<COnOffButton*>(r.control); button && !qobject_cast<CPopup*>(button)) {
                if (button->objectName() == QStringLiteral("DummyButton")) {
                    EXPECT_TRUE(button->isHidden());
                    EXPECT_TRUE(button->namedAddress().isEmpty());
                } else {
                    EXPECT_TRUE(button->invertedLogic());
                }
            }
        }
        // Zero is expected for the Part window, where the builder never names a caption.
        EXPECT_EQ(namedCaptions, t.namedCaptions);
    }
}

TEST(PageBuilder, CellsFollowTheGridAndTheCommonWindowGetsItsFont)
{
    Window window(kCommonDetailPageCount);
    const std::vector<PageRecord> records = buildPages(DetailWindow::Common, &window.widget, window.stack,
                                                       kCommonDetailPages[0].data(), kCommonDetailPageCount,
                                                       kCommonDetailPageSize);
    // Finds the first record with the given label. The pointer leads into the records vector and
    // holds as long as that is not changed.
    const auto find = [&](const char* label) -> const PageRecord* {
        for (const PageRecord& r : records)
            if (r.item->label && qstrcmp(r.item->label, label) == 0)
                return &r;
        return nullptr;
    };
    const PageRecord* arpSwitch = find("Arp SW");
    ASSERT_NE(arpSwitch, nullptr);
    // The cell begins at x 152 and the button sits 26 further in, so x is 178.
    EXPECT_EQ(arpSwitch->control->x(), 152 + 26);
    const PageRecord* noteLimit = find("NoteLimitLow");
    ASSERT_NE(noteLimit, nullptr);
    // The cell begins at y 68 and the caption sits 69 below that, so y is 137.
    EXPECT_EQ(noteLimit->caption->y(), 68 + 69);
    const PageRecord* name = find("Name");
    ASSERT_NE(name, nullptr);
    auto* edit = qobject_cast<QLineEdit*>(name->control);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 10);
    EXPECT_EQ(window.widget.font().family(), QStringLiteral("arial"));
    EXPECT_EQ(window.widget.font().pixelSize(), 10);
}

// Covers two early ends of the build: a stack with fewer pages than the table, and a page that has
// lost its frame.
TEST(PageBuilder, AMissingPageOrAPageWithoutItsFrameEndsTheBuild)
{
    const struct {
        const char* what;
        int pages;
        bool frameless;
        int builtPages;
    } cases[] = {{"two pages only", 2, false, 2}, {"second page without its frame", kPartDetailPageCount, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window window(c.pages);
        // The frame was the page's only child, so page 1 is now empty and the build stops there
        // although later pages still have frames.
        if (c.frameless)
            delete window.frame(1);
        const std::vector<PageRecord> records = buildPages(DetailWindow::Part, &window.widget, window.stack,
                                                           kPartDetailPages[0].data(), kPartDetailPageCount,
                                                           kPartDetailPageSize);
        ASSERT_FALSE(records.empty());
        // Pages count from 0: two built pages leave page 1 in the last record, one built page
        // leaves page 0.
        EXPECT_EQ(records.back().page, c.builtPages - 1);
    }
}

} // namespace
