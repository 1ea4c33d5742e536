/*
 * Carries a property page call from another thread to the GUI thread. A subclass keeps the
 * arguments and makes the call in call(); post() sends the marshaller off, run() executes it on
 * the GUI thread, stores the result and deletes the marshaller, and waitForResult() collects the
 * result. The Completion is shared by both sides, so it outlives whichever finishes first.
 */
#include "genericeditor/TSimpleMarshaller.h"

#include "genericeditor/CompIPropertyPage.h"

#include "qtappserver/CAppServer.h"
#include "qtappserver/TMarshallEvent.h"

#include "utilities/NS_Utilities.h"

#include <QCoreApplication>

#include <chrono>

TSimpleMarshaller::TSimpleMarshaller(IUnknown* target, bool holdReference)
    : m_target(target), m_holdsReference(holdReference)
{
    if (m_holdsReference && m_target)
        m_target->AddRef();
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
}

TSimpleMarshaller::~TSimpleMarshaller()
{
    if (m_holdsReference && m_target)
        m_target->Release();
}

std::shared_ptr<TSimpleMarshaller::Completion> TSimpleMarshaller::post()
{
    // Copied before posting: from then on the GUI thread may run and delete this object at once.
    std::shared_ptr<Completion> completion = m_completion;
    TMarshallEvent::post(this, run, 0);
    CAppServer::wakeUpGuiThread();
    return completion;
}

void TSimpleMarshaller::run(QObject* carrier, int)
{
    auto* marshaller = dynamic_cast<TSimpleMarshaller*>(carrier);
    if (!marshaller)
        return;
    marshaller->markDone(marshaller->call());
    delete marshaller;
}

void TSimpleMarshaller::markDone(HRESULT result)
{
    {
        std::lock_guard guard(m_completion->lock);
        m_completion->result = result;
        m_completion->done = true;
    }
    m_completion->ran.notify_all();
}

HRESULT TSimpleMarshaller::waitForResult(const std::shared_ptr<Completion>& completion, bool noWait)
{
    // The GUI thread must not wait here, since it is the one that has to run the call.
    if (NS_Utilities::mainThreadRunning() || !completion)
        return E_FAIL;
    std::unique_lock guard(completion->lock);
    if (!noWait)
        completion->ran.wait_for(guard, std::chrono::milliseconds(kWaitMilliseconds), [&] { return completion->done; });
    // 0 is also the value of S_OK, so it can mean that the call has not finished yet.
    return completion->done ? completion->result : 0;
}

IPropertyPage_Activate_params::IPropertyPage_Activate_params(CompIPropertyPage* page, HWND parent, const RECT& rect)
    : TSimpleMarshaller(page, true), m_parent(parent), m_rect(rect)
{
}

HRESULT IPropertyPage_Activate_params::call()
{
    // FALSE asks for a modeless page.
    return static_cast<CompIPropertyPage*>(static_cast<IPropertyPage*>(m_target))->Activate(m_parent, &m_rect, FALSE);
}

IPropertyPage_Show_params::IPropertyPage_Show_params(CompIPropertyPage* page, UINT command)
    : TSimpleMarshaller(page, true), m_command(command)
{
}

HRESULT IPropertyPage_Show_params::call()
{
    return static_cast<CompIPropertyPage*>(static_cast<IPropertyPage*>(m_target))->Show(m_command);
}

IPropertyPage_Move_params::IPropertyPage_Move_params(CompIPropertyPage* page, const RECT& rect)
    : TSimpleMarshaller(page, true), m_rect(rect)
{
}

HRESULT IPropertyPage_Move_params::call()
{
    return static_cast<CompIPropertyPage*>(static_cast<IPropertyPage*>(m_target))->Move(&m_rect);
}

// Takes no reference, unlike the other calls, so the page must stay alive until this one has run.
IPropertyPage_removeUI_params::IPropertyPage_removeUI_params(CompIPropertyPage* page)
    : TSimpleMarshaller(page, false)
{
}

HRESULT IPropertyPage_removeUI_params::call()
{
    static_cast<CompIPropertyPage*>(static_cast<IPropertyPage*>(m_target))->removeUI();
    // removeUI() gives no result, so S_OK only says that it ran.
    return S_OK;
}
