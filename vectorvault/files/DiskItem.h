#pragma once

#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

namespace vectorvault {

// One entry of a scanned folder tree: a file with its size, or a folder with the entries the scan kept, largest
// first, and their total size. `fileId` is the identity that the text read from the file carries.
struct DiskItem {
    // Called with a size in bytes, a number of files, a number of folders and, for a folder, its name. Called from
    // the scan's worker threads, several at a time.
    using Progress = std::function<void(qint64 diskSize, int files, int directories, std::optional<QString> name)>;

    QUuid id;
    QUuid fileId;
    QString name;
    QUrl fileUrl;
    qint64 diskSize = 0;
    // None for a file; the kept entries (possibly none) for a folder.
    std::optional<QList<DiskItem>> children;

    DiskItem() = default;
    // An item with fresh ids, named by the last part of the address.
    DiskItem(const QString& itemName, const QUrl& url, qint64 size,
             std::optional<QList<DiskItem>> entries = std::nullopt);

    // The tree of a file or folder, without following symbolic links; the folders are listed on the shared thread
    // pool, one level at a time. Below the folder, an entry that cannot be read is left out with a line that says
    // why: "Error: No permission to read: <address>" for a subfolder that may not be listed or entered, "Error:
    // <reason>: <address>" for an entry gone before it could be looked at or a path longer than the system takes.
    // Only a folder that itself cannot be read fails the whole tree, with a VectorvaultError. A name that is not
    // UTF-8 keeps its bytes in the address (percent-encoded), so the address still names the file. The depth of a
    // tree is bounded by the length of a path, so the records nest no deeper than that.
    static QFuture<DiskItem> build(const QUrl& url, bool isDirectory, qint64 size, Progress progress = {});
    // The same on the calling thread; throws VectorvaultError.
    static DiskItem buildNow(const QUrl& url, bool isDirectory, qint64 size, const Progress& progress = {});

    friend bool operator==(const DiskItem&, const DiskItem&) = default;
};

size_t qHash(const DiskItem& item, size_t seed = 0);

} // namespace vectorvault
