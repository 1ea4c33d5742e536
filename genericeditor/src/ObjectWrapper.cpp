/*
 * Carries out two steps of a component's disposal on the application's thread. Each step calls the
 * component first and then deletes its wrapper through deleteLater(), so a wrapper serves for one
 * step.
 */
#include "ObjectWrapper.h"

#include "genericeditor/CompIMPInitialise.h"

#include <QCoreApplication>

ObjectWrapper::ObjectWrapper(CompIMPInitialise* component) : m_component(component)
{
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
}

void ObjectWrapper::doReleaseSelf(QObject* target, int)
{
    auto* wrapper = static_cast<ObjectWrapper*>(target);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    wrapper->m_component->dispose();
    wrapper->deleteLater();
}

void ObjectWrapper::doDisposeSelfAndFramework()
{
    m_component->finalDispose();
    deleteLater();
}
