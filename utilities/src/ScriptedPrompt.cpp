/*
 * Stands in for the user by answering prompts from two queues filled beforehand, one of buttons
 * and one of file names, and records each request. An instance is installed for as long as it
 * lives and then restores the earlier prompt, so nested instances must end in reverse order. One
 * mutex guards the queues, the record and the counter, so prompts may come from other threads.
 */
#include "utilities/ScriptedPrompt.h"

namespace NS_Utilities {

ScriptedPrompt::ScriptedPrompt()
    : m_previous(setPrompt(this))
{
}

ScriptedPrompt::~ScriptedPrompt()
{
    setPrompt(m_previous);
}

void ScriptedPrompt::answer(PromptButton button)
{
    QMutexLocker lock(&m_mutex);
    m_buttons.enqueue(button);
}

void ScriptedPrompt::answerFile(const QString& name, const QString& filter)
{
    QMutexLocker lock(&m_mutex);
    m_files.enqueue({name, filter});
}

QList<ScriptedPrompt::Shown> ScriptedPrompt::shown() const
{
    QMutexLocker lock(&m_mutex);
    return m_shown;
}

int ScriptedPrompt::unanswered() const
{
    QMutexLocker lock(&m_mutex);
    return m_unanswered;
}

// Above zero when fewer prompts came than were scripted.
int ScriptedPrompt::unused() const
{
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_buttons.size() + m_files.size());
}

PromptButton ScriptedPrompt::message(QWidget* parent, const PromptMessage& message)
{
    QMutexLocker lock(&m_mutex);
    Shown shown;
    shown.kind = Shown::Message;
    shown.parent = parent;
    shown.message = message;
    m_shown.append(shown);
    // With no answer queued, the prompt ends as if the user had escaped, and the miss is counted.
    if (m_buttons.isEmpty()) {
        ++m_unanswered;
        return message.escapeButton;
    }
    return m_buttons.dequeue();
}

QString ScriptedPrompt::openFileName(QWidget* parent, const PromptFile& request, QString* selectedFilter)
{
    return fileAnswer(Shown::OpenFile, parent, request, selectedFilter);
}

QString ScriptedPrompt::saveFileName(QWidget* parent, const PromptFile& request, QString* selectedFilter)
{
    return fileAnswer(Shown::SaveFile, parent, request, selectedFilter);
}

QString ScriptedPrompt::fileAnswer(Shown::Kind kind, QWidget* parent, const PromptFile& request, QString* selectedFilter)
{
    QMutexLocker lock(&m_mutex);
    Shown shown;
    shown.kind = kind;
    shown.parent = parent;
    shown.file = request;
    m_shown.append(shown);
    // An empty name means cancelled, and selectedFilter is left untouched.
    if (m_files.isEmpty()) {
        ++m_unanswered;
        return QString();
    }
    const auto [name, filter] = m_files.dequeue();
    if (selectedFilter)
        *selectedFilter = filter;
    return name;
}

} // namespace NS_Utilities
