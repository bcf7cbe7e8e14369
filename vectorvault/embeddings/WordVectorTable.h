#pragma once

#include "vectorvault/Embedding.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace vectorvault {

// English word vectors (GloVe, 100 dimensions) read from the compact table the set-up converts them into.
// Immutable once loaded: one instance may serve several threads.
class WordVectorTable final {
public:
    // Nothing when the file is missing or damaged (logged).
    static std::unique_ptr<const WordVectorTable> load(const QString& path);

    // The vector of one word; none for a text that is not a known word. The table holds lower-case words, so a
    // word not found as written is looked up in lower case too.
    std::optional<Embedding> vector(const QString& word) const;

    int dimension() const { return m_dimension; }
    qsizetype size() const { return m_rows.size(); }

private:
    WordVectorTable() = default;

    int m_dimension = 0;
    QHash<QString, qsizetype> m_rows;
    Embedding m_vectors;
};

} // namespace vectorvault
