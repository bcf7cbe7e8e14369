#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillwork {

// Moves a memory file that cannot be read out of the way, so that the memory can start again without ever saving
// over it: it becomes "<name>.unreadable-<date and time>" in the same folder, a name the store does not read.
// Gives the new path, or none when the file could not be moved.
std::optional<QString> moveUnreadableMemoryFileAside(const QString& path,
                                                     const QDateTime& now = QDateTime::currentDateTimeUtc());

} // namespace quillwork
