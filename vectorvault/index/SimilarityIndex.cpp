#include "vectorvault/index/SimilarityIndex.h"

#include "vectorvault/Continuation.h"
#include "vectorvault/DistanceMetricProtocol.h"
#include "vectorvault/EmbeddingsProtocol.h"
#include "vectorvault/RequestedVector.h"
#include "vectorvault/SharedResult.h"
#include "vectorvault/VectorStoreProtocol.h"
#include "vectorvault/VectorvaultError.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/embeddings/NativeEmbeddings.h"
#include "vectorvault/index/ItemId.h"
#include "vectorvault/metrics/CosineSimilarity.h"
#include "vectorvault/stores/JsonStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace vectorvault {

// A restore whose file is still being read: what the owner did meanwhile that its appends must not undo.
struct SimilarityIndex::PendingRestore {
    bool wiped = false;
    QStringList removedIds;
    // The caller of restore and every save asked for meanwhile wait for the same read.
    SharedResult<std::optional<QList<IndexItem>>> restored;
};

namespace {

// A vector with a NaN or an infinity can never be saved, so it is never stored.
bool allFinite(const Embedding& vector)
{
    return std::all_of(vector.cbegin(), vector.cend(), [](float v) { return std::isfinite(v); });
}

qint64 utf8Length(const QString& text)
{
    qint64 length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            length += 1;
        } else if (unit < 0x800) {
            length += 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            length += 4;
            ++i;
        } else {
            length += 3;
        }
    }
    return length;
}

// What a record adds to approximateByteSize().
qint64 byteSize(const SimilarityIndex::IndexItem& item)
{
    qint64 size = utf8Length(item.id) + utf8Length(item.text) + 4 * item.embedding.size();
    for (auto entry = item.metadata.cbegin(); entry != item.metadata.cend(); ++entry)
        size += utf8Length(entry.key()) + utf8Length(entry.value());
    return size;
}

QString urlText(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

// What a write made: the file, and the records in it.
struct WrittenFile {
    QString path;
    qsizetype records = 0;
};

template <typename T> QFuture<T> failedFuture()
{
    return QtFuture::makeExceptionalFuture<T>(std::current_exception());
}

} // namespace

SimilarityIndex::SimilarityIndex(const QString& name, std::shared_ptr<EmbeddingsProtocol> model,
                                 std::shared_ptr<DistanceMetricProtocol> metric,
                                 std::shared_ptr<VectorStoreProtocol> store)
    : m_indexName(name)
    , m_model(std::move(model))
    , m_metric(std::move(metric))
    , m_store(std::move(store))
{
    m_writer.setMaxThreadCount(1);
}

SimilarityIndex::~SimilarityIndex() = default;

QFuture<std::shared_ptr<SimilarityIndex>> SimilarityIndex::create(const QString& name,
                                                                  std::shared_ptr<EmbeddingsProtocol> model,
                                                                  std::shared_ptr<DistanceMetricProtocol> metric,
                                                                  std::shared_ptr<VectorStoreProtocol> store)
{
    if (!model)
        model = std::make_shared<NativeEmbeddings>(QLocale::English, NativeEmbeddingType::sentenceEmbedding);
    std::shared_ptr<SimilarityIndex> index(
        new SimilarityIndex(name.isEmpty() ? QStringLiteral("VectorvaultIndex") : name, std::move(model),
                            metric ? std::move(metric) : std::make_shared<CosineSimilarity>(),
                            store ? std::move(store) : std::make_shared<JsonStore>()));
    SimilarityIndex* owner = index.get();
    return continueOn(owner, owner->m_model->encode(QStringLiteral("Test sentence")))
        .then([index](const std::optional<Embedding>& vector) {
            if (vector && allFinite(*vector))
                index->m_dimension = vector->size();
            else
                log(QStringLiteral("Failed to generate a test input vector."));
            return index;
        });
}

void SimilarityIndex::setIndexItems(const QList<IndexItem>& items)
{
    for (const auto& pending : std::as_const(m_pendingRestores))
        pending->wiped = true;
    m_items.clear();
    m_byteSize = 0;
    m_table.clear();
    for (const IndexItem& item : items)
        append(item);
}

void SimilarityIndex::setIndexMetric(std::shared_ptr<DistanceMetricProtocol> metric)
{
    m_metric = std::move(metric);
}

QFuture<Embedding> SimilarityIndex::embeddingFor(const QString& text, const std::optional<Embedding>& given)
{
    if (given && given->size() == m_dimension && allFinite(*given))
        return QtFuture::makeReadyFuture<Embedding>(Embedding(*given));
    return continueOn(this, m_model->encode(text))
        .then([this, text](const QFuture<std::optional<Embedding>>& finished) {
            const std::optional<Embedding> vector = requestedVector(finished);
            if (vector && allFinite(*vector))
                return *vector;
            log(QStringLiteral("Failed to encode text. ") + contentSize(text));
            return Embedding(m_dimension, 0.0f);
        });
}

bool SimilarityIndex::isStorable(const Embedding& vector) const
{
    return !vector.isEmpty() && allFinite(vector) && (m_dimension == 0 || vector.size() == m_dimension);
}

QFuture<void> SimilarityIndex::insert(const QString& id, const QString& text, const Metadata& metadata,
                                      const std::optional<Embedding>& embedding, const Progress& progress)
{
    return continueOn(this, embeddingFor(text, embedding))
        .then([this, id, text, metadata, progress](const Embedding& vector) {
            append({id, text, vector, metadata});
            progress(id);
        });
}

QFuture<void> SimilarityIndex::insertBatch(const QStringList& ids, const QStringList& texts,
                                           const QList<Metadata>& metadata,
                                           const std::optional<QList<Embedding>>& embeddings, const Progress& progress)
{
    if (ids.size() != texts.size() || ids.size() != metadata.size()) {
        return QtFuture::makeExceptionalFuture(
            std::make_exception_ptr(VectorvaultError(QStringLiteral("Input arrays must have the same length."))));
    }
    if (embeddings && embeddings->size() != ids.size()) {
        log(QStringLiteral("Embeddings array length must be the same as ids array length. %1 vs %2")
                .arg(embeddings->size())
                .arg(ids.size()));
    }
    QList<QFuture<void>> insertions;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // A position past the end of a shorter vector list has no vector.
        const std::optional<Embedding> given =
            embeddings && i < embeddings->size() ? std::optional(embeddings->at(i)) : std::nullopt;
        insertions.append(insert(ids.at(i), texts.at(i), metadata.at(i), given, progress));
    }
    return whenAllFinished(this, insertions);
}

std::optional<SimilarityIndex::IndexItem> SimilarityIndex::item(const QString& id) const
{
    const qsizetype position = firstPosition(id);
    if (position < 0)
        return std::nullopt;
    return m_items.at(position);
}

QList<SimilarityIndex::IndexItem> SimilarityIndex::leadingItems(qsizetype count) const
{
    return m_items.first(std::clamp<qsizetype>(count, 0, m_items.size()));
}

void SimilarityIndex::update(const QString& id, const std::optional<QString>& text,
                             const std::optional<Embedding>& embedding, const std::optional<Metadata>& metadata)
{
    if (embedding && embedding->size() != m_dimension)
        log(QStringLiteral("Dimension mismatch, expected %1, saw %2").arg(m_dimension).arg(embedding->size()));
    const qsizetype position = firstPosition(id);
    if (position < 0)
        return;
    m_byteSize -= byteSize(m_items.at(position));
    if (text)
        m_items[position].text = *text;
    if (metadata)
        m_items[position].metadata = *metadata;
    m_byteSize += byteSize(m_items.at(position));
    if (embedding) {
        if (allFinite(*embedding))
            replaceEmbedding(position, *embedding);
        else
            log(QStringLiteral("Failed to update a vector: a value is not finite"));
    }
}

void SimilarityIndex::remove(const QString& id)
{
    for (const auto& pending : std::as_const(m_pendingRestores))
        pending->removedIds.append(id);
    for (qsizetype position = m_items.size() - 1; position >= 0; --position) {
        if (sameItemId(m_items.at(position).id, id)) {
            m_byteSize -= byteSize(m_items.at(position));
            m_items.removeAt(position);
            m_table.removeAt(position);
        }
    }
}

void SimilarityIndex::removeAllItems()
{
    setIndexItems({});
}

qint64 SimilarityIndex::approximateByteSize() const
{
    return m_byteSize;
}

QFuture<QList<SimilarityIndex::SearchResult>> SimilarityIndex::query(const QString& text, std::optional<qint64> top,
                                                                     std::shared_ptr<DistanceMetricProtocol> metric)
{
    return continueOn(this, m_model->encode(text))
        .then([this, text, top, metric](const std::optional<Embedding>& vector) {
            if (!vector || !allFinite(*vector)) {
                log(QStringLiteral("Failed to generate query embedding for '") + contentSize(text) +
                    QStringLiteral("'."));
                return QtFuture::makeReadyFuture<QList<SearchResult>>(QList<SearchResult>());
            }
            if (metric)
                m_metric = metric;
            // The worker scores a snapshot and builds the results from that same snapshot, so a record
            // removed meanwhile cannot leave a hit without its record.
            return QtConcurrent::run(
                [items = m_items, table = m_table, ranking = m_metric, count = top.value_or(5), query = *vector] {
                    QList<SearchResult> results;
                    for (const ScoredPosition& hit : ranking->nearestInTable(query, table, count)) {
                        const QString& id = items.at(hit.position).id;
                        // The first record with the id speaks for all records that share it.
                        qsizetype first = 0;
                        while (!sameItemId(items.at(first).id, id))
                            ++first;
                        const IndexItem& record = items.at(first);
                        results.append({record.id, hit.value, record.text, record.metadata});
                    }
                    return results;
                });
        });
}

QString SimilarityIndex::storageDirectory()
{
    const QString dataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataRoot.isEmpty())
        throw VectorvaultError(QStringLiteral("Failed to find the user's data folder"));
    // The application's identifier is its desktop file name (QGuiApplication::desktopFileName), read without
    // depending on Qt GUI.
    const QCoreApplication* application = QCoreApplication::instance();
    QString folderName = application ? application->property("desktopFileName").toString() : QString();
    if (folderName.isEmpty())
        folderName = QStringLiteral("Vectorvault");
    const QString folder = QDir(dataRoot).filePath(folderName);
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder))
        throw VectorvaultError(QStringLiteral("Failed to create the folder %1").arg(folder));
    return folder;
}

QFuture<QString> SimilarityIndex::persist(const QString& directory, const QString& name, const QSet<QString>& leftOut)
{
    if (m_pendingRestores.isEmpty())
        return writeSnapshot(directory, name, leftOut);
    // A restore that fails leaves its error to this save too, so an unreadable file is never saved over.
    return continueOn(this, m_pendingRestores.constLast()->restored.follow())
        .then([this, directory, name, leftOut](const std::optional<QList<IndexItem>>&) {
            return persist(directory, name, leftOut);
        });
}

QFuture<QString> SimilarityIndex::writeSnapshot(const QString& directory, const QString& name,
                                                const QSet<QString>& leftOut)
{
    QString folder = directory;
    try {
        if (folder.isEmpty())
            folder = storageDirectory();
    } catch (...) {
        return failedFuture<QString>();
    }
    // One write at a time, in the order asked for (the writer's pool has one thread): an older snapshot (the
    // memory before a wipe) can never land after a newer one. The promise carries any exception as it was thrown.
    auto written = std::make_shared<QPromise<WrittenFile>>();
    written->start();
    QFuture<WrittenFile> file = written->future();
    m_writer.start(
        [store = m_store, items = m_items, leftOut, folder, fileName = name.isEmpty() ? m_indexName : name, written] {
            try {
                QList<IndexItem> kept = items;
                if (!leftOut.isEmpty())
                    kept.removeIf([&leftOut](const IndexItem& item) { return leftOut.contains(item.id); });
                written->addResult(WrittenFile{store->write(kept, folder, fileName), kept.size()});
            } catch (...) {
                written->setException(std::current_exception());
            }
            written->finish();
        });
    return continueOn(this, file).then([this](const WrittenFile& saved) {
        log(QStringLiteral("Saved %1 index items to %2").arg(saved.records).arg(urlText(saved.path)));
        return saved.path;
    });
}

std::optional<QString> SimilarityIndex::storedIndexURL(const QString& directory, const QString& name) const
{
    const QString folder = directory.isEmpty() ? storageDirectory() : directory;
    const QString indexName = name.isEmpty() ? m_indexName : name;
    // The index's own file is found without a listing, so a folder that cannot be listed (writable, not readable)
    // still has its records read rather than saved over by the next write.
    const QString ownFile = m_store->filePath(folder, indexName);
    if (QFileInfo::exists(ownFile))
        return ownFile;
    return bestFileMatch(m_store->storedIndexFiles(folder), indexName);
}

std::optional<QString> SimilarityIndex::bestFileMatch(const QStringList& candidates, const QString& name)
{
    const auto fileName = [](const QString& path) { return QFileInfo(path).fileName(); };
    // The exact "<name>.<extension>" first, so that another file whose name merely contains the name (an
    // "OldQuillwork.dat") is never read in its place and then saved over it.
    for (const QString& candidate : candidates) {
        const QString file = fileName(candidate);
        if (file.left(file.lastIndexOf(QLatin1Char('.'))) == name)
            return candidate;
    }
    for (const QString& candidate : candidates)
        if (fileName(candidate).contains(name))
            return candidate;
    return std::nullopt;
}

QFuture<std::optional<QList<SimilarityIndex::IndexItem>>> SimilarityIndex::restore(const QString& directory,
                                                                                   const QString& name)
{
    using Restored = std::optional<QList<IndexItem>>;
    std::optional<QString> file;
    try {
        file = storedIndexURL(directory, name);
    } catch (...) {
        return failedFuture<Restored>();
    }
    if (!file)
        return QtFuture::makeReadyFuture<Restored>(Restored());
    auto pending = std::make_shared<PendingRestore>();
    QFuture<Restored> restored = pending->restored.follow();
    m_pendingRestores.append(pending);
    whenFinished(QtConcurrent::run([store = m_store, path = *file] { return store->read(path); }), this,
                 [this, pending, path = *file](const QFuture<QList<IndexItem>>& read) {
                     m_pendingRestores.removeOne(pending);
                     pending->restored.settle(read, [this, &pending, &path](const QList<IndexItem>& items) {
                         appendRestored(items, *pending, path);
                         return Restored(items);
                     });
                 });
    return restored;
}

void SimilarityIndex::appendRestored(const QList<IndexItem>& items, const PendingRestore& pending, const QString& file)
{
    QList<IndexItem> kept;
    if (!pending.wiped) {
        for (const IndexItem& item : items) {
            const bool removed = std::any_of(pending.removedIds.cbegin(), pending.removedIds.cend(),
                                             [&](const QString& id) { return sameItemId(item.id, id); });
            if (!removed)
                kept.append(item);
        }
    }
    insertLoaded(kept);
    log(QStringLiteral("Loaded %1 index items from %2").arg(m_items.size()).arg(urlText(file)));
}

QFuture<void> SimilarityIndex::insertLoaded(const QList<IndexItem>& items, const std::function<void()>& completion)
{
    QList<IndexItem> otherDimension;
    for (const IndexItem& item : items) {
        append(item);
        // Without a working provider at creation the index does not know its dimension: keep every stored vector
        // rather than asking a failing provider once per record.
        if (m_dimension > 0 && item.embedding.size() != m_dimension)
            otherDimension.append(item);
    }
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> finished = done->future();
    if (completion)
        finished = continueOn(this, finished).then([completion] { completion(); });
    reembed(std::make_shared<const QList<IndexItem>>(otherDimension), 0, done);
    return finished;
}

void SimilarityIndex::reembed(const std::shared_ptr<const QList<IndexItem>>& waiting, qsizetype position,
                              const std::shared_ptr<QPromise<void>>& done)
{
    if (position == waiting->size()) {
        done->finish();
        return;
    }
    continueOn(this, m_model->encode(waiting->at(position).text))
        .then([this, waiting, position, done](const std::optional<Embedding>& vector) {
            const IndexItem& next = waiting->at(position);
            if (vector && allFinite(*vector)) {
                // Only the record that still holds the vector it was loaded with gets the new one: one removed or
                // changed meanwhile is left alone.
                for (qsizetype at = 0; at < m_items.size(); ++at) {
                    const IndexItem& held = m_items.at(at);
                    if (held.id == next.id && held.embedding.isSharedWith(next.embedding)) {
                        replaceEmbedding(at, *vector);
                        break;
                    }
                }
            } else {
                // The stored vector stays; the next launch tries again.
                log(QStringLiteral("Failed to encode text. ") + contentSize(next.text));
            }
            // The next record starts from the event loop: a provider that fails at once, thousands of times, never
            // deepens the stack.
            QMetaObject::invokeMethod(
                this, [this, waiting, position, done] { reembed(waiting, position + 1, done); }, Qt::QueuedConnection);
        });
}

void SimilarityIndex::append(const IndexItem& item)
{
    IndexItem stored = item;
    if (!allFinite(stored.embedding)) {
        log(QStringLiteral("Failed to store a vector: a value is not finite"));
        stored.embedding = Embedding(m_dimension, 0.0f);
    }
    m_byteSize += byteSize(stored);
    m_items.append(stored);
    m_table.append(stored.embedding);
}

void SimilarityIndex::replaceEmbedding(qsizetype position, const Embedding& embedding)
{
    m_byteSize += 4 * (embedding.size() - m_items.at(position).embedding.size());
    m_items[position].embedding = embedding;
    m_table.replace(position, embedding);
}

qsizetype SimilarityIndex::firstPosition(const QString& id) const
{
    for (qsizetype position = 0; position < m_items.size(); ++position)
        if (sameItemId(m_items.at(position).id, id))
            return position;
    return -1;
}

QString SimilarityIndex::sourcesText(const QList<SearchResult>& results)
{
    QStringList blocks;
    for (const SearchResult& result : results) {
        QStringList lines;
        for (auto entry = result.metadata.cbegin(); entry != result.metadata.cend(); ++entry)
            lines.append(entry.key().toUpper() + QStringLiteral(": ") + entry.value());
        blocks.append(result.text + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
    }
    return blocks.join(QStringLiteral("\n\n"));
}

QString SimilarityIndex::answerPrompt(const QString& question, const QList<SearchResult>& results)
{
    return QStringLiteral("Given the following extracted parts of a long document and a question, create a final "
                          "answer with references (\"SOURCES\").\n"
                          "If you don't know the answer, just say that you don't know. Don't try to make up an "
                          "answer.\n"
                          "ALWAYS return a \"SOURCES\" part in your answer.\n"
                          "\n"
                          "QUESTION: ") +
           question + QStringLiteral("\n=========\n") + sourcesText(results) +
           QStringLiteral("\n=========\nFINAL ANSWER:");
}

} // namespace vectorvault
