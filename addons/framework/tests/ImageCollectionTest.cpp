/*
 * Compares the picture records of three add-on collections with a table of names, sizes and alpha
 * flags, and loads each picture to see that it agrees with its record. libraries() builds that
 * table, one entry for each collection. The other tests look at exact name matching, the cache,
 * the separation of equal names in different libraries, and transparency when a picture is drawn.
 */
#include "addons/ImageCollection.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <map>

// The collections of three add-ons, compiled into this program (the fourth is in the test module).
const ImageCollection& vela_zn_ene21_editor_dialogs_addon_images();
const ImageCollection& vela_zn_ene21_editor_mainLayer_addon_images();
const ImageCollection& vela_zn_ene21_editor_commondetail_addon_images();

namespace {

struct Size {
    int width;
    int height;
    // Whether the loaded picture must have an alpha channel, which image() decides from the
    // record: ARGB32 with the flag, RGB32 without.
    bool alpha;
};

struct Library {
    // A reference, so that copies of this entry still use the one published collection and its
    // cache.
    const ImageCollection& collection;
    // Stated apart from the table and checked against both the table and the collection, so a row
    // lost from either is noticed.
    std::size_t count;
    // Records as they must come, in order; where the add-on's picture names are ours the table
    // gives the place and size only.
    std::vector<std::pair<const char*, Size>> records;
};

// Sizes that several records share, within a library or across libraries.
const Size kKnob1{26, 754, false};
const Size kOffSwitch{31, 50, false};
const Size kTab{56, 51, false};
const Size kCommonPage{616, 359, false};
const Size kHeader{616, 40, false};

// Built when a test calls it, which keeps the calls to the three collection functions out of
// static initialisation, where the order between source files is not fixed.
std::vector<Library> libraries()
{
    return {
        {vela_zn_ene21_editor_dialogs_addon_images(), 25,
         {{"calyx_knob1states.png", kKnob1}, {"calyx_CALYXZNICON32.png", {32, 32, false}},
          {"calyx_CALYXZNICON16.png", {16, 16, false}}, {"calyx_CALYXZN_TMB_ICON32.png", {32, 32, false}},
          {"calyx_CALYXZN_TMB_ICON16.png", {16, 16, false}},
          {"calyx_C-V_ZN_TMB_apri__win32-256_icon.png", {32, 32, false}},
          {"calyx_C-V_ZN_ENE_apri__win32-256_icon.png", {32, 32, false}},
          {"calyx_C-V_ZN_ENE_apri__win16-256_icon.png", {16, 16, false}},
          {"calyx_C-V_ZN_TMB_apri__win16-256_icon.png", {16, 16, false}}, {"calyx_OFF_CLX.png", kOffSwitch},
          {nullptr, {64, 39, true}}, {nullptr, {64, 39, true}}, {"calyx_ToolbarOpen.png", {16, 16, true}},
          {"calyx_ToolbarReceiveMulti.png", {16, 16, true}}, {"calyx_ToolbarSave.png", {15, 16, true}},
          {"calyx_ToolbarSetup.png", {16, 16, true}}, {"calyx_ToolbarTransmitMulti.png", {16, 16, true}},
          {"calyx_ToolbarMixerIcon.png", {16, 16, false}}, {"calyx_ToolbarEdit.png", {16, 16, true}},
          {"calyx_ToolbarStore.png", {16, 16, true}}, {"calyx_ToolbarCompare.png", {16, 16, true}},
          {"calyx_ToolbarMonitor.png", {16, 16, true}}, {"calyx_ToolbarLibrary.png", {16, 16, true}},
          {"calyx_ToolbarImport.png", {16, 16, true}}, {nullptr, {64, 37, true}}}},
        {vela_zn_ene21_editor_mainLayer_addon_images(), 14,
         {{"calyx_ChannelHeaders.png", {43, 210, false}}, {"calyx_ChannelStrip.png", {43, 501, false}},
          {"calyx_Detail.png", {31, 60, false}}, {"calyx_INS_EF.png", {31, 50, false}},
          {"calyx_knob1states.png", kKnob1}, {"calyx_knob2states.png", {36, 1044, false}},
          {"calyx_MainMixerView.png", {841, 511, false}}, {"calyx_MasterStrip.png", {91, 428, false}},
          {"calyx_MuteBtn.png", {31, 60, false}}, {"calyx_OFF_CLX.png", kOffSwitch},
          {"calyx_SliderKnob.png", {16, 33, false}}, {"calyx_MasterSliderKnob.png", {16, 33, false}},
          {"calyx_SoloBtn.png", {31, 60, false}}, {"calyx_MainMixerView-vela-zn.png", {841, 511, false}}}},
        {vela_zn_ene21_editor_commondetail_addon_images(), 23,
         {{"calyx_Com-0-TabBtn.png", kTab}, {"calyx_Com-1-TabBtn.png", kTab}, {"calyx_Com-2-TabBtn.png", kTab},
          {"calyx_Com-3-TabBtn.png", kTab}, {"calyx_Com-4-TabBtn.png", kTab}, {"calyx_Com-5-TabBtn.png", kTab},
          {"calyx_Com-6-TabBtn.png", kTab}, {"calyx_Com-7-TabBtn.png", kTab},
          {"calyx_CommonDetailArpeggiator.png", kCommonPage}, {"calyx_CommonDetailChorus.png", kCommonPage},
          {"calyx_CommonDetailControlNumber.png", kCommonPage}, {"calyx_CommonDetailInsertionSw.png", kCommonPage},
          {"calyx_CommonDetailMasterEffect.png", kCommonPage}, {"calyx_CommonDetailMEQ.png", kCommonPage},
          {"calyx_CommonDetailReverb.png", kCommonPage}, {"calyx_CommonDetailTab.png", kHeader},
          {"calyx_knob1states.png", kKnob1}, {"calyx_OFF_CLX.png", kOffSwitch},
          {"calyx_CommonDetailTab-Vela.png", kHeader}, {"calyx_CommonDetailName.png", kCommonPage},
          {"calyx_CommonDetailArpeggiator-vela.png", kCommonPage},
          {"calyx_CommonDetailInsertionSw-Vela.png", kCommonPage},
          {"calyx_CommonDetailControlNumber-Vela.png", kCommonPage}}},
    };
}

TEST(ImageCollection, EveryLibraryHoldsItsRecordsInOrderAndEveryPictureHasItsRecordsSize)
{
    for (const Library& library : libraries()) {
        // The checks run in nested loops, so the library here and the record below are added to
        // failure messages to tell which one failed.
        SCOPED_TRACE(qPrintable(library.collection.library()));
        const auto records = library.collection.records();
        // Both lengths are settled before the loop, which uses one index for the two lists. ASSERT
        // ends the test on a mismatch, so a shorter table is not read past its end.
        ASSERT_EQ(records.size(), library.count);
        ASSERT_EQ(library.records.size(), library.count);
        for (std::size_t i = 0; i < records.size(); ++i) {
            const auto& [name, size] = library.records[i];
            SCOPED_TRACE(records[i].name);
            // EXPECT_STREQ would take a null name as a demand for a null string, so rows without a
            // name have to skip the comparison.
            if (name) {
                EXPECT_STREQ(records[i].name, name);
            }
            EXPECT_EQ(records[i].width, size.width);
            EXPECT_EQ(records[i].height, size.height);
            EXPECT_EQ(records[i].alpha, size.alpha);
            // Asks by the record's own name, so the rows without a name are loaded too. A missing
            // file, or one of the wrong size, comes back as a null image, and its 0 x 0 fails the
            // size check.
            const QImage image = library.collection.image(QString::fromUtf8(records[i].name));
            EXPECT_EQ(image.size(), QSize(size.width, size.height));
            EXPECT_EQ(image.hasAlphaChannel(), size.alpha);
        }
    }
}

TEST(ImageCollection, NamesMatchExactlyAndAPictureIsReadOnce)
{
    const ImageCollection& mixer = vela_zn_ene21_editor_mainLayer_addon_images();
    // The mixer has calyx_knob1states.png and calyx_knob2states.png. The first name here fits
    // neither, and the second differs from a real one only in case; both give a null image.
    EXPECT_TRUE(mixer.image(QStringLiteral("calyx_knob3states.png")).isNull());
    EXPECT_TRUE(mixer.image(QStringLiteral("calyx_KNOB1STATES.png")).isNull());
    EXPECT_TRUE(NS_Utilities::ImageSource::find(QString()).isNull());

    const QImage first = mixer.image(QStringLiteral("calyx_knob1states.png"));
    const QImage second = mixer.image(QStringLiteral("calyx_knob1states.png"));
    // Copies of a QImage share their pixels, so equal addresses show that the second answer came
    // from the cache; another read would have made a second buffer while the first is still held.
    // constBits() matters here, because bits() would detach a shared image and change its address.
    EXPECT_EQ(first.constBits(), second.constBits());
    // The same name in another library is that library's own picture.
    EXPECT_NE(vela_zn_ene21_editor_dialogs_addon_images().image(QStringLiteral("calyx_knob1states.png")).constBits(),
              first.constBits());
}

TEST(ImageCollection, APictureWithAlphaKeepsItsTransparencyWhenDrawn)
{
    // Asked for without naming a library; of the three tables above, only that of the dialogs
    // add-on has this name.
    const QImage logo = NS_Utilities::ImageSource::find(QStringLiteral("calyx_ToolbarOpen.png"));
    ASSERT_FALSE(logo.isNull());
    // The canvas has no alpha of its own, so a clear pixel of the picture leaves it red and an
    // opaque one replaces the red.
    QImage canvas(logo.size(), QImage::Format_RGB32);
    canvas.fill(Qt::red);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the pixels are read.
    QPainter(&canvas).drawImage(0, 0, logo);
    // A corner of the folder picture is clear, so the red shows through.
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::red));
    // Column 8, row 10 lies inside the 16 x 16 picture, where it must cover the red. Without this
    // check a picture that is clear throughout would pass as well.
    EXPECT_NE(canvas.pixelColor(8, 10), QColor(Qt::red));
}

} // namespace
