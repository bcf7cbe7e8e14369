#include "menu/ClipboardPromptText.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMimeData>

namespace quillwork {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ClipboardPromptText", text);
}

ClipboardPromptText refused(const QString& why)
{
    return {std::nullopt, why + QLatin1Char(' ') + tr("Copy a text, then choose the prompt again.")};
}

} // namespace

ClipboardPromptText ClipboardPromptText::from(const QMimeData* clipboard)
{
    if (clipboard && !clipboard->hasText() && !clipboard->formats().isEmpty()) {
        return refused(clipboard->hasImage() ? tr("The clipboard holds an image, not a text.")
                                             : tr("The clipboard holds no text, only data of another kind."));
    }
    const QString text = clipboard ? clipboard->text() : QString();
    if (text.trimmed().isEmpty()) {
        return refused(tr("The clipboard holds no text."));
    }
    if (text.size() > maximumLength) {
        const QLocale locale;
        return {std::nullopt, tr("The copied text has %1 characters, more than the %2 a prompt takes. Copy a shorter "
                                 "text, then choose the prompt again.")
                                  .arg(locale.toString(text.size()), locale.toString(maximumLength))};
    }
    return {text, {}};
}

} // namespace quillwork
