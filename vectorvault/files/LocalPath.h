#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace vectorvault {

// A local file's path as the file system spells it: bytes, which need not be UTF-8. Text would turn a name that is
// not UTF-8 into replacement characters and so into the address of a file that does not exist.
class LocalPath final {
public:
    LocalPath() = delete;

    // The path of a local file's address, byte for byte; empty for any other address.
    static QByteArray of(const QUrl& url);
    // The address of a path; the bytes of a path that is not UTF-8 stay in it, percent-encoded.
    static QUrl url(const QByteArray& path);
    // The last part of a path, as text to show.
    static QString name(const QByteArray& path);
    // The path without "." and ".." parts, doubled separators or a separator at the end, so that its last part
    // names the file or folder.
    static QByteArray cleaned(const QByteArray& path);
    // "<folder>/<name>"
    static QByteArray child(const QByteArray& folder, const QByteArray& name);
};

} // namespace vectorvault
