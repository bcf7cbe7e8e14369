#pragma once

#include "app/PromptEntry.h"
#include "app/PromptSection.h"

#include <QList>

namespace quillwork {

// The built-in prompts, constant for the life of the process and built on first use (safe from any thread).
// Every prompt ends where the text to work on begins; run one with promptRequest().

// The twelve sections in menu order; "Divider 1" and "Divider 2" hold no prompts and only separate groups.
const QList<PromptSection>& promptLibrary();

// Each section's prompts in menu order, the same lists the library holds.
const QList<PromptEntry>& improveTextPrompts();
const QList<PromptEntry>& translateTextPrompts();
const QList<PromptEntry>& changeStylePrompts();
const QList<PromptEntry>& changeTonePrompts();
const QList<PromptEntry>& creativeTextPrompts();
const QList<PromptEntry>& documentPrompts();
const QList<PromptEntry>& extractDataPrompts();
const QList<PromptEntry>& replyPrompts();
const QList<PromptEntry>& codeTransformPrompts();
const QList<PromptEntry>& codeTranslationPrompts();

} // namespace quillwork
