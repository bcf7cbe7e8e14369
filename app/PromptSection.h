#pragma once

#include "app/PromptEntry.h"

#include <QList>
#include <QString>

namespace quillwork {

// One submenu of the prompt library; a section without prompts is a divider between groups of submenus.
// `creative` marks the sections whose prompts write new text from a topic rather than rework the text.
struct PromptSection {
    QString name;
    bool creative = false;
    QList<PromptEntry> prompts;

    bool isDivider() const { return prompts.isEmpty(); }
};

} // namespace quillwork
