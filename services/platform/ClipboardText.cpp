#include "services/platform/ClipboardText.h"

#include <QCoreApplication>

namespace quillwork {

std::optional<QString> ClipboardText::readFailure() const
{
    if (text) {
        return std::nullopt;
    }
    switch (problem) {
    case Problem::notAnswering:
        return QCoreApplication::translate("ClipboardText",
                                           "The clipboard could not be read: the application that copied the text "
                                           "does not answer. Copy the text again.");
    case Problem::tooLarge:
        return QCoreApplication::translate("ClipboardText",
                                           "The clipboard could not be read: the copied text is too large. Copy a "
                                           "shorter text.");
    case Problem::empty:
    case Problem::image:
    case Problem::otherData:
        break;
    }
    return std::nullopt;
}

} // namespace quillwork
