/*
 * Shows an error message at once or, when called off the main thread, queues it to the application
 * object's thread without waiting.
 */
#include "model/ErrorBox.h"

#include "utilities/NS_Utilities.h"
#include "utilities/Prompt.h"

#include <QCoreApplication>
#include <QMetaObject>

void showErrorBox(const QString& text)
{
    // Captures a copy of the text, because a queued call runs after this function has returned.
    auto show = [text] {
        NS_Utilities::showMessage(nullptr, NS_Utilities::PromptIcon::Critical,
                                  QStringLiteral("CALYX-VELA ZN Ensemble Editor"), text);
    };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || NS_Utilities::mainThreadRunning())
        show();
    else
        QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
}
