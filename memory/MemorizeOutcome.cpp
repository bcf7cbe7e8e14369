#include "memory/MemorizeOutcome.h"

#include <QCoreApplication>

namespace quillwork {

MemorizeOutcome MemorizeOutcome::ofAdd(const AddResult& added)
{
    MemorizeOutcome outcome;
    outcome.added = added;
    if (added.memoryUnavailable) {
        outcome.status = Status::memoryUnavailable;
    } else if (added.wiped) {
        outcome.status = Status::wiped;
    } else if (added.stored == 0 && added.failed > 0) {
        outcome.status = Status::notEmbedded;
    } else if (added.stored == 0 && added.duplicates == 0) {
        outcome.status = Status::nothingToRemember;
    }
    return outcome;
}

std::optional<QString> MemorizeOutcome::errorMessage() const
{
    switch (status) {
    case Status::remembered:
        return std::nullopt;
    case Status::nothingToRemember:
        return QCoreApplication::translate("MemorizeOutcome",
                                           "There is nothing to remember: the text is only blank space.");
    case Status::memoryUnavailable:
        return QCoreApplication::translate("MemorizeOutcome",
                                           "The memory could not be loaded, so nothing was remembered.");
    case Status::notEmbedded:
        return QCoreApplication::translate("MemorizeOutcome",
                                           "The text could not be embedded, so nothing was remembered. Check the "
                                           "memory model in the settings.");
    case Status::wiped:
        return QCoreApplication::translate("MemorizeOutcome",
                                           "The memory was wiped while the text was being memorized, so it was not "
                                           "remembered.");
    case Status::notSaved:
        return QCoreApplication::translate("MemorizeOutcome", "Unresolved error %1").arg(saveError);
    }
    return std::nullopt;
}

} // namespace quillwork
