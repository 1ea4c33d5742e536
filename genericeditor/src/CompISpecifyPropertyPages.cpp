/*
 * Answers with the class id of the editor's one property page; the array comes from CoTaskMemAlloc
 * because the caller has to free it.
 */
#include "genericeditor/CompISpecifyPropertyPages.h"

#include "genericeditor/ClassIds.h"

#include "com/TaskMemory.h"

HRESULT CompISpecifyPropertyPages::GetPages(CAUUID* pages)
{
    if (!pages)
        return E_OUTOFMEMORY;
    auto* page = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (!page)
        return E_OUTOFMEMORY;
    *page = CLSID_CalyxEditorPage;
    pages->cElems = 1;
    pages->pElems = page;
    return S_OK;
}
