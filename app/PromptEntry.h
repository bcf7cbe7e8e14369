#pragma once

#include <QString>

namespace quillwork {

// One ready-made instruction: the menu label, the menu item's help text and the instruction sent with the text.
struct PromptEntry {
    QString name;
    QString helpText;
    QString prompt;

    friend bool operator==(const PromptEntry&, const PromptEntry&) = default;
};

} // namespace quillwork
