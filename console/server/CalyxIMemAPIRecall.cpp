// The host's recalls: a whole-device upload or download started, listed and aborted.

#include "CalyxIMemAPI.h"

#include "comm/RecallLogic.h"
#include "interfaces/IPrefsQuery.h"
#include "tq5host/IMPProgressSink.h"
#include "transport/TMIDIProxyInOut.h"
#include "utilities/OLEString.h"

#include <QCoreApplication>

#include <mutex>

// Takes the lock for the check alone, so MAPI_startRecall holds nothing when it goes on to
// MAPI_loadSettings. A missing port object, or a null in either of the two selections, gives
// false.
bool CalyxIMemAPI::portsConfigured()
{
    std::lock_guard<MemoryLock> guard(memoryLock());
    TMIDIProxyInOut* port = mainPort();
    return port && !port->selectedPort(0).isNull() && !port->selectedPort(1).isNull();
}

HRESULT CalyxIMemAPI::MAPI_startRecall(LONG, bool upload, LONG featureMask, IMPProgressSink* sink, LONG)
{
    if (!portsConfigured())
        MAPI_loadSettings();
    // Asked again because MAPI_loadSettings may just have selected the stored ports; only a second
    // no leads to the message and E_FAIL.
    if (portsConfigured()) {
        IPrefsQuery* prefs = MAPI_prefs();
        const int interval = prefs ? prefs->GetPref(kPrefDumpTransmitInterval).toInt() : RecallLogic::kDefaultInterval;
        return m_recall && m_recall->start(featureMask, this, upload, sink, interval) ? S_OK : E_FAIL;
    }
    const QString text = QCoreApplication::translate("@default", "CALYX-VELA ZN Editor")
                         + QCoreApplication::translate("CalyxIMemAPI", " ports are not setup!");
    // The text pointer leads into the local `text`, so it is good only until this function
    // returns.
    if (sink)
        sink->Progress(0, 100, 100, reinterpret_cast<const OLECHAR*>(text.utf16()));
    return E_FAIL;
}

HRESULT CalyxIMemAPI::MAPI_recallFeatures(LONG* a, OLECHAR** featureList, LONG* b, LONG* c, LONG* flags)
{
    // Each out pointer may be null; the list text falls back to "All" without a recall object.
    if (featureList)
        *featureList = CreateOLEString(m_recall ? m_recall->featureListText() : QStringLiteral("All"));
    if (a)
        *a = -1;
    if (b)
        *b = 0;
    if (c)
        *c = 0;
    if (flags)
        *flags = RecallLogic::recallFlags();
    return S_OK;
}

void CalyxIMemAPI::MAPI_abortRecall()
{
    if (m_recall)
        m_recall->abort();
}
