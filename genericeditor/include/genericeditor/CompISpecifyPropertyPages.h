#pragma once
// Names the editor's property page to the host.

#include "genericeditor/CompObject.h"

#include "com/PropertyPage.h"

class CompISpecifyPropertyPages final : public CompObject<ISpecifyPropertyPages> {
public:
    explicit CompISpecifyPropertyPages(IUnknown* outer) : CompObject(outer, IID_ISpecifyPropertyPages) {}

    // One class id in task memory, which the host frees.
    HRESULT GetPages(CAUUID* pages) override;

private:
    ~CompISpecifyPropertyPages() override = default;
};
