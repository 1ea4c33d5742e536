/*
 * Shows message boxes and file dialogs through Qt, and holds the process-wide choice of who
 * answers prompts. Requests pass through onGuiThread, which returns once the dialog has closed.
 * Without a QApplication nothing is shown and the caller gets the preset result, the escape button
 * or an empty name. prompt() hands out the replacement set by setPrompt(), or the Qt prompt while
 * none is set.
 */
#include "QtPrompt.h"

#include "utilities/NS_Utilities.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include <atomic>

namespace NS_Utilities {

namespace {

// Runs `show` on the GUI thread, waiting for it when called from elsewhere; false when there is
// no application to show anything.
template <typename Show>
bool onGuiThread(Show&& show)
{
    if (mainThreadRunning()) {
        show();
        return true;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app))
        return false;
    // Qt deadlocks on a blocking queued call made from the receiver's own thread, hence the direct
    // call above.
    return QMetaObject::invokeMethod(app, show, Qt::BlockingQueuedConnection);
}

QMessageBox::Icon toQt(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton toQt(PromptButton button)
{
    switch (button) {
    case PromptButton::Ok: return QMessageBox::Ok;
    case PromptButton::Yes: return QMessageBox::Yes;
    case PromptButton::No: return QMessageBox::No;
    case PromptButton::Cancel: return QMessageBox::Cancel;
    }
    return QMessageBox::NoButton;
}

} // namespace

PromptButton QtPrompt::message(QWidget* parent, const PromptMessage& message)
{
    PromptButton answer = message.escapeButton;
    // Capturing locals by reference works only because onGuiThread waits until the lambda has run.
    onGuiThread([&] {
        QMessageBox box(toQt(message.icon), message.caption, message.text, QMessageBox::NoButton, parent);
        // The buttons must be added first, since the default and escape buttons are looked up
        // among them.
        for (PromptButton button : message.buttons)
            box.addButton(toQt(button));
        box.setDefaultButton(toQt(message.defaultButton));
        box.setEscapeButton(box.button(toQt(message.escapeButton)));
        box.exec();
        for (PromptButton button : message.buttons) {
            // If no listed button was clicked, the answer stays the escape button it started as.
            if (box.clickedButton() && box.clickedButton() == box.button(toQt(button)))
                answer = button;
        }
    });
    return answer;
}

QString QtPrompt::openFileName(QWidget* parent, const PromptFile& request, QString* selectedFilter)
{
    QString name;
    onGuiThread([&] { name = QFileDialog::getOpenFileName(parent, request.caption, request.start, request.filter, selectedFilter); });
    return name;
}

QString QtPrompt::saveFileName(QWidget* parent, const PromptFile& request, QString* selectedFilter)
{
    QString name;
    // The callers ask about an existing file themselves, in their own words.
    onGuiThread([&] {
        name = QFileDialog::getSaveFileName(parent, request.caption, request.start, request.filter, selectedFilter,
                                            QFileDialog::DontConfirmOverwrite);
    });
    return name;
}

namespace {

// Not owned: whoever installs a prompt keeps it alive until it is replaced. Atomic, so that
// threads may ask for the prompt while another sets it.
std::atomic<Prompt*> installed{nullptr};

} // namespace

Prompt& prompt()
{
    static QtPrompt qtPrompt;
    Prompt* replacement = installed.load();
    return replacement ? *replacement : qtPrompt;
}

Prompt* setPrompt(Prompt* replacement)
{
    // The caller gets the earlier prompt back so that it can restore it; null stands for the Qt
    // prompt.
    return installed.exchange(replacement);
}

void showMessage(QWidget* parent, PromptIcon icon, const QString& caption, const QString& text)
{
    // Fields not set here, the buttons among them, keep the defaults of PromptMessage.
    PromptMessage box;
    box.icon = icon;
    box.caption = caption;
    box.text = text;
    prompt().message(parent, box);
}

} // namespace NS_Utilities
