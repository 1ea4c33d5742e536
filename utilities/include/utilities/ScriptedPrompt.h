#pragma once
// A prompt for tests: it records every box and dialog and answers them from queued answers
// instead of showing anything. While it lives it is the process's prompt.

#include "utilities/Prompt.h"

#include <QMutex>
#include <QQueue>

namespace NS_Utilities {

class ScriptedPrompt final : public Prompt {
public:
    struct Shown {
        enum Kind { Message, OpenFile, SaveFile };
        Kind kind = Message;
        QWidget* parent = nullptr;
        PromptMessage message; // for Message
        PromptFile file;       // for OpenFile and SaveFile
    };

    ScriptedPrompt();
    ~ScriptedPrompt() override;
    ScriptedPrompt(const ScriptedPrompt&) = delete;
    ScriptedPrompt& operator=(const ScriptedPrompt&) = delete;

    // The answer of the next box.
    void answer(PromptButton button);
    // The answer of the next file dialog: a file name (empty: cancelled) and the filter chosen.
    void answerFile(const QString& name, const QString& filter = QString());

    QList<Shown> shown() const;
    // Boxes and dialogs that found no queued answer: a box got its escape button, a dialog was
    // cancelled.
    int unanswered() const;
    // Queued answers that nothing asked for.
    int unused() const;

    PromptButton message(QWidget* parent, const PromptMessage& message) override;
    QString openFileName(QWidget* parent, const PromptFile& request, QString* selectedFilter) override;
    QString saveFileName(QWidget* parent, const PromptFile& request, QString* selectedFilter) override;

private:
    QString fileAnswer(Shown::Kind kind, QWidget* parent, const PromptFile& request, QString* selectedFilter);

    mutable QMutex m_mutex;
    QQueue<PromptButton> m_buttons;
    QQueue<QPair<QString, QString>> m_files;
    QList<Shown> m_shown;
    int m_unanswered = 0;
    Prompt* m_previous = nullptr;
};

} // namespace NS_Utilities
