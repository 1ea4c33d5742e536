// The layouts kept across library files: record plans kept while the map's layout stays, made
// anew for another plug-in board or a reloaded map; library sections read again on a reload.

#include "ShippedEditor.h"

#include "files/LibraryLayouts.h"
#include "files/RecordPlans.h"
#include "model/CIniFileData.h"
#include "model/IPlugInBoards.h"

#include <gtest/gtest.h>

namespace {

// Checks when layouts kept between library files are used again and when they are made anew.
// RecordPlans holds plans under a map's layout stamp and drops them once the stamp differs; the
// second test shows which actions on a real map change that stamp. The last test does the same for
// the library sections that LibraryLayouts keeps, which stay until the map is created again.
TEST(RecordPlans, KeptWhileTheStampStaysAndMadeAnewWhenItChanges)
{
    RecordPlans plans;
    int made = 0;
    const auto make = [&made] {
        // The counter shows whether plan() called make or answered from what it kept.
        ++made;
        return RecordPlan{{RecordStep{0, 0, made}}, true};
    };
    const MapLayoutStamp first{1, 10};
    struct Case {
        const char* what;
        MapLayoutStamp stamp;
        int entry;
        int bank;
        bool alikeToEntry0;
        int madeAfter;
    };
    // The rows share one RecordPlans and have to run in this order. Entry 1 is alike to entry 0
    // and leaves the count at 1, entry 3 raises it to 2, and each new stamp makes entry 0 again,
    // for 3 and then 4.
    const Case cases[] = {
        {"the first plan is made", first, 0, 0, false, 1},
        {"the same records take the kept plan", first, 0, 0, false, 1},
        {"records laid out alike share it", first, 1, 1, true, 1},
        {"records laid out otherwise get their own", first, 3, 3, false, 2},
        {"another board in use", MapLayoutStamp{1, 11}, 0, 0, false, 3},
        {"a reloaded map", MapLayoutStamp{2, 11}, 0, 0, false, 4},
        {"its plans stay kept", MapLayoutStamp{2, 11}, 0, 0, false, 4},
    };
    for (const Case& c : cases) {
        const auto alike = [&c](int otherEntry, int) { return c.alikeToEntry0 && otherEntry == 0; };
        const std::shared_ptr<const RecordPlan> plan = plans.plan(c.stamp, c.entry, c.bank, alike, make);
        EXPECT_EQ(made, c.madeAfter) << c.what;
        ASSERT_TRUE(plan) << c.what;
        EXPECT_TRUE(plan->whole) << c.what;
    }
}

TEST(RecordPlans, AMapsLayoutStampFollowsItsBoardAndItsReload)
{
    ShippedEditor e;
    // Boards 0 and 1 are both selected below, so the shipped set has to offer at least two.
    ASSERT_GE(e.multi()->plugInBoards()->boardCount(), 2);
    const MapLayoutStamp none = e.multi()->layoutStamp();
    const MapLayoutStamp voices = e.voices()->layoutStamp();
    e.multi()->selectPluginBoard(0, 0);
    const MapLayoutStamp board0 = e.multi()->layoutStamp();
    EXPECT_FALSE(board0 == none);
    EXPECT_EQ(board0.readers, none.readers);
    e.multi()->selectPluginBoard(0, 0);
    EXPECT_EQ(e.multi()->layoutStamp(), board0) << "the same board again changes no layout";
    e.multi()->selectPluginBoard(1, 0);
    EXPECT_FALSE(e.multi()->layoutStamp() == board0);
    e.multi()->selectPluginBoard(-1, 0);
    EXPECT_FALSE(e.multi()->layoutStamp() == none) << "a stamp never comes back";
    EXPECT_EQ(e.voices()->layoutStamp(), voices) << "the voice map has no boards";

    // Creating the map again changes the readers part of the stamp, which selecting a board left
    // as it was.
    ASSERT_TRUE(e.multi()->create(CPrmCtrl::MultiMap));
    EXPECT_NE(e.multi()->layoutStamp().readers, none.readers);
}

TEST(LibraryLayouts, AReloadedMapsSectionsAreReadAgain)
{
    const QString folder = copyOfDataFolder("layouts-reload");
    ShippedEditor e(folder);
    LibraryLayouts layouts;
    // Each check builds a new CLibraryFile, so a header that stays the same can only be carried
    // over by the shared layouts object.
    EXPECT_EQ(CLibraryFile(e.multi(), "a.prx", layouts).settings().voiceHeader, "MULTI");
    ASSERT_TRUE(editDefinition(folder + "/TZEDITOR/CALYX-VELAZN/MECALYX-VELAZN.tpm", "header=MULTI\n",
                               "header=MULTI TWO\n"));
    // Forgetting the parsed definition files first means the old header in the next check comes
    // from the kept layouts, and the create() after it reads the edited text.
    forgetIniFilesBelow(folder);
    EXPECT_EQ(CLibraryFile(e.multi(), "a.prx", layouts).settings().voiceHeader, "MULTI") << "kept while the map stays";
    ASSERT_TRUE(e.multi()->create(CPrmCtrl::MultiMap, folder));
    EXPECT_EQ(CLibraryFile(e.multi(), "a.prx", layouts).settings().voiceHeader, "MULTI TWO");
}

} // namespace
