#include "menu/ClipboardPromptText.h"

#include "services/platform/ClipboardText.h"

#include <QCoreApplication>
#include <QLocale>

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

ClipboardPromptText ClipboardPromptText::from(const ClipboardText& clipboard)
{
    // Larger than the reader takes, so larger than a prompt takes too.
    if (clipboard.problem == ClipboardText::Problem::tooLarge && !clipboard.text) {
        return {std::nullopt, tr("The copied text is longer than the %1 characters a prompt takes. Copy a shorter "
                                 "text, then choose the prompt again.")
                                  .arg(QLocale().toString(maximumLength))};
    }
    if (std::optional<QString> failure = clipboard.readFailure()) {
        return {std::nullopt, *failure};
    }
    if (!clipboard.text && clipboard.problem != ClipboardText::Problem::empty) {
        return refused(clipboard.problem == ClipboardText::Problem::image
                           ? tr("The clipboard holds an image, not a text.")
                           : tr("The clipboard holds no text, only data of another kind."));
    }
    const QString text = clipboard.text.value_or(QString());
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
