#include "memory/ui/CardDescription.h"

#include <QCoreApplication>

namespace quillwork {

QString cardDescription(const std::optional<QString>& created, const std::optional<QUrl>& source)
{
    if (created && source) {
        return QCoreApplication::translate("CardDescription", "Stored %1, from %2").arg(*created, source->toString());
    }
    if (created) {
        return QCoreApplication::translate("CardDescription", "Stored %1").arg(*created);
    }
    if (source) {
        return QCoreApplication::translate("CardDescription", "From %1").arg(source->toString());
    }
    return {};
}

} // namespace quillwork
