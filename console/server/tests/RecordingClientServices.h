/*
 * Stands in for the host so that a test can steer the server's calls and read them back
 * afterwards. Noted calls are appended to public vectors in call order, while `windows` and
 * `workspace` supply the answers to look-ups; the remaining methods return a fixed result. The
 * vectors grow until a test clears them, which matters to tests that count calls.
 */
#pragma once
// The host's client services for the server's tests: records every Invoke and window look-up,
// answers the windows a test put in `windows`, and runs `onInvoke` (the Save action of a test, for
// instance) inside Invoke.

#include "interfaces/IClientServices.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class RecordingClientServices : public IClientServices {
public:
    struct Invocation {
        QUuid identity;
        int action;
    };

    std::vector<Invocation> invocations;
    std::vector<std::pair<QUuid, int>> lookedUp;
    std::vector<QWidget*> closed;
    // Keyed by identity and window id. The pointers are borrowed: nothing here deletes the
    // widgets.
    std::map<std::pair<QUuid, int>, QWidget*> windows;
    std::function<void(int action)> onInvoke;
    QWidget* workspace = nullptr;

    HRESULT GetWorkspace(QWidget** out) override
    {
        if (!out)
            return E_FAIL;
        *out = workspace;
        return workspace ? S_OK : E_FAIL;
    }
    HRESULT GetAddOnFolder(IGenericEditorPluginInterface*, QString*) override { return E_FAIL; }
    HRESULT FindAddOn(QUuid*, IGenericEditorPluginInterface**) override { return E_FAIL; }
    HRESULT GetEditorWindow(QUuid* identity, int windowId, QWidget** window) override
    {
        // Noted before the search, so look-ups that find nothing count too. Both pointers must be
        // non-null.
        lookedUp.emplace_back(*identity, windowId);
        const auto found = windows.find({*identity, windowId});
        *window = found == windows.end() ? nullptr : found->second;
        return *window ? S_OK : E_FAIL;
    }
    HRESULT ReparentEditorWindow(QWidget*, QWidget*, QPoint*, bool) override { return E_FAIL; }
    HRESULT Invoke(QUuid* identity, int action, QWidget** result, QRect*, bool) override
    {
        // Recorded before `onInvoke` runs, so the callback already finds its own call in the list;
        // a null identity becomes a null QUuid.
        invocations.push_back({identity ? *identity : QUuid(), action});
        if (result)
            *result = nullptr;
        if (onInvoke)
            onInvoke(action);
        return E_FAIL;
    }
    HRESULT CloseEditorWindow(QWidget* window) override
    {
        // Only the pointer is kept, so a test may use widgets that live on its stack.
        closed.push_back(window);
        return S_OK;
    }
    HRESULT RestoreEditorWindows(bool) override { return S_OK; }
    HRESULT GetSubMenu(const QString&, QWidget**) override { return E_FAIL; }
    HRESULT GetMenu(int, QWidget**) override { return E_FAIL; }
    HRESULT GetActiveWindow(QWidget**) override { return E_FAIL; }
    HRESULT RefreshMIDIPorts() override { return S_OK; }
    HRESULT CloseMainWindow() override { return S_OK; }
    HRESULT ShowHelp(const QString&) override { return S_OK; }
    HRESULT SaveLayout(QDataStream*) override { return E_FAIL; }
    HRESULT LoadLayout(QDataStream*) override { return E_FAIL; }
    CompIMPInitialise* GetComponent() override { return nullptr; }
};
