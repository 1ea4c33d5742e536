#pragma once
// Every message box and file dialog of the editor goes through one prompt. The process's prompt
// shows Qt's boxes on the GUI thread; tests install a ScriptedPrompt that answers from a script.

#include <QList>
#include <QString>

class QWidget;

namespace NS_Utilities {

enum class PromptIcon { Information, Question, Warning, Critical };
enum class PromptButton { Ok, Yes, No, Cancel };

struct PromptMessage {
    PromptIcon icon = PromptIcon::Information;
    QString caption;
    QString text;
    QList<PromptButton> buttons{PromptButton::Ok}; // in the order shown
    PromptButton defaultButton = PromptButton::Ok;
    PromptButton escapeButton = PromptButton::Ok; // also the answer when the box is closed
};

struct PromptFile {
    QString caption;
    QString start;  // the folder or file name the dialog starts with
    QString filter; // "Description (*.ext);;Other (*.oth)"
};

class Prompt {
public:
    virtual ~Prompt() = default;

    // Shows the box modally and answers the button chosen.
    virtual PromptButton message(QWidget* parent, const PromptMessage& message) = 0;

    // The file chosen, or an empty string when the dialog was cancelled; `selectedFilter`, when
    // given, receives the filter that was chosen. An open dialog answers an existing file only; a
    // save dialog does not ask about overwriting a file, its caller does.
    virtual QString openFileName(QWidget* parent, const PromptFile& request, QString* selectedFilter) = 0;
    virtual QString saveFileName(QWidget* parent, const PromptFile& request, QString* selectedFilter) = 0;
};

// The prompt in use: Qt's, unless another was installed.
Prompt& prompt();

// Makes `replacement` (not owned) the prompt of the whole process; null goes back to Qt's. Answers
// the prompt it replaced (null for Qt's).
Prompt* setPrompt(Prompt* replacement);

// A box with the single button Ok.
void showMessage(QWidget* parent, PromptIcon icon, const QString& caption, const QString& text);

} // namespace NS_Utilities
