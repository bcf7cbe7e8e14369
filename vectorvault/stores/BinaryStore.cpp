#include "vectorvault/stores/BinaryStore.h"

#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/stores/AtomicFile.h"
#include "vectorvault/stores/IndexFileListing.h"
#include "vectorvault/stores/MemoryFile.h"
#include "vectorvault/stores/OwnFile.h"
#include "vectorvault/stores/StoredFile.h"

namespace vectorvault {
namespace {
const QString extension = QStringLiteral("dat");
}

BinaryStore::BinaryStore()
{
    log(QStringLiteral("Initted new BinaryStore"));
}

QString BinaryStore::write(const QList<SimilarityIndex::IndexItem>& items, const QString& directory,
                           const QString& name) const
{
    const QString path = filePath(directory, name);
    AtomicFile::write(path, MemoryFile::encode(items), AtomicFile::Mode::OwnerOnly);
    return path;
}

QList<SimilarityIndex::IndexItem> BinaryStore::read(const QString& file) const
{
    const std::unique_ptr<QFile> stored = OwnFile::openPrivately(file);
    MemoryFile::checkSizes(*stored);
    return MemoryFile::decode(StoredFile::readAll(*stored, 0));
}

void BinaryStore::removeInterruptedWrites(const QString& directory, const QString& name)
{
    AtomicFile::removeLeftovers(StoredFile::path(directory, name, extension));
}

QStringList BinaryStore::storedIndexFiles(const QString& directory) const
{
    return IndexFileListing::entriesWithExtension(directory, extension);
}

QString BinaryStore::filePath(const QString& directory, const QString& name) const
{
    return StoredFile::path(directory, name, extension);
}

} // namespace vectorvault
