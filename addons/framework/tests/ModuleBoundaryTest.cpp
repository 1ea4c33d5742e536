/*
 * Loads the test add-on as a library at run time and follows one window through its life: factory,
 * add-on, window, interface, release, unload. The program reaches the module only through the
 * exported factory symbol and the abstract interfaces, so casts and virtual calls have to work on
 * objects made on the other side. Pictures are looked up before, during and after the load, to
 * show that they come and go with the module.
 */
#include "addons/IEditorExtensions.h"
#include "addons/IGenericEditorPluginInterface.h"
#include "utilities/ImageSource.h"

#include <QLibrary>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

using Factory = IGenericEditorPluginInterface* (*)();

// The Part Detail add-on's 18 pictures, as the module carries them.
const struct {
    const char* name;
    QSize size;
} kPartDetailPictures[] = {
    {"calyx_knob1states.png", {26, 754}},          {"calyx_OFF_CLX.png", {31, 50}},
    {"calyx_PartDetailAEG.png", {616, 223}},       {"calyx_PartDetailFEG.png", {616, 223}},
    {"calyx_PartDetailGeneral.png", {616, 223}},   {"calyx_PartDetailNoteVelo.png", {616, 223}},
    {"calyx_PartDetailPartEQ.png", {616, 223}},    {"calyx_PartDetailPitch.png", {616, 223}},
    {"calyx_PartDetailRcvSw.png", {616, 223}},     {"calyx_PartDetailTab.png", {616, 40}},
    {"calyx_Prt-0-TabBtn.png", {56, 51}},          {"calyx_Prt-1-TabBtn.png", {56, 51}},
    {"calyx_Prt-2-TabBtn.png", {56, 51}},          {"calyx_Prt-3-TabBtn.png", {56, 51}},
    {"calyx_Prt-4-TabBtn.png", {56, 51}},          {"calyx_Prt-5-TabBtn.png", {56, 51}},
    {"calyx_Prt-6-TabBtn.png", {56, 51}},          {"calyx_PartDetailTab-vela-zn.png", {616, 40}},
};

// The test module carries the Part Detail add-on's pictures, which this program does not.
TEST(ModuleBoundary, AnAddOnModuleIsReachedThroughItsFactoryAndItsWindowsThroughTheInterface)
{
    const QString picture = QStringLiteral("calyx_PartDetailAEG.png");
    // Must hold before the load: if the program carried the picture itself, the lookups further
    // down would prove nothing about the module.
    ASSERT_TRUE(NS_Utilities::ImageSource::find(picture).isNull());

    QLibrary library(QStringLiteral(TEST_ADDON_PATH));
    ASSERT_TRUE(library.load()) << qPrintable(library.errorString());
    auto factory = reinterpret_cast<Factory>(library.resolve("calyx_velazn_ene_factory"));
    ASSERT_NE(factory, nullptr);
    IGenericEditorPluginInterface* addOn = factory();
    ASSERT_NE(addOn, nullptr);
    EXPECT_EQ(addOn->GetActionCount(nullptr), 1);

    HRESULT result = E_FAIL;
    QWidget* window = addOn->CreateExtension(1, &result);
    ASSERT_NE(window, nullptr);
    auto* area = qobject_cast<QScrollArea*>(window);
    ASSERT_NE(area, nullptr);
    ASSERT_FALSE(area->viewport()->children().isEmpty());
    // The frame was made in the module; the cast runs here.
    auto* extensions = dynamic_cast<IEditorExtensions*>(area->viewport()->children().first());
    ASSERT_NE(extensions, nullptr);
    // The add-on's own lookup has to give the very pointer that the cast on this side gave.
    EXPECT_EQ(addOn->GetExtensions(window, &result), extensions);
    EXPECT_EQ(window->size(), QSize(120, 80));
    IGenericEditorPluginInterface* owner = nullptr;
    EXPECT_EQ(extensions->GetAddOn(&owner), S_OK);
    EXPECT_EQ(owner, addOn);
    EXPECT_EQ(extensions->GetAddOn(nullptr), E_FAIL);
    EXPECT_EQ(extensions->Execute(), E_NOTIMPL);

    for (const auto& p : kPartDetailPictures)
        EXPECT_EQ(NS_Utilities::ImageSource::find(QString::fromLatin1(p.name)).size(), p.size) << p.name;

    // The window's destructor and virtual table live in the module, so the window and the add-on
    // must both be gone before the unload. The count of 0 shows that nothing else still holds the
    // add-on.
    delete window;
    EXPECT_EQ(addOn->Release(), 0u);
    ASSERT_TRUE(library.unload());
    EXPECT_TRUE(NS_Utilities::ImageSource::find(picture).isNull());
}

} // namespace
