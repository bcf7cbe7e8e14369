#pragma once

#include "vectorvault/ContextCallback.h"
#include "vectorvault/Embedding.h"
#include "vectorvault/metrics/VectorTable.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

namespace vectorvault {

class DistanceMetricProtocol;
class EmbeddingsProtocol;
class VectorStoreProtocol;

// The memory's vector index: an ordered list of records, each a text with its vector and metadata, with the
// provider that makes the vectors, the metric that ranks them and the store that saves them. Shared by reference.
//
// Every change of the records happens on the thread the index lives on (its owner); providers, scoring and the
// store's work run elsewhere and their results come back to the owner's thread. So each change is whole, a query
// scores one consistent snapshot, and a save writes one.
class SimilarityIndex : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SimilarityIndex)

public:
    using Metadata = QMap<QString, QString>;
    // The id of each record once it is appended; reaches its context on the index's thread, while it lives.
    using Progress = ContextCallback<const QString& /*id*/>;

    // One memory entry.
    struct IndexItem {
        QString id;
        QString text;
        Embedding embedding;
        Metadata metadata;

        friend bool operator==(const IndexItem&, const IndexItem&) = default;
    };

    // One hit of a query.
    struct SearchResult {
        QString id;
        float score = 0;
        QString text;
        Metadata metadata;

        friend bool operator==(const SearchResult&, const SearchResult&) = default;
    };

    // The library's vocabulary of choices; no operation takes or gives them.
    enum class EmbeddingModelType { distilbert, minilmAll, minilmMultiQA, native };
    enum class SimilarityMetricType { dotproduct, cosine, euclidian };
    enum class TextSplitterType { token, character, recursive };
    enum class VectorStoreType { json };

    // Creates an index on the calling thread, which becomes its owner, and measures the provider's dimension with
    // the text "Test sentence". The name defaults to "VectorvaultIndex", the provider to the on-device English
    // sentence embedding, the metric to cosine, the store to JSON.
    static QFuture<std::shared_ptr<SimilarityIndex>> create(const QString& name,
                                                            std::shared_ptr<EmbeddingsProtocol> model,
                                                            std::shared_ptr<DistanceMetricProtocol> metric = {},
                                                            std::shared_ptr<VectorStoreProtocol> store = {});
    ~SimilarityIndex() override;

    const QList<IndexItem>& indexItems() const { return m_items; }
    void setIndexItems(const QList<IndexItem>& items);
    qint64 dimension() const { return m_dimension; }
    const QString& indexName() const { return m_indexName; }
    void setIndexName(const QString& name) { m_indexName = name; }
    std::shared_ptr<EmbeddingsProtocol> indexModel() const { return m_model; }
    std::shared_ptr<DistanceMetricProtocol> indexMetric() const { return m_metric; }
    void setIndexMetric(std::shared_ptr<DistanceMetricProtocol> metric);
    std::shared_ptr<VectorStoreProtocol> vectorStore() const { return m_store; }

    // The vector to store for a text: the given one when it has the index's dimension, else the provider's, else
    // `dimension` zeros. A vector with a value that is not finite counts as a provider failure.
    virtual QFuture<Embedding> embeddingFor(const QString& text, const std::optional<Embedding>& given);
    // Whether a vector can be stored as it is: not empty, every value finite, and of the index's dimension when the
    // index could measure it.
    bool isStorable(const Embedding& vector) const;
    // Appends one record; `progress` is called with its id once it is appended.
    QFuture<void> insert(const QString& id, const QString& text, const Metadata& metadata,
                         const std::optional<Embedding>& embedding = {}, const Progress& progress = {});
    // Inserts all records concurrently; they land in the order their vectors arrive. Lists of unequal length are
    // refused with a VectorvaultError before anything is inserted.
    QFuture<void> insertBatch(const QStringList& ids, const QStringList& texts, const QList<Metadata>& metadata,
                              const std::optional<QList<Embedding>>& embeddings = {}, const Progress& progress = {});
    // Appends records that come with their vectors (read back from a store, put back, or checked with isStorable),
    // all at once and in order, then embeds again, one after another, those whose vector has another length than
    // the index's. Each keeps its stored vector until the new one arrives, and for good when the provider fails (the
    // next launch tries again); an index that does not know its dimension embeds nothing again. `completion` runs,
    // and the future finishes, once the last one is done.
    QFuture<void> insertLoaded(const QList<IndexItem>& items, const std::function<void()>& completion = {});

    // The first record with an id canonically equal to `id`.
    std::optional<IndexItem> item(const QString& id) const;
    // A copy of the first `count` records (clamped to the records there are).
    QList<IndexItem> leadingItems(qsizetype count) const;
    // Changes the first record with the id: its text, vector and metadata, each when given.
    void update(const QString& id, const std::optional<QString>& text, const std::optional<Embedding>& embedding,
                const std::optional<Metadata>& metadata);
    // Removes every record with the id.
    void remove(const QString& id);
    void removeAllItems();
    // UTF-8 bytes of ids, texts and metadata plus 4 bytes per vector element; no structure and no compression. Kept
    // up to date by every change, since the menu and the memory list ask for it whenever they draw.
    qint64 approximateByteSize() const;

    // The `top` records nearest to the text (5 when not given), best first. A given metric becomes the index's.
    virtual QFuture<QList<SearchResult>> query(const QString& text, std::optional<qint64> top = {},
                                               std::shared_ptr<DistanceMetricProtocol> metric = {});

    // The default folder of stored indexes, created when missing: the application's identifier (its desktop file
    // name, else "Vectorvault") in the user's data folder. Throws VectorvaultError.
    static QString storageDirectory();
    // Writes every record as they are now through the store and gives the file's path; records whose id is one of
    // `leftOut`, written as it is there, are not written. Writes happen one at a time in call order. A restore still
    // reading is waited for, so a save never writes an index without the records being restored.
    QFuture<QString> persist(const QString& directory = {}, const QString& name = {},
                             const QSet<QString>& leftOut = {});
    // The stored file that restore would read, if any. Throws VectorvaultError (the storage directory's error).
    std::optional<QString> storedIndexURL(const QString& directory = {}, const QString& name = {}) const;
    // The file named exactly "<name>.<extension>", else the first whose name contains `name`.
    static std::optional<QString> bestFileMatch(const QStringList& candidates, const QString& name);
    // Reads the stored index and appends its records before the future finishes (nothing when no file matches).
    // Records made by another provider are embedded again afterwards and keep their stored vector until then, or
    // for good when the provider fails. A wipe or removal made while reading is not undone by the appends.
    QFuture<std::optional<QList<IndexItem>>> restore(const QString& directory = {}, const QString& name = {});

    // The results as plain text: each its text, then a line "KEY: value" per metadata entry; blank lines between.
    static QString sourcesText(const QList<SearchResult>& results);
    // The recall prompt asking a model to answer the question from the results only and to name its sources.
    static QString answerPrompt(const QString& question, const QList<SearchResult>& results);

private:
    struct PendingRestore;

    SimilarityIndex(const QString& name, std::shared_ptr<EmbeddingsProtocol> model,
                    std::shared_ptr<DistanceMetricProtocol> metric, std::shared_ptr<VectorStoreProtocol> store);

    void append(const IndexItem& item);
    void replaceEmbedding(qsizetype position, const Embedding& embedding);
    qsizetype firstPosition(const QString& id) const;
    void appendRestored(const QList<IndexItem>& items, const PendingRestore& pending, const QString& file);
    void reembed(const std::shared_ptr<const QList<IndexItem>>& waiting, qsizetype position,
                 const std::shared_ptr<QPromise<void>>& done);
    QFuture<QString> writeSnapshot(const QString& directory, const QString& name, const QSet<QString>& leftOut);

    QList<IndexItem> m_items;
    VectorTable m_table;
    qint64 m_byteSize = 0;
    qint64 m_dimension = 0;
    QString m_indexName;
    std::shared_ptr<EmbeddingsProtocol> m_model;
    std::shared_ptr<DistanceMetricProtocol> m_metric;
    std::shared_ptr<VectorStoreProtocol> m_store;
    QList<std::shared_ptr<PendingRestore>> m_pendingRestores;
    // Runs the store's writes, one at a time in the order they were asked for.
    QThreadPool m_writer;
};

} // namespace vectorvault
