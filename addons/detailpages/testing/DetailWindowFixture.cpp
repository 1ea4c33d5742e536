/*
 * Opens an add-on's windows for a test, binds them to the test server and deletes them when the
 * fixture goes. Slots are called by name, and a failed call is reported with the slot's name.
 */
#include "DetailWindowFixture.h"

#include "addons/IEditorExtensions.h"

DetailWindowFixture::~DetailWindowFixture()
{
    for (QWidget* window : windows)
        delete window;
}

QWidget* DetailWindowFixture::open(int action)
{
    QWidget* window = addOn ? addOn->CreateExtension(action, nullptr) : nullptr;
    if (!window)
        return nullptr;
    windows.push_back(window);
    if (IEditorExtensions* extensions = addOn->GetExtensions(window, nullptr))
        extensions->SetMemAPI(server());
    // Drops whatever binding sent, so a test sees only the traffic it causes.
    port().clearSent();
    return window;
}

IEditorExtensions* DetailWindowFixture::extensionsOf(QWidget* container) const
{
    return addOn ? addOn->GetExtensions(container, nullptr) : nullptr;
}

void DetailWindowFixture::call(QObject* frame, const char* slot, int a, int b, int c)
{
    EXPECT_TRUE(QMetaObject::invokeMethod(frame, slot, Qt::DirectConnection, Q_ARG(int, a), Q_ARG(int, b), Q_ARG(int, c)))
        << slot;
}
