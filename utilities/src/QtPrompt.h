#pragma once

#include "utilities/Prompt.h"

namespace NS_Utilities {

// Qt's boxes and file dialogs. A caller on another thread waits while the GUI thread shows them,
// so it must not hold anything the GUI thread is waiting for.
class QtPrompt final : public Prompt {
public:
    PromptButton message(QWidget* parent, const PromptMessage& message) override;
    QString openFileName(QWidget* parent, const PromptFile& request, QString* selectedFilter) override;
    QString saveFileName(QWidget* parent, const PromptFile& request, QString* selectedFilter) override;
};

} // namespace NS_Utilities
