#include "qa/ui/PromptMenu.h"

#include "app/MenuLabel.h"
#include "app/PromptLibrary.h"
#include "qa/PromptTitle.h"

namespace quillwork {

PromptMenu::PromptMenu(QWidget* parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("promptMenu"));
    QAction* selfPrompt = addAction(selfPromptTitle());
    selfPrompt->setObjectName(QStringLiteral("selfPrompt"));
    connect(selfPrompt, &QAction::triggered, this, &PromptMenu::selfPromptChosen);
    addSeparator();
    for (const PromptSection& section : promptLibrary()) {
        if (section.isDivider()) {
            addSeparator();
            continue;
        }
        QMenu* submenu = addMenu(menuLabel(section.name));
        for (const PromptEntry& entry : section.prompts) {
            connect(submenu->addAction(menuLabel(entry.name)), &QAction::triggered, this,
                    [this, entry, name = section.name] { Q_EMIT promptChosen(entry, name); });
        }
    }
}

} // namespace quillwork
