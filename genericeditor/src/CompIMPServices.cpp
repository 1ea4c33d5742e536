/*
 * Answers the host's requests about recall, number texts and image addresses, mostly by forwarding
 * them to the core server of the owning component. Each call looks up the component and its server
 * afresh, since the server exists only between the first successful Initialise and the disposal.
 * Texts are returned as newly created OLE strings.
 */
#include "genericeditor/CompIMPServices.h"

#include "genericeditor/CompIMPInitialise.h"

#include "interfaces/IMemAPI.h"

#include "utilities/OLEString.h"

#include "com/TaskMemory.h"

#include <QUrl>

// Null when the outer object is not a CompIMPInitialise, which is why callers test the result.
CompIMPInitialise* CompIMPServices::component() const
{
    return dynamic_cast<CompIMPInitialise*>(outer());
}

HRESULT CompIMPServices::StartRecall(BOOL upload, IMPProgressSink* sink, LONG featureMask)
{
    CompIMPInitialise* owner = component();
    IMemAPI* server = owner ? owner->server() : nullptr;
    if (!server)
        return E_UNEXPECTED;
    return server->MAPI_startRecall(0, upload != FALSE, featureMask, sink, 0);
}

HRESULT CompIMPServices::NumberText(int value, OLECHAR** text)
{
    if (!text || !component())
        return E_UNEXPECTED;
    *text = CreateOLEString(QString::number(value));
    return S_OK;
}

HRESULT CompIMPServices::AbortRecall()
{
    CompIMPInitialise* owner = component();
    if (!owner)
        return E_UNEXPECTED;
    // A missing server is no error here: the answer is E_ABORT either way, and E_UNEXPECTED only
    // without a component.
    if (IMemAPI* server = owner->server())
        server->MAPI_abortRecall();
    return E_ABORT;
}

HRESULT CompIMPServices::GetImageUrls(OLECHAR** on, OLECHAR** off)
{
    // The folder needs its trailing separator to be the base of a relative file name.
    const QUrl folder = QUrl::fromLocalFile(CompIMPInitialise::moduleFolder() + QLatin1Char('/'));
    if (on)
        *on = CreateOLEString(folder.resolved(QUrl(QStringLiteral("image_on.png"))).toString());
    if (off)
        *off = CreateOLEString(folder.resolved(QUrl(QStringLiteral("image_off.png"))).toString());
    return S_OK;
}

HRESULT CompIMPServices::GetRecallStatus(int* first, OLECHAR** features, int* third, BOOL* fourth, int* fifth)
{
    CompIMPInitialise* owner = component();
    IMemAPI* server = owner ? owner->server() : nullptr;
    if (server) {
        LONG a = 0, b = 0, c = 0, flags = 0;
        OLECHAR* list = nullptr;
        if (SUCCEEDED(server->MAPI_recallFeatures(&a, &list, &b, &c, &flags))) {
            if (first)
                *first = int(a);
            if (features)
                *features = list;
            else
                CoTaskMemFree(list);
            if (third)
                *third = int(b);
            if (fourth)
                *fourth = c ? TRUE : FALSE;
            if (fifth)
                *fifth = int(flags);
            return S_OK;
        }
        // A failed call may still have set the list; freeing a null pointer is harmless.
        CoTaskMemFree(list);
    }
    // Defaults for when there is no server or its query failed; the call still succeeds.
    if (features)
        *features = CreateOLEString(QStringLiteral("All;Current"));
    if (first)
        *first = 1;
    if (third)
        *third = 0;
    // TRUE only if a server exists and reports that it is not online; without a server it is
    // FALSE.
    if (fourth)
        *fourth = server && !server->MAPI_online() ? TRUE : FALSE;
    if (fifth)
        *fifth = 0;
    return S_OK;
}
