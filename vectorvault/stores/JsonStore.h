#pragma once

#include "vectorvault/VectorStoreProtocol.h"

namespace vectorvault {

// An index as one readable JSON file, "<name>.json": an array of the records. The index's default store.
class JsonStore final : public VectorStoreProtocol {
public:
    QString write(const QList<SimilarityIndex::IndexItem>& items, const QString& directory,
                  const QString& name) const override;
    QList<SimilarityIndex::IndexItem> read(const QString& file) const override;
    QStringList storedIndexFiles(const QString& directory) const override;
    QString filePath(const QString& directory, const QString& name) const override;
};

} // namespace vectorvault
