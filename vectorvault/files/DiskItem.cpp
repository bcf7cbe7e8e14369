#include "vectorvault/files/DiskItem.h"

#include "vectorvault/VectorvaultError.h"
#include "vectorvault/VectorvaultLog.h"

#include <QFile>
#include <QHashFunctions>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace vectorvault {

namespace {

struct Entry {
    QString name;
    bool isDirectory = false;
    qint64 size = 0;
};

// A folder's entries (hidden ones included) with their own status, links not followed; or the error number.
struct Listing {
    QList<Entry> entries;
    int error = 0;
    bool listingRefused = false;
};

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Listing listDirectory(const QString& path)
{
    Listing listing;
    DIR* directory = ::opendir(QFile::encodeName(path).constData());
    if (!directory) {
        listing.error = errno;
        listing.listingRefused = errno == EACCES;
        return listing;
    }
    const int directoryFd = ::dirfd(directory);
    errno = 0;
    while (const dirent* entry = ::readdir(directory)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat status {};
        if (::fstatat(directoryFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            listing.error = errno;
            break;
        }
        listing.entries.append({QFile::decodeName(entry->d_name), S_ISDIR(status.st_mode), qint64(status.st_size)});
        errno = 0;
    }
    if (listing.error == 0 && errno != 0)
        listing.error = errno;
    ::closedir(directory);
    return listing;
}

// One entry of the tree being built; folders are listed level by level, so a child always comes after its parent.
struct Node {
    QUrl url;
    qint64 size = 0;
    bool isDirectory = false;
    bool leftOut = false;
    QList<qsizetype> children;
};

QUrl childUrl(const QUrl& parent, const QString& name)
{
    return QUrl::fromLocalFile(parent.toLocalFile() + QLatin1Char('/') + name);
}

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
        QStringList paths;
        for (qsizetype index : std::as_const(level))
            paths.append(nodes.at(index).url.toLocalFile());
        const QList<Listing> listings = QtConcurrent::blockingMapped(paths, listDirectory);
        QList<qsizetype> next;
        for (qsizetype i = 0; i < level.size(); ++i) {
            const qsizetype parent = level.at(i);
            const Listing& listing = listings.at(i);
            if (listing.listingRefused && parent != 0) {
                log(QStringLiteral("Error: No permission to read: ") + nodes.at(parent).url.toString());
                nodes[parent].leftOut = true;
                continue;
            }
            if (listing.error != 0)
                throw VectorvaultError(errorText(listing.error));
            for (const Entry& entry : listing.entries) {
                nodes[parent].children.append(nodes.size());
                if (entry.isDirectory) {
                    next.append(nodes.size());
                } else if (progress) {
                    progress(entry.size, 1, 0, std::nullopt);
                }
                nodes.append({childUrl(nodes.at(parent).url, entry.name), entry.size, entry.isDirectory, false, {}});
            }
        }
        level = next;
    }
}

} // namespace

DiskItem::DiskItem(const QString& name, const QUrl& fileUrl, qint64 diskSize, std::optional<QList<DiskItem>> children)
    : id(QUuid::createUuid())
    , fileId(QUuid::createUuid())
    , name(name)
    , fileUrl(fileUrl)
    , diskSize(diskSize)
    , children(std::move(children))
{}

QFuture<DiskItem> DiskItem::build(const QUrl& url, bool isDirectory, qint64 size, Progress progress)
{
    return QtConcurrent::run([url, isDirectory, size, progress] { return buildNow(url, isDirectory, size, progress); });
}

DiskItem DiskItem::buildNow(const QUrl& url, bool isDirectory, qint64 size, const Progress& progress)
{
    if (!isDirectory) {
        if (progress)
            progress(size, 1, 0, std::nullopt);
        return DiskItem(url.fileName(), url, size);
    }
    QList<Node> nodes{{url, size, true, false, {}}};
    listLevels(nodes, progress);

    // Built from the deepest entries up, each folder taking its children's finished items.
    QList<std::optional<DiskItem>> built(nodes.size());
    for (qsizetype index = nodes.size() - 1; index >= 0; --index) {
        const Node& node = nodes.at(index);
        if (!node.isDirectory) {
            built[index] = DiskItem(node.url.fileName(), node.url, node.size);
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
        built[index] = DiskItem(node.url.fileName(), node.url, total, sortedBySize(std::move(children)));
        if (progress)
            progress(total, files, directories + 1, node.url.fileName());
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
