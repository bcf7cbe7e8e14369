#pragma once

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>

namespace vectorvault {

// The one rule for the files kept for their user alone (the memory, the API tokens, the settings): only a regular
// file of the user's own, at the path or where its symbolic links lead, is read, replaced or made private. Anything
// else there (a FIFO, a device, a folder, a link that leads nowhere or, run as root, another user's file) belongs to
// someone else: it is neither opened nor changed.
class OwnFile final {
public:
    enum class Use : std::uint8_t { Reading, Writing };

    // Whether such a file is at the path; false when nothing is there, not even a link. Opens nothing. Throws
    // VectorvaultError ("Failed to read <path>: it belongs to another user") when anything else is there, or when
    // the path cannot be looked at.
    static bool exists(const QString& path, Use use);
    // Such a file opened for reading and narrowed to its owner's reading and writing (0600) through the opened
    // descriptor, so that a file swapped in after the check is never the one changed. Throws VectorvaultError as
    // exists() does, also when nothing is there, or when the file cannot be opened.
    static std::unique_ptr<QFile> openPrivately(const QString& path);
};

} // namespace vectorvault
