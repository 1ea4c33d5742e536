#pragma once
// The editor's preferences of one project: integer ids with QVariant values, answered with fixed
// defaults, saved into and read back from the project stream, with the way to the host's
// property store and to the window layout. Called from the host's threads and the GUI thread,
// so every access takes the object's own lock.

#include "interfaces/IPrefsQuery.h"

#include <QMap>
#include <QMutex>

class CompIMPInitialise;

class EditorIPrefsQuery : public IPrefsQuery {
public:
    explicit EditorIPrefsQuery(CompIMPInitialise* owner);

    QVariant GetPref(int id) override;
    QUuid GetPortGuid(bool output) override;
    HRESULT SetPref(int id, QVariant value) override;
    HRESULT GetHostProperties(IMPPropertyStore** store) override;
    // The values set, in the stream's Qt 3.3 layout: a map of int to QVariant.
    HRESULT SavePrefs(QDataStream* stream) override;
    // Replaces the values with the stream's map only when the stream read cleanly; E_FAIL and
    // nothing changed otherwise.
    HRESULT LoadPrefs(QDataStream* stream) override;
    HRESULT SaveLayout(QDataStream* stream) override;
    HRESULT LoadLayout(QDataStream* stream) override;

private:
    void applyDefaults();

    CompIMPInitialise* const m_owner;
    QMutex m_lock;
    QMap<int, QVariant> m_values;
    QMap<int, QVariant> m_defaults;
};
