#pragma once
// The page the host shows the editor in: on activation the editor's main window goes into the
// host's window with the workspace and the menus; on deactivation the window layout is kept and
// the interface torn down. The host calls it on its own threads; widget work is carried to the
// GUI thread.

#include "genericeditor/CompObject.h"

#include "com/PropertyPage.h"

#include <QPointer>

class CAppServer;
class CForeignWindowWrapper;
class CompIMPInitialise;

class CompIPropertyPage final : public CompObject<IPropertyPage> {
public:
    CompIPropertyPage();

    // The page the class factory makes, as its own unknown.
    static IUnknown* create(IUnknown* outer);

    HRESULT SetPageSite(IPropertyPageSite* site) override;
    HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) override;
    HRESULT Deactivate() override;
    HRESULT GetPageInfo(PROPPAGEINFO* info) override;
    HRESULT SetObjects(ULONG count, IUnknown** objects) override;
    HRESULT Show(UINT command) override;
    HRESULT Move(const RECT* rect) override;
    HRESULT IsPageDirty() override { return S_OK; }
    HRESULT Apply() override { return S_OK; }
    HRESULT Help(LPCOLESTR) override { return S_OK; }
    HRESULT TranslateAccelerator(MSG*) override { return E_NOTIMPL; }

    // Tears the interface down and deletes the main window; from a host thread it waits for the
    // GUI thread.
    void removeUI();

    CForeignWindowWrapper* mainWindow() const;

protected:
    void lastRelease() override;

private:
    ~CompIPropertyPage() override;
    void tearDown();
    static void focusCallback(CForeignWindowWrapper* wrapper, int active);
    static void focusHandler(QObject* wrapper, int active);

    QPointer<CForeignWindowWrapper> m_mainWindow;
    CompIMPInitialise* m_component = nullptr;
    bool m_tearingDown = false;
    CAppServer* m_appServer;
};
