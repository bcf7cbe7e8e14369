#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace vectorvault {

// Replaces a file's contents in one step that survives a crash or power loss: a temporary file in the same folder
// is written, flushed and synced, renamed over the old file, and the folder is synced. A reader sees the old file
// or the new one, never a mixture, and a failed write leaves the old file as it was. A symbolic link stays a link:
// the file it leads to is replaced, and only when that is a regular file of the user's own (OwnFile).
class AtomicFile final {
public:
    enum class Mode : std::uint8_t {
        // A file replaced keeps its mode; a new one gets the usual mode less the umask.
        Kept,
        // Readable and writable by its owner alone (0600) from its first byte on, for secrets.
        OwnerOnly,
    };

    // Throws VectorvaultError, in the system's words for the step that failed ("No space left on device"). The
    // write is done once the new file has its name: a folder that then refuses to be synced is logged only.
    static void write(const QString& path, const QByteArray& contents, Mode mode = Mode::Kept);
    // Removes the temporary files that writes of the path killed before their rename left beside it, and nothing
    // else. Call it only while no write of the path is under way; gives how many it removed.
    static int removeLeftovers(const QString& path);
};

} // namespace vectorvault
