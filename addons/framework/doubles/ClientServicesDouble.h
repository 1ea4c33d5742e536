/*
 * Stands in for the host behind IClientServices, so an add-on can make its requests without any
 * window being opened. Requests worth checking go through record into the test's log, and Invoke
 * also keeps its identity and action in invocations. The two window getters share answer and hand
 * out whatever pointers the test has set, while the other lookups and the layout calls simply
 * fail.
 */
#pragma once
// The host's client services for tests of the add-ons: it records what the add-ons ask for and
// opens nothing. `log`, when set, gets one line per call, for tests of the order of calls.

#include "interfaces/IClientServices.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <vector>

class ClientServicesDouble : public IClientServices {
public:
    struct Invocation {
        QUuid identity;
        int action;
    };

    std::vector<Invocation> invocations;
    // Borrowed from the test and may stay null; invocations is filled either way. Only Invoke,
    // RefreshMIDIPorts, CloseMainWindow and ShowHelp write to it.
    QStringList* log = nullptr;
    QWidget* workspace = nullptr;
    QWidget* activeWindow = nullptr;

    HRESULT GetWorkspace(QWidget** out) override { return answer(out, workspace); }
    HRESULT GetAddOnFolder(IGenericEditorPluginInterface*, QString*) override { return E_FAIL; }
    HRESULT FindAddOn(QUuid*, IGenericEditorPluginInterface**) override { return E_FAIL; }
    HRESULT GetEditorWindow(QUuid*, int, QWidget**) override { return E_FAIL; }
    HRESULT ReparentEditorWindow(QWidget*, QWidget*, QPoint*, bool) override { return E_FAIL; }
    HRESULT Invoke(QUuid* identity, int action, QWidget** result, QRect*, bool) override
    {
        record(QStringLiteral("Invoke %1").arg(action));
        // A null identity is stored as a null QUuid, so the call still counts as an invocation.
        invocations.push_back({identity ? *identity : QUuid(), action});
        if (result)
            *result = nullptr;
        return E_FAIL;
    }
    HRESULT CloseEditorWindow(QWidget*) override { return S_OK; }
    HRESULT RestoreEditorWindows(bool) override { return S_OK; }
    HRESULT GetSubMenu(const QString&, QWidget**) override { return E_FAIL; }
    HRESULT GetMenu(int, QWidget**) override { return E_FAIL; }
    HRESULT GetActiveWindow(QWidget** out) override { return answer(out, activeWindow); }
    HRESULT RefreshMIDIPorts() override
    {
        record(QStringLiteral("RefreshMIDIPorts"));
        return S_OK;
    }
    HRESULT CloseMainWindow() override
    {
        record(QStringLiteral("CloseMainWindow"));
        return S_OK;
    }
    HRESULT ShowHelp(const QString& name) override
    {
        record(QStringLiteral("ShowHelp ") + name);
        return S_OK;
    }
    HRESULT SaveLayout(QDataStream*) override { return E_FAIL; }
    HRESULT LoadLayout(QDataStream*) override { return E_FAIL; }
    CompIMPInitialise* GetComponent() override { return nullptr; }

private:
    void record(const QString& line)
    {
        if (log)
            log->append(line);
    }
    // A null out fails with nothing written. Otherwise the pointer is written even when it is
    // null: with workspace unset, GetWorkspace stores null and returns E_FAIL.
    static HRESULT answer(QWidget** out, QWidget* widget)
    {
        if (!out)
            return E_FAIL;
        *out = widget;
        return widget ? S_OK : E_FAIL;
    }
};
