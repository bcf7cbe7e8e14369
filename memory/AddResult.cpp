#include "memory/AddResult.h"

#include <QCoreApplication>

namespace quillwork {

std::optional<QString> AddResult::errorMessage() const
{
    if (memoryUnavailable) {
        return QCoreApplication::translate("AddResult", "The memory could not be loaded, so nothing was remembered.");
    }
    if (wiped) {
        return QCoreApplication::translate("AddResult",
                                           "The memory was wiped while the text was being memorized, so it was not "
                                           "remembered.");
    }
    if (stored == 0 && failed > 0) {
        return QCoreApplication::translate(
            "AddResult", "The text could not be embedded, so nothing was remembered. Check the memory model in the "
                         "settings.");
    }
    return std::nullopt;
}

} // namespace quillwork
