#pragma once

#include "vectorvault/index/SimilarityIndex.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vectorvault {

// Persistence of an index. Stores keep no state: any thread may call them.
class VectorStoreProtocol {
public:
    virtual ~VectorStoreProtocol() = default;

    // Writes one file named after the index into an existing directory and gives its path. Throws VectorvaultError.
    virtual QString write(const QList<SimilarityIndex::IndexItem>& items, const QString& directory,
                          const QString& name) const = 0;
    // The records stored in a file, in stored order. Throws VectorvaultError.
    virtual QList<SimilarityIndex::IndexItem> read(const QString& file) const = 0;
    // The paths of this store's files in a directory, in listing order. A directory that cannot be listed gives
    // none and a log line.
    virtual QStringList storedIndexFiles(const QString& directory) const = 0;
    // The path `write` gives the file of the index named `name` in a directory.
    virtual QString filePath(const QString& directory, const QString& name) const = 0;
};

} // namespace vectorvault
