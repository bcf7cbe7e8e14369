#include "qa/ui/RecentMenu.h"

#include "app/AppSettings.h"
#include "app/MenuLabel.h"
#include "qa/RecentLabel.h"
#include "widgets/symbols/SymbolImage.h"

namespace quillwork {

RecentMenu::RecentMenu(AppSettings& settings, QWidget* parent)
    : QMenu(tr("Recent"), parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("recentMenu"));
    connect(this, &QMenu::aboutToShow, this, &RecentMenu::refresh);
    refresh();
}

void RecentMenu::refresh()
{
    clear();
    const QStringList questions = m_settings.qaRecent();
    if (questions.isEmpty()) {
        addAction(tr("None"))->setEnabled(false);
        return;
    }
    for (auto question = questions.crbegin(); question != questions.crend(); ++question) {
        connect(addAction(menuLabel(recentLabel(*question))), &QAction::triggered, this,
                [this, question = *question] { Q_EMIT questionChosen(question); });
    }
    QAction* clearAction = addAction(symbolImage(QStringLiteral("clear"), Qt::gray), tr("Clear"));
    clearAction->setObjectName(QStringLiteral("clearRecent"));
    connect(clearAction, &QAction::triggered, this, &RecentMenu::clearChosen);
}

} // namespace quillwork
