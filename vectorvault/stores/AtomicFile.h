#pragma once

#include <QByteArray>
#include <QString>

namespace vectorvault {

// Replaces a file's contents in one step that survives a crash or power loss: a temporary file in the same folder
// is written, flushed and synced, renamed over the old file, and the folder is synced. A reader sees the old file
// or the new one, never a mixture, and a failed write leaves the old file as it was.
class AtomicFile final {
public:
    // Throws VectorvaultError, in the system's words for the step that failed ("No space left on device"). The
    // write is done once the new file has its name: a folder that then refuses to be synced is logged only.
    static void write(const QString& path, const QByteArray& contents);
    // Removes the temporary files that writes of the path killed before their rename left beside it, and nothing
    // else. Call it only while no write of the path is under way; gives how many it removed.
    static int removeLeftovers(const QString& path);
};

} // namespace vectorvault
