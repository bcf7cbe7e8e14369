#pragma once

#include "app/PromptEntry.h"

#include <QMenu>

namespace quillwork {

// The prompt menu of the Q&A window: "Self-prompt", then one submenu per section of the prompt library with its
// prompts by name; an empty section is a separator.
class PromptMenu final : public QMenu {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PromptMenu)

public:
    explicit PromptMenu(QWidget* parent = nullptr);

Q_SIGNALS:
    void selfPromptChosen();
    void promptChosen(const quillwork::PromptEntry& entry, const QString& sectionName);
};

} // namespace quillwork
