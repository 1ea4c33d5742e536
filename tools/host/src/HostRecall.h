#pragma once
// The host's recall of the whole device: an upload of the editor's state to the device or a
// download of the device's into the editor, started through the component's services. The host's
// progress sink drives a progress dialog, which closes when the recall completes; a failure
// closes it and shows the recall's last text in a box; Cancel aborts the recall.

#include "tq5host/IMPProgressSink.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <atomic>

class QWidget;
struct IMPInitialise;
struct IMPServices;

namespace host {

class HostRecall final : public QObject, public IMPProgressSink {
    Q_OBJECT
public:
    explicit HostRecall(QWidget* window);
    ~HostRecall() override;
    HostRecall(const HostRecall&) = delete;
    HostRecall& operator=(const HostRecall&) = delete;

    // Starts a recall of every feature through `component`'s services; false, with the reason
    // shown, when it did not start.
    bool start(IMPInitialise* component, bool upload);
    // Aborts a running recall and closes its dialog.
    void cancel();
    bool running() const { return m_services != nullptr; }
    QProgressDialog* dialog() const { return m_dialog; }

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return ULONG(++m_refs); }
    ULONG Release() override { return ULONG(--m_refs); }
    // Called on the recall's threads; the dialog is updated on the GUI thread.
    HRESULT Progress(DWORD reserved, LONG value, LONG maximum, const OLECHAR* text) override;
    HRESULT Complete(DWORD reserved, HRESULT code) override;

private:
    void showProgress(quint64 recall, int value, const QString& text);
    void fail(quint64 recall, const QString& text);
    // Ends the recall `recall` (if it is still the running one): closes the dialog, lets the
    // services go.
    bool end(quint64 recall);
    QString lastText() const;

    QWidget* m_window;
    std::atomic<int> m_refs{0};
    QPointer<QProgressDialog> m_dialog;
    IMPServices* m_services = nullptr;
    // Reports queued for a recall that has ended are dropped by their number.
    std::atomic<quint64> m_recall{0};
    mutable QMutex m_textLock;
    QString m_lastText;
};

} // namespace host
