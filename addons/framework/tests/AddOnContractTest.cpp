/*
 * Checks the add-on base: its reference count, its behaviour under an outer object, its
 * descriptors, and the conversion of ids to QUuid. CountedAddOn reports its deletion through a
 * counter that belongs to the test, so the result can be read after the object is gone.
 * OuterObject never deletes itself and starts at 5, which tells its answers from those of an
 * add-on that starts at 1.
 */
#include "addons/AddOnIds.h"
#include "addons/TGenericEditorAddOn.h"

#include <QKeySequence>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// An add-on that counts its deletion.
class CountedAddOn final : public TGenericEditorAddOn {
public:
    // The counter must outlive the add-on, whose destructor writes through this pointer.
    explicit CountedAddOn(int* deleted, IUnknown* outer = nullptr) : TGenericEditorAddOn(outer), deleted_(deleted) {}
    ~CountedAddOn() override { ++*deleted_; }

    HRESULT Initialise(IMemAPI*, IClientServices*) override { return S_OK; }
    int GetActionCount(int*) override { return 1; }
    TActionDescriptor* GetActionDescriptor(int, HRESULT* result) override { return newDescriptor(kMixerAddOnId, result); }
    QWidget* CreateExtension(int, HRESULT*) override { return nullptr; }
    IEditorExtensions* GetExtensions(QWidget*, HRESULT*) override { return nullptr; }

private:
    int* const deleted_;
};

// The outer object of an aggregate: it only counts what reaches it.
struct OuterObject final : IUnknown {
    HRESULT QueryInterface(REFIID, void** object) override
    {
        ++queries;
        *object = this;
        return S_OK;
    }
    ULONG AddRef() override { return ++count; }
    ULONG Release() override { return --count; }
    int queries = 0;
    ULONG count = 5;
};

TEST(AddOnContract, QueryInterfaceAnswersTwoInterfacesAndTheLastReleaseDeletes)
{
    int deleted = 0;
    auto* addOn = new CountedAddOn(&deleted);
    const IID other{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    const struct {
        const IID& iid;
        HRESULT answer;
    } cases[] = {{IID_IUnknown, S_OK}, {IID_IGenericEditorPluginInterface, S_OK}, {other, E_NOINTERFACE}};
    for (const auto& c : cases) {
        // Starts non-null, so that a refused query is seen to write null and not just to leave the
        // pointer alone.
        void* object = &deleted;
        EXPECT_EQ(addOn->QueryInterface(c.iid, &object), c.answer);
        EXPECT_EQ(object, c.answer == S_OK ? static_cast<void*>(static_cast<IGenericEditorPluginInterface*>(addOn)) : nullptr);
    }
    // A null target is refused before the id is looked at, so this query adds no reference.
    EXPECT_EQ(addOn->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    // The factory's reference, the two that the answered queries added and one more.
    EXPECT_EQ(addOn->AddRef(), 4u);
    EXPECT_EQ(addOn->Release(), 3u);
    EXPECT_EQ(addOn->Release(), 2u);
    EXPECT_EQ(addOn->Release(), 1u);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(addOn->Release(), 0u);
    EXPECT_EQ(deleted, 1);
}

TEST(AddOnContract, AnAggregatedAddOnLeavesItsCountToTheOuterObject)
{
    int deleted = 0;
    OuterObject outer;
    auto* addOn = new CountedAddOn(&deleted, &outer);
    void* object = nullptr;
    EXPECT_EQ(addOn->QueryInterface(IID_IUnknown, &object), S_OK);
    EXPECT_EQ(object, &outer);
    // The outer object's QueryInterface adds no reference, so its count is still 5 before this
    // call and 6 after it.
    EXPECT_EQ(addOn->AddRef(), 6u);
    EXPECT_EQ(addOn->Release(), 5u);
    // Even with the outer object's count at nothing the release is its own: the add-on lives on.
    outer.count = 0;
    // The unsigned count wraps from 0 to its largest value here; the returned number does not
    // matter, only that the add-on survives.
    addOn->Release();
    EXPECT_EQ(outer.queries, 1);
    EXPECT_EQ(deleted, 0);
    // The add-on's own count is still 1, as no Release() reaches it, so the test has to delete it
    // directly.
    delete addOn;
}

TEST(AddOnContract, ANewDescriptorHoldsTheDefaultsAndIsFreedWithWhatItPointsTo)
{
    int deleted = 0;
    auto* addOn = new CountedAddOn(&deleted);
    HRESULT result = E_FAIL;
    // The base forwards this to GetActionDescriptor(), which CountedAddOn answers with
    // newDescriptor(), so one call covers both.
    TActionDescriptor* d = addOn->GetAlternateActionDescriptor(1, &result);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(d->addOnId, kMixerAddOnId);
    EXPECT_EQ(d->owner, nullptr);
    EXPECT_EQ(d->notifyId, 0);
    EXPECT_EQ(d->title, nullptr);
    EXPECT_EQ(d->accelerator, nullptr);
    EXPECT_EQ(d->menuPath, nullptr);
    EXPECT_EQ(d->menuOrder, 2100);
    EXPECT_EQ(d->itemOrder, 2100);
    EXPECT_EQ(d->flags, kActionSingleInstance);
    EXPECT_EQ(std::strlen(d->controlName), 0u);
    EXPECT_EQ(d->controlParam, 0);
    EXPECT_EQ(d->windowId, 0);
    EXPECT_EQ(d->menuId, -1);
    EXPECT_EQ(d->itemId, -1);

    // These three start as null and are allocated with new, because FreeActionDescriptor() deletes
    // them together with the record.
    d->title = new QString(QStringLiteral("Part Mixer"));
    d->accelerator = new QKeySequence(QStringLiteral("Ctrl+1"));
    d->menuPath = new QString(QStringLiteral("&Windows[/]Part Mixer"));
    EXPECT_EQ(addOn->FreeActionDescriptor(d), S_OK);
    EXPECT_EQ(addOn->FreeActionDescriptor(nullptr), E_FAIL);
    EXPECT_EQ(addOn->ExtensionCreated(nullptr, 1), E_NOTIMPL);
    EXPECT_EQ(addOn->Terminate(), S_OK);
    // Nothing has added to the first reference, so this release deletes the add-on.
    addOn->Release();
}

TEST(AddOnContract, IdentitiesConvertToTheClientServicesForm)
{
    // The expected value is parsed from text and does not pass through toQUuid(), so a field or
    // byte put in the wrong place makes the two differ.
    EXPECT_EQ(toQUuid(kDialogsAddOnId), QUuid(QStringLiteral("{1ACA2154-5EFA-4154-8CF4-10A8B1B8720F}")));
    EXPECT_EQ(toQUuid(kTimbreEditorWindowsId), QUuid(QStringLiteral("{C982C1C9-DF7D-456E-9147-E7B66A941757}")));
}

} // namespace
