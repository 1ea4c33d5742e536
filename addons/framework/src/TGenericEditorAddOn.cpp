/*
 * Counts the references to an add-on and answers its interface queries, or passes all three
 * IUnknown calls to the outer object when there is one. A free-standing add-on deletes itself when
 * its count falls from 1 to 0. An aggregated one is not deleted by Release(), so its maker has to
 * do that. Action descriptors come from newDescriptor() and go back through
 * FreeActionDescriptor().
 */
#include "addons/TGenericEditorAddOn.h"

#include "com/Interlocked.h"

#include <QKeySequence>
#include <QString>

#include <new>

TGenericEditorAddOn::TGenericEditorAddOn(IUnknown* outer) : outer_(outer) {}

HRESULT TGenericEditorAddOn::QueryInterface(REFIID iid, void** object)
{
    if (outer_)
        return outer_->QueryInterface(iid, object);
    return NonDelegatingQueryInterface(iid, object);
}

ULONG TGenericEditorAddOn::AddRef()
{
    if (outer_)
        return outer_->AddRef();
    return InterlockedIncrement(&count_);
}

// The outer object's count is its own business: it is never read here, only its Release called.
ULONG TGenericEditorAddOn::Release()
{
    if (outer_)
        return outer_->Release();
    // Kept in a local, because count_ is gone once the object has deleted itself.
    const LONG left = InterlockedDecrement(&count_);
    if (left == 0)
        delete this;
    return left;
}

HRESULT TGenericEditorAddOn::NonDelegatingQueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IGenericEditorPluginInterface) {
        *object = static_cast<IGenericEditorPluginInterface*>(this);
        // Counts here directly, since AddRef() would go to the outer object if there is one.
        InterlockedIncrement(&count_);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT TGenericEditorAddOn::Terminate()
{
    return S_OK;
}

HRESULT TGenericEditorAddOn::UIStateChanged(int)
{
    return S_OK;
}

TActionDescriptor* TGenericEditorAddOn::GetAlternateActionDescriptor(int actionId, HRESULT* result)
{
    return GetActionDescriptor(actionId, result);
}

HRESULT TGenericEditorAddOn::FreeActionDescriptor(TActionDescriptor* descriptor)
{
    if (!descriptor)
        return E_FAIL;
    // Deleting null does nothing, so a record whose pointers were never filled in can be freed
    // too. What they do point to must come from new and belong to this record alone.
    delete descriptor->title;
    delete descriptor->accelerator;
    delete descriptor->menuPath;
    delete descriptor;
    return S_OK;
}

HRESULT TGenericEditorAddOn::ExtensionCreated(QWidget*, int)
{
    return E_NOTIMPL;
}

TActionDescriptor* TGenericEditorAddOn::newDescriptor(REFGUID addOnId, HRESULT* result)
{
    auto* descriptor = new (std::nothrow) TActionDescriptor;
    if (descriptor)
        descriptor->addOnId = addOnId;
    if (result)
        *result = descriptor ? S_OK : E_FAIL;
    return descriptor;
}
