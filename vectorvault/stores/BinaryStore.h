#pragma once

#include "vectorvault/VectorStoreProtocol.h"

namespace vectorvault {

// The memory file "<name>.dat": one xz stream whose body is the records back to back, each a signed 32-bit
// little-endian length and the compact JSON of one record. Written atomically and durably; it holds the user's notes,
// so it is readable by its owner alone (0600), and one read that others could read is narrowed then (OwnFile).
class BinaryStore final : public VectorStoreProtocol {
public:
    BinaryStore();

    QString write(const QList<SimilarityIndex::IndexItem>& items, const QString& directory,
                  const QString& name) const override;
    QList<SimilarityIndex::IndexItem> read(const QString& file) const override;
    QStringList storedIndexFiles(const QString& directory) const override;
    QString filePath(const QString& directory, const QString& name) const override;
    // Removes what saves of "<name>.dat" killed before their end left in the directory.
    static void removeInterruptedWrites(const QString& directory, const QString& name);
};

} // namespace vectorvault
