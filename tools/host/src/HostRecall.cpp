#include "HostRecall.h"

#include "tq5host/IMPInitialise.h"
#include "tq5host/IMPServices.h"

#include "utilities/Prompt.h"

#include <QProgressDialog>
#include <QWidget>

namespace host {

namespace {

// Every feature the component offers: the multi and all user banks.
constexpr LONG kAllFeatures = 0;

} // namespace

HostRecall::HostRecall(QWidget* window) : m_window(window) {}

HostRecall::~HostRecall()
{
    cancel();
}

HRESULT HostRecall::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid != IID_IUnknown) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IMPProgressSink*>(this);
    AddRef();
    return S_OK;
}

bool HostRecall::start(IMPInitialise* component, bool upload)
{
    if (running())
        return false;
    IMPServices* services = nullptr;
    if (!component || FAILED(component->QueryInterface(IID_IMPServices, reinterpret_cast<void**>(&services)))
        || !services) {
        NS_Utilities::showMessage(m_window, NS_Utilities::PromptIcon::Warning, m_window->windowTitle(),
                                  tr("The editor offers no upload or download of the device."));
        return false;
    }
    const quint64 recall = ++m_recall;
    {
        QMutexLocker guard(&m_textLock);
        m_lastText.clear();
    }
    m_services = services;
    m_dialog = new QProgressDialog(upload ? tr("Uploading to the device...") : tr("Downloading from the device..."),
                                   tr("Cancel"), 0, 100, m_window);
    m_dialog->setWindowTitle(upload ? tr("Upload to device") : tr("Download from device"));
    m_dialog->setWindowModality(Qt::WindowModal);
    // The dialog closes when the recall says so, not when the bar is full.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->setValue(0);
    connect(m_dialog, &QProgressDialog::canceled, this, &HostRecall::cancel);
    m_dialog->show();
    // On the GUI thread the recall runs on after the call; its reports arrive through the sink.
    if (FAILED(services->StartRecall(upload ? TRUE : FALSE, this, kAllFeatures))) {
        const QString text = lastText();
        fail(recall, text.isEmpty() ? tr("The recall could not be started.") : text);
        return false;
    }
    return true;
}

void HostRecall::cancel()
{
    IMPServices* services = m_services;
    if (!services)
        return;
    services->AddRef();
    // Answers E_ABORT, a cancellation: nothing to tell the user.
    services->AbortRecall();
    end(m_recall);
    services->Release();
}

HRESULT HostRecall::Progress(DWORD, LONG value, LONG maximum, const OLECHAR* text)
{
    const QString said = text ? QString::fromUtf16(text) : QString();
    {
        QMutexLocker guard(&m_textLock);
        m_lastText = said;
    }
    const int percent = maximum > 0 ? int(qBound(0LL, qint64(value) * 100 / maximum, 100LL)) : 100;
    const quint64 recall = m_recall;
    QMetaObject::invokeMethod(
        this, [this, recall, percent, said] { showProgress(recall, percent, said); }, Qt::QueuedConnection);
    return S_OK;
}

HRESULT HostRecall::Complete(DWORD, HRESULT code)
{
    const quint64 recall = m_recall;
    // Any end code but S_OK is a failure; the text reported before it says what failed (the
    // time-out code 1460 is not a failure code by its sign).
    const QString text = lastText();
    QMetaObject::invokeMethod(
        this,
        [this, recall, code, text] {
            if (code == S_OK)
                end(recall);
            else
                fail(recall, text.isEmpty() ? tr("The recall failed (code %1).").arg(quint32(code)) : text);
        },
        Qt::QueuedConnection);
    return S_OK;
}

void HostRecall::showProgress(quint64 recall, int value, const QString& text)
{
    if (recall != m_recall || !running() || !m_dialog)
        return;
    if (!text.isEmpty())
        m_dialog->setLabelText(text);
    m_dialog->setValue(value);
    // A recall ends by reporting that it has done all.
    if (value >= 100)
        end(recall);
}

void HostRecall::fail(quint64 recall, const QString& text)
{
    if (end(recall))
        NS_Utilities::showMessage(m_window, NS_Utilities::PromptIcon::Warning, m_window->windowTitle(), text);
}

bool HostRecall::end(quint64 recall)
{
    if (recall != m_recall || !m_services)
        return false;
    IMPServices* services = m_services;
    m_services = nullptr;
    services->Release();
    if (QProgressDialog* dialog = m_dialog) {
        m_dialog = nullptr;
        dialog->disconnect(this);
        dialog->hide();
        dialog->deleteLater();
    }
    return true;
}

QString HostRecall::lastText() const
{
    QMutexLocker guard(&m_textLock);
    return m_lastText;
}

} // namespace host
