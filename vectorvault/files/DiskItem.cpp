#include "vectorvault/files/DiskItem.h"

#include "vectorvault/SystemErrorText.h"
#include "vectorvault/VectorvaultError.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/files/LocalPath.h"

#include <QHashFunctions>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vectorvault {

namespace {

struct Entry {
    QByteArray name;
    bool isDirectory = false;
    qint64 size = 0;
};

// An entry left out of its folder's listing, with the error number that says why.
struct Skipped {
    QByteArray name;
    int error = 0;
};

// A folder's entries (hidden ones included) with their own status, links not followed; or the error number that
// kept the folder itself from being read.
struct Listing {
    QList<Entry> entries;
    QList<Skipped> skipped;
    int error = 0;
};

Listing listDirectory(const QByteArray& path)
{
    Listing listing;
    // Not through a link: a folder swapped for one since its parent was listed is not entered.
    const int directoryFd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directoryFd < 0) {
        listing.error = errno;
        return listing;
    }
    DIR* directory = ::fdopendir(directoryFd);
    if (!directory) {
        listing.error = errno;
        ::close(directoryFd);
        return listing;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (!entry) {
            listing.error = errno;
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const QByteArray name(entry->d_name);
        // An entry whose path no call could take is left out rather than listed as something nobody can open.
        if (LocalPath::child(path, name).size() >= PATH_MAX) {
            listing.skipped.append({name, ENAMETOOLONG});
            continue;
        }
        struct stat status {};
        if (::fstatat(directoryFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // A folder that may be listed but not entered: none of its entries can be looked at.
            if (errno == EACCES) {
                listing.error = EACCES;
                break;
            }
            listing.skipped.append({name, errno});
            continue;
        }
        listing.entries.append({name, S_ISDIR(status.st_mode), qint64(status.st_size)});
    }
    ::closedir(directory);
    return listing;
}

void reportLeftOut(const QByteArray& path, int error)
{
    const QString url = LocalPath::url(path).toString();
    if (error == EACCES || error == EPERM)
        log(QStringLiteral("Error: No permission to read: ") + url);
    else
        log(QStringLiteral("Error: %1: %2").arg(systemErrorText(error), url));
}

// One entry of the tree being built; folders are listed level by level, so a child always comes after its parent.
struct Node {
    QByteArray path;
    qint64 size = 0;
    bool isDirectory = false;
    bool leftOut = false;
    QList<qsizetype> children;
};

QList<DiskItem> sortedBySize(QList<DiskItem> items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const DiskItem& a, const DiskItem& b) { return a.diskSize > b.diskSize; });
    return items;
}

void listLevels(QList<Node>& nodes, const DiskItem::Progress& progress)
{
    QList<qsizetype> level{0};
    while (!level.isEmpty()) {
        QList<QByteArray> paths;
        for (qsizetype index : std::as_const(level))
            paths.append(nodes.at(index).path);
        const QList<Listing> listings = QtConcurrent::blockingMapped(paths, listDirectory);
        QList<qsizetype> next;
        for (qsizetype i = 0; i < level.size(); ++i) {
            const qsizetype parent = level.at(i);
            const Listing& listing = listings.at(i);
            const QByteArray parentPath = nodes.at(parent).path;
            // The scanned folder itself must be read; below it, what cannot be read costs only itself.
            if (listing.error != 0 && parent == 0)
                throw VectorvaultError(systemErrorText(listing.error));
            if (listing.error != 0) {
                reportLeftOut(parentPath, listing.error);
                nodes[parent].leftOut = true;
                continue;
            }
            for (const Skipped& skipped : listing.skipped)
                reportLeftOut(LocalPath::child(parentPath, skipped.name), skipped.error);
            for (const Entry& entry : listing.entries) {
                nodes[parent].children.append(nodes.size());
                if (entry.isDirectory) {
                    next.append(nodes.size());
                } else if (progress) {
                    progress(entry.size, 1, 0, std::nullopt);
                }
                nodes.append({LocalPath::child(parentPath, entry.name), entry.size, entry.isDirectory, false, {}});
            }
        }
        level = next;
    }
}

} // namespace

DiskItem::DiskItem(const QString& itemName, const QUrl& url, qint64 size, std::optional<QList<DiskItem>> entries)
    : id(QUuid::createUuid())
    , fileId(QUuid::createUuid())
    , name(itemName)
    , fileUrl(url)
    , diskSize(size)
    , children(std::move(entries))
{}

QFuture<DiskItem> DiskItem::build(const QUrl& url, bool isDirectory, qint64 size, Progress progress)
{
    return QtConcurrent::run([url, isDirectory, size, progress] { return buildNow(url, isDirectory, size, progress); });
}

DiskItem DiskItem::buildNow(const QUrl& url, bool isDirectory, qint64 size, const Progress& progress)
{
    const QByteArray path = LocalPath::of(url);
    if (!isDirectory) {
        if (progress)
            progress(size, 1, 0, std::nullopt);
        return DiskItem(LocalPath::name(path), url, size);
    }
    QList<Node> nodes{{path, size, true, false, {}}};
    listLevels(nodes, progress);

    // Built from the deepest entries up, each folder taking its children's finished items.
    QList<std::optional<DiskItem>> built(nodes.size());
    for (qsizetype index = nodes.size() - 1; index >= 0; --index) {
        const Node& node = nodes.at(index);
        const QUrl nodeUrl = index == 0 ? url : LocalPath::url(node.path);
        const QString name = LocalPath::name(node.path);
        if (!node.isDirectory) {
            built[index] = DiskItem(name, nodeUrl, node.size);
            continue;
        }
        if (node.leftOut)
            continue;
        QList<DiskItem> children;
        qint64 total = 0;
        int files = 0;
        int directories = 0;
        for (qsizetype child : node.children) {
            if (!built.at(child))
                continue;
            DiskItem& item = *built[child];
            total += item.diskSize;
            ++(item.children ? directories : files);
            children.append(std::move(item));
            built[child].reset();
        }
        built[index] = DiskItem(name, nodeUrl, total, sortedBySize(std::move(children)));
        if (progress)
            progress(total, files, directories + 1, name);
    }
    return *built.first();
}

size_t qHash(const DiskItem& item, size_t seed)
{
    seed = qHashMulti(seed, item.id, item.fileId, item.name, item.fileUrl, item.diskSize, item.children.has_value());
    if (item.children)
        seed = qHashRange(item.children->cbegin(), item.children->cend(), seed);
    return seed;
}

} // namespace vectorvault
