#pragma once
// The editor's windows inside the host: the workspace of the main window, the windows the add-ons
// create with their layout keys and ids, the window limit, closing, cascading and tiling, help,
// the menus built from the add-ons' descriptors, and the window layout kept across page
// activations and in the project. It is the client services the component hands to every add-on
// and to the core.

#include "interfaces/IClientServices.h"

#include <QBuffer>
#include <QMdiArea>
#include <QMenuBar>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QVariant>

#include <atomic>
#include <memory>

class CompIMPInitialise;
class IMemAPI;
class QAction;
class QMdiSubWindow;
class QMenu;
class TModalDialogObserver;
struct TAddOnDescriptor;

// The menu of one title, shared by every descriptor path naming that title.
struct SubMenuRecord {
    QPointer<QMenu> menu;
    int menuId = -1;
    bool inserted = false;
};

class CUserInterfaceServer : public QObject, public IClientServices {
    Q_OBJECT
public:
    // Bits of openEditor's flags besides the modifier state.
    static constexpr unsigned kAlternateDescriptors = 0x200; // the Control bit of a menu pick

    explicit CUserInterfaceServer(CompIMPInitialise* owner);
    ~CUserInterfaceServer() override;

    HRESULT GetWorkspace(QWidget** workspace) override;
    HRESULT GetAddOnFolder(IGenericEditorPluginInterface* addOn, QString* folder) override;
    HRESULT FindAddOn(QUuid* identity, IGenericEditorPluginInterface** addOn) override;
    HRESULT GetEditorWindow(QUuid* identity, int windowId, QWidget** window) override;
    HRESULT ReparentEditorWindow(QWidget* window, QWidget* parent, QPoint* position, bool show) override;
    HRESULT Invoke(QUuid* identity, int action, QWidget** result, QRect* geometry, bool activate) override;
    HRESULT CloseEditorWindow(QWidget* window) override;
    HRESULT RestoreEditorWindows(bool fromSnapshot) override;
    HRESULT GetSubMenu(const QString& title, QWidget** menu) override;
    HRESULT GetMenu(int menuId, QWidget** menu) override;
    HRESULT GetActiveWindow(QWidget** window) override;
    HRESULT RefreshMIDIPorts() override;
    HRESULT CloseMainWindow() override;
    HRESULT ShowHelp(const QString& name) override;
    HRESULT SaveLayout(QDataStream* stream) override;
    HRESULT LoadLayout(QDataStream* stream) override;
    CompIMPInitialise* GetComponent() override;

    // "%1;%2": the window id in decimal and the add-on identity.
    static QString windowKey(int windowId, const QUuid& addOnId);

    // Opens (or runs) the action `actionId` of one add-on, or with 0 every action of it flagged to
    // open by default; `*out`, when given, receives the window.
    void openEditor(bool activate, int actionId, TAddOnDescriptor* record, QWidget** out, const QRect* geometry,
                    unsigned flags);
    // True while the process may create another window (the desktop's per-process quotas).
    bool hasRoomForWindow() const;
    QWidget* hiddenParent();

    void closeWindow(QWidget* window);
    void closeAllWindows();

    // Saves (load false) or loads the layout records; on the GUI thread only, other threads are
    // carried over and wait for it.
    virtual void streamLayout(bool load, QDataStream* stream);
    // The layout of the open windows, kept until the next restoreSnapshot.
    virtual void snapshotLayout();
    virtual void restoreSnapshot();
    // Posts one reopening of the saved windows when there are any, or when `force` or the first
    // opening asks for the default windows; answers whether a saved layout exists.
    virtual bool scheduleReopen(bool force);
    virtual void setWorkspace(QMenuBar* menuBar, QMdiArea* workspace);
    virtual void buildWindowsMenu();
    virtual QMenu* subMenu(const QString& title);
    virtual SubMenuRecord* subMenuRecord(const QString& title, int menuId);
    QWidget* openEditorByKey(const QString& key, const QRect* geometry, unsigned flags);

    QMenuBar* menuBar() const { return m_menuBar.data(); }
    QMdiArea* workspace() const { return m_workspace.data(); }
    const QList<QVariant>& savedLayout() const { return m_savedLayout; }
    // The window id a window was opened with (negative while reparented out of the workspace).
    int windowId(QWidget* window) const { return m_windowIds.value(window, 0); }

public slots:
    void editor_helper(quint32 actionIndex, TAddOnDescriptor* record, quint32 modifiers);
    void doCloseWindow();
    void window_close(int);
    void doCloseAllWindows();
    void window_closeAll(int);
    void layerMenuAboutToShow() {}
    void createdEditorsDestroyedHandler(QObject* window);
    void doCascadeWindows();
    void doTileWindows();
    bool UI_reopenSavedEditorWindows();
    void windowsMenuAboutToShow();
    void destroyHiddenWindows();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IMemAPI* server() const;
    void lockServer(bool take) const;
    // Pending events run once without user input, with the memory lock let go meanwhile.
    void processEventsUnlocked(bool relock);
    void placeInWorkspace(QWidget* window, const QRect* geometry);
    QWidget* frameOf(QWidget* window) const;
    QString keyOf(QWidget* window) const;
    // The records of the open windows and the terminator; `lock` takes the memory lock meanwhile.
    void saveLayoutOnGuiThread(QDataStream* stream, bool lock);
    void loadLayoutOnGuiThread(QDataStream* stream);
    bool windowIsCommand(const QString& key) const;

    CompIMPInitialise* m_owner;
    QPointer<QMdiArea> m_workspace;
    QPointer<QMenuBar> m_menuBar;
    std::unique_ptr<QWidget> m_hiddenParent;
    QList<QVariant> m_savedLayout;
    std::unique_ptr<QBuffer> m_snapshot;
    QMap<QString, QWidget*> m_windowsByKey;
    QMap<QString, QRect> m_rememberedGeometry;
    QMap<QWidget*, int> m_windowIds;
    // Windows whose deferred deletion took the memory lock: each is released once, when the window
    // is destroyed, so that a window deleted directly (the toolbar) never releases a lock it did
    // not take.
    QSet<QObject*> m_deletionLocks;
    QMap<QString, SubMenuRecord*> m_subMenus;
    bool m_reopening = false;
    std::unique_ptr<TModalDialogObserver> m_modalObserver;
    std::atomic<int> m_reopenCounter{0};
    QPointer<QAction> m_closeAllItem;
    QPointer<QAction> m_closeItem;
    int m_gdiQuota = 5000;
    int m_userQuota = 5000;
    bool m_destroying = false;
};
