#include "qa/PromptTitle.h"

#include <QCoreApplication>

namespace quillwork {

QString noPromptTitle()
{
    return QCoreApplication::translate("QAView", "Select Prompt");
}

QString selfPromptTitle()
{
    return QCoreApplication::translate("QAView", "Self-prompt");
}

QString promptTitle(const QString& sectionName, const QString& entryName)
{
    return sectionName + QStringLiteral(" \u276F ") + entryName;
}

} // namespace quillwork
