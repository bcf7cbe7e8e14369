#include "memory/MemoryFileRescue.h"

#include <QFile>
#include <QFileInfo>

namespace quillwork {

std::optional<QString> moveUnreadableMemoryFileAside(const QString& path, const QDateTime& now)
{
    const QString stamp = now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = QStringLiteral("%1.unreadable-%2").arg(path, stamp);
    for (int attempt = 2; QFileInfo::exists(aside); ++attempt) {
        aside = QStringLiteral("%1.unreadable-%2-%3").arg(path, stamp).arg(attempt);
    }
    if (!QFile::rename(path, aside)) {
        return std::nullopt;
    }
    return aside;
}

} // namespace quillwork
