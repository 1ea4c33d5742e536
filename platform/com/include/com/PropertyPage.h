#pragma once
// A property page: the host creates it, hands it the objects it edits and shows it inside a
// window of its own; the page tells the host its title and size through PROPPAGEINFO.

#include "com/IUnknown.h"
#include "com/WindowTypes.h"

extern const IID IID_IPropertyPage;
extern const IID IID_IPropertyPageSite;
extern const IID IID_ISpecifyPropertyPages;

// The host's message record handed to TranslateAccelerator; its content is the host's.
struct MSG;

struct PROPPAGEINFO {
    ULONG cb;
    // Task memory, freed by the host.
    LPOLESTR pszTitle;
    SIZE size;
    LPOLESTR pszDocString;
    LPOLESTR pszHelpFile;
    DWORD dwHelpContext;
};

// A counted array of GUIDs in task memory, freed by the receiver.
struct CAUUID {
    ULONG cElems;
    GUID* pElems;
};

constexpr UINT SW_HIDE = 0;
constexpr UINT SW_SHOWNORMAL = 1;
constexpr UINT SW_SHOW = 5;

// The host's side of a page.
struct IPropertyPageSite : IUnknown {
    virtual HRESULT OnStatusChange(DWORD flags) = 0;

protected:
    ~IPropertyPageSite() = default;
};

struct IPropertyPage : IUnknown {
    virtual HRESULT SetPageSite(IPropertyPageSite* site) = 0;
    virtual HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) = 0;
    virtual HRESULT Deactivate() = 0;
    virtual HRESULT GetPageInfo(PROPPAGEINFO* info) = 0;
    virtual HRESULT SetObjects(ULONG count, IUnknown** objects) = 0;
    virtual HRESULT Show(UINT command) = 0;
    virtual HRESULT Move(const RECT* rect) = 0;
    virtual HRESULT IsPageDirty() = 0;
    virtual HRESULT Apply() = 0;
    virtual HRESULT Help(LPCOLESTR helpDirectory) = 0;
    virtual HRESULT TranslateAccelerator(MSG* message) = 0;

protected:
    ~IPropertyPage() = default;
};

// An object that names the class ids of the pages that edit it.
struct ISpecifyPropertyPages : IUnknown {
    virtual HRESULT GetPages(CAUUID* pages) = 0;

protected:
    ~ISpecifyPropertyPages() = default;
};
