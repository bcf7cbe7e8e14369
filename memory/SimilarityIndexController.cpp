#include "memory/SimilarityIndexController.h"

#include "base/FreedMemory.h"
#include "base/Log.h"
#include "memory/ChunkRecord.h"
#include "memory/MemoryFileRescue.h"
#include "vectorvault/Continuation.h"
#include "vectorvault/EmbeddingsProtocol.h"
#include "vectorvault/RequestedVector.h"
#include "vectorvault/VectorvaultError.h"
#include "vectorvault/index/ItemId.h"
#include "vectorvault/index/SimilarityIndex.h"
#include "vectorvault/metrics/CosineSimilarity.h"
#include "vectorvault/splitters/RecursiveTokenSplitter.h"
#include "vectorvault/stores/BinaryStore.h"
#include "vectorvault/tokenizers/BertTokenizer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QPromise>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace quillwork {

using vectorvault::continueOn;
using vectorvault::SimilarityIndex;

namespace {

// The splitter caps chunks at 510 tokens; asking for more keeps every chunk as large as the tokenizer allows.
constexpr int chunkSize = 710;
constexpr int chunkOverlap = 10;

using Vector = std::optional<vectorvault::Embedding>;

// Why a save failed; none when it wrote the memory file.
std::exception_ptr failureOf(QFuture<QString> written)
{
    try {
        written.waitForFinished(); // rethrows the store's error
    } catch (...) {
        return std::current_exception();
    }
    if (written.isCanceled() || written.resultCount() == 0) {
        return std::make_exception_ptr(vectorvault::VectorvaultError(
            QCoreApplication::translate("SimilarityIndexController", "The memory file was not written.")));
    }
    return nullptr;
}

bool holdsText(const SimilarityIndex& index, const QString& text)
{
    const QList<SimilarityIndex::IndexItem>& items = index.indexItems();
    return std::any_of(items.cbegin(), items.cend(),
                       [&text](const SimilarityIndex::IndexItem& item) { return item.text == text; });
}

} // namespace

struct SimilarityIndexController::AddJob {
    QString text;
    QString url;
    QString source;
    Progress progress;
    QPromise<AddResult> promise;
    IndexPointer index;
    QStringList chunks;
    // Per chunk, its vector once asked for and until it is taken to be stored, so the job holds no vector it has
    // stored; chunks not asked for (empty, or already stored) have none. (A default future cannot say so: it reads as
    // cancelled, as a request the provider cancelled does.)
    QList<std::optional<QFuture<Vector>>> vectors;
    qsizetype requested = 0;
    qsizetype position = 0;
    AddResult result;
    // The wipes made before this add was asked for: a later wipe ends it.
    int wipes = 0;
    // What a memorize's add stored and relied on; none for an add alone.
    std::shared_ptr<Unsaved> unsaved;
};

// A memorize from its add until its save has ended. Its save alone writes what it stored: a save made earlier
// would carry into the file records that this one's failure then takes back out of the memory. A memorize that
// finds chunks of its text among them counts them as already stored only as long as they are kept.
struct SimilarityIndexController::Unsaved {
    // The records it stored; emptied by a wipe, which took them out.
    QSet<QString> ids;
    // The memorizes whose records it counted as already stored.
    QList<std::shared_ptr<const Unsaved>> reliedOn;
    // Why its save failed, taking its records back out: so does the save of any memorize relying on it.
    std::exception_ptr failure;
};

SimilarityIndexController::SimilarityIndexController(QString storeName, MemoryModel model, QString directory,
                                                     QObject* parent)
    : QObject(parent)
    , m_storeName(std::move(storeName))
    , m_model(std::move(model))
    , m_directory(std::move(directory))
{
    m_freedMemoryRelease.setSingleShot(true);
    m_freedMemoryRelease.setInterval(freedMemoryReleaseDelay);
    connect(&m_freedMemoryRelease, &QTimer::timeout, this, &releaseFreedMemory);
}

SimilarityIndexController::~SimilarityIndexController() = default;

QFuture<SimilarityIndexController::IndexPointer> SimilarityIndexController::index()
{
    if (m_index) {
        logLine(QStringLiteral("=> SimilarityIndexController.index()"));
        return QtFuture::makeReadyFuture(m_index);
    }
    const bool loading = m_loading.hasFollowers();
    QFuture<IndexPointer> loaded = m_loading.follow();
    if (!loading) {
        load();
    }
    return loaded;
}

void SimilarityIndexController::load()
{
    continueOn(this,
               SimilarityIndex::create(m_storeName, m_model.provider, std::make_shared<vectorvault::CosineSimilarity>(),
                                       std::make_shared<vectorvault::BinaryStore>()))
        .then([this](const IndexPointer& created) { return restoreInto(created); })
        .then([this](const QFuture<IndexPointer>& loaded) {
            m_loading.settle(loaded, [this](const IndexPointer& index) {
                m_index = index;
                logLine(QStringLiteral("=> SimilarityIndexController.index().load()"));
                Q_EMIT changed();
                return index;
            });
        });
}

QFuture<SimilarityIndexController::IndexPointer> SimilarityIndexController::restoreInto(const IndexPointer& index)
{
    // No save has started yet: a temporary file beside the memory file is what a killed save left.
    try {
        vectorvault::BinaryStore::removeInterruptedWrites(
            m_directory.isEmpty() ? SimilarityIndex::storageDirectory() : m_directory, m_storeName);
    } catch (const vectorvault::VectorvaultError&) {
        // The restore meets the same folder error and reports it.
    }
    return continueOn(this, index->restore(m_directory, m_storeName))
        .then([index](const std::optional<QList<SimilarityIndex::IndexItem>>&) { return index; })
        .onFailed([this, index](const vectorvault::VectorvaultError& error) {
            logLine(QStringLiteral("=> Error(SimilarityIndexController.index,restore): %1").arg(error.message()));
            return recoverFromUnreadableFile(index);
        });
}

// A memory file that cannot be read is kept for the user and the memory starts empty; a save can then never
// write over it.
SimilarityIndexController::IndexPointer SimilarityIndexController::recoverFromUnreadableFile(const IndexPointer& index)
{
    const std::optional<QString> file = index->storedIndexURL(m_directory, m_storeName);
    if (!file) {
        throw vectorvault::VectorvaultError(tr("The memory could not be read."));
    }
    const std::optional<QString> aside = moveUnreadableMemoryFileAside(*file);
    if (!aside) {
        throw vectorvault::VectorvaultError(tr("The memory file %1 cannot be read or moved aside.").arg(*file));
    }
    logLine(QStringLiteral("=> Moved the unreadable memory file to %1").arg(*aside));
    m_memoryFileNotice =
        tr("The memory file could not be read. It was kept as %1 and the memory starts empty.").arg(*aside);
    index->removeAllItems();
    return index;
}

QFuture<AddResult> SimilarityIndexController::add(const QString& text, const QString& url, const QString& source,
                                                  Progress progress)
{
    return queueAdd(text, url, source, std::move(progress), nullptr);
}

QFuture<AddResult> SimilarityIndexController::queueAdd(const QString& text, const QString& url, const QString& source,
                                                       Progress progress, std::shared_ptr<Unsaved> unsaved)
{
    auto job = std::make_shared<AddJob>();
    job->text = text;
    job->url = url;
    job->source = source;
    job->progress = std::move(progress);
    job->wipes = m_wipes;
    job->unsaved = std::move(unsaved);
    job->promise.start();
    QFuture<AddResult> future = job->promise.future();
    m_addQueue.enqueue(job);
    if (!m_adding) {
        runNextAdd();
    }
    return future;
}

void SimilarityIndexController::runNextAdd()
{
    if (m_addQueue.isEmpty()) {
        m_adding = false;
        return;
    }
    m_adding = true;
    Job job = m_addQueue.dequeue();
    continueOn(this, index())
        .then([this, job](const IndexPointer& loaded) {
            job->index = loaded;
            splitAndStore(job);
        })
        .onFailed([this, job] {
            job->result.memoryUnavailable = true;
            finishAdd(*job);
        });
}

void SimilarityIndexController::splitAndStore(const Job& job)
{
    continueOn(this, QtConcurrent::run([text = job->text] {
                   const vectorvault::RecursiveTokenSplitter splitter(std::make_shared<vectorvault::BertTokenizer>());
                   return splitter.chunk(text, chunkSize, chunkOverlap).chunks;
               }))
        .then([this, job](const QStringList& chunks) {
            job->chunks = chunks;
            job->vectors.resize(chunks.size());
            job->result.chunks = static_cast<int>(chunks.size());
            storeNextChunk(job);
        });
}

// The provider embeds the chunks ahead of the one being stored side by side, in batches of about one per core; a
// second batch is asked for while the first is still running, so the cores never wait for the stores in between.
// Storing, progress and the duplicate checks still go chunk by chunk, in order.
void SimilarityIndexController::requestVectorsAhead(AddJob& job)
{
    const qsizetype batch = std::max(1, QThread::idealThreadCount());
    if (job.requested - job.position >= batch || job.requested == job.chunks.size()) {
        return;
    }
    const qsizetype end = std::min(job.requested + batch, job.chunks.size());
    QStringList texts;
    QList<qsizetype> positions;
    for (qsizetype i = job.requested; i < end; ++i) {
        const QString& chunk = job.chunks.at(i);
        const QString storedText = storedChunkText(chunk);
        // Checked before embedding: memorizing a text again costs no embedding work.
        if (!storedText.trimmed().isEmpty() && !holdsText(*job.index, storedText)) {
            texts.append(chunk);
            positions.append(i);
        }
    }
    job.requested = end;
    if (texts.isEmpty()) {
        return;
    }
    const QList<QFuture<Vector>> vectors = job.index->indexModel()->encodeEach(texts);
    for (qsizetype k = 0; k < positions.size(); ++k) {
        job.vectors[positions.at(k)] = vectors.at(k);
    }
}

void SimilarityIndexController::storeNextChunk(const Job& job)
{
    if (endedByWipe(*job)) {
        return;
    }
    if (job->position == job->chunks.size()) {
        finishAdd(*job);
        return;
    }
    requestVectorsAhead(*job);
    const QString storedText = storedChunkText(job->chunks.at(job->position));
    if (storedText.trimmed().isEmpty()) {
        ++job->result.empty;
        chunkDone(job);
        return;
    }
    const std::optional<QFuture<Vector>> embedding = std::exchange(job->vectors[job->position], std::nullopt);
    if (!embedding) {
        // Already stored when its batch was asked for.
        alreadyStored(job, storedText);
        return;
    }
    continueOn(this, *embedding).then([this, job, storedText](const QFuture<Vector>& finished) {
        // The vector is stored as the provider gave it or not at all: asking again (as an insert does for a vector
        // of another length) could only fail in the same ways, and a stand-in of zeros is never found again.
        const std::optional<vectorvault::Embedding> vector = vectorvault::requestedVector(finished);
        if (!vector || !job->index->isStorable(*vector)) {
            ++job->result.failed;
            chunkDone(job);
            return;
        }
        if (endedByWipe(*job)) {
            return;
        }
        // Another add, or an earlier chunk of this one, may have stored the same text meanwhile.
        if (holdsText(*job->index, storedText)) {
            alreadyStored(job, storedText);
            return;
        }
        const auto metadata = chunkMetadata(job->url, job->source, QDateTime::currentDateTimeUtc(), m_model.modelName,
                                            m_model.providerLabel);
        const QString id = chunkId(storedText);
        job->index->insertLoaded({{id, storedText, *vector, metadata}});
        ++job->result.stored;
        job->result.storedIds.append(id);
        if (job->unsaved) {
            job->unsaved->ids.insert(id);
        }
        chunkDone(job);
    });
}

// A chunk held by a memorize whose save has not ended yet is kept only if that save succeeds.
void SimilarityIndexController::alreadyStored(const Job& job, const QString& storedText)
{
    ++job->result.duplicates;
    if (job->unsaved) {
        const QString id = chunkId(storedText);
        for (const std::shared_ptr<Unsaved>& other : std::as_const(m_unsaved)) {
            if (other != job->unsaved && other->ids.contains(id) && !job->unsaved->reliedOn.contains(other)) {
                job->unsaved->reliedOn.append(other);
            }
        }
    }
    chunkDone(job);
}

// Nothing asked for before a wipe is stored after it.
bool SimilarityIndexController::endedByWipe(AddJob& job)
{
    if (job.wipes == m_wipes) {
        return false;
    }
    job.result.wiped = true;
    finishAdd(job);
    return true;
}

void SimilarityIndexController::chunkDone(const Job& job)
{
    ++job->position;
    job->progress(static_cast<int>(job->position), static_cast<int>(job->chunks.size()));
    // The next chunk starts from the event loop, so a long run of skipped chunks never deepens the stack.
    QMetaObject::invokeMethod(
        this, [this, job] { storeNextChunk(job); }, Qt::QueuedConnection);
}

void SimilarityIndexController::finishAdd(AddJob& job)
{
    const AddResult& result = job.result;
    logLine(QStringLiteral("=> SimilarityIndexController.add(%1): %2 chunks, %3 stored, %4 already stored, %5 empty, "
                           "%6 not embedded%7%8")
                .arg(contentSize(job.text))
                .arg(result.chunks)
                .arg(result.stored)
                .arg(result.duplicates)
                .arg(result.empty)
                .arg(result.failed)
                .arg(result.memoryUnavailable ? QStringLiteral(", memory not loaded") : QString())
                .arg(result.wiped ? QStringLiteral(", memory wiped meanwhile") : QString()));
    job.promise.addResult(result);
    job.promise.finish();
    if (!result.memoryUnavailable) {
        Q_EMIT changed();
    }
    runNextAdd();
}

QFuture<MemorizeOutcome> SimilarityIndexController::memorize(const QString& text, const QString& url,
                                                             const QString& source, Progress progress)
{
    UnderWay underWay = memorizeUnderWay();
    const QFuture<MemorizeOutcome> memorized = storeAndSave(text, url, source, std::move(progress));
    // Whatever way it ends: a quit waits for this.
    vectorvault::whenFinished(
        memorized, this,
        [underWay = std::move(underWay)](const QFuture<MemorizeOutcome>&) mutable { underWay.reset(); });
    return memorized;
}

SimilarityIndexController::UnderWay SimilarityIndexController::memorizeUnderWay()
{
    ++m_memorizesUnderWay;
    return UnderWay(nullptr, [controller = QPointer<SimilarityIndexController>(this)](void*) {
        if (controller && --controller->m_memorizesUnderWay == 0) {
            Q_EMIT controller->memorizesEnded();
        }
    });
}

QFuture<MemorizeOutcome> SimilarityIndexController::storeAndSave(const QString& text, const QString& url,
                                                                 const QString& source, Progress progress)
{
    const int wipes = m_wipes;
    m_freedMemoryRelease.stop();
    auto unsaved = std::make_shared<Unsaved>();
    m_unsaved.append(unsaved);
    return continueOn(this, queueAdd(text, url, source, std::move(progress), unsaved))
        .then([this, wipes, unsaved](const AddResult& added) -> QFuture<MemorizeOutcome> {
            const MemorizeOutcome outcome = MemorizeOutcome::ofAdd(added);
            if (!outcome.isRemembered()) {
                m_unsaved.removeOne(unsaved);
                return QtFuture::makeReadyFuture(outcome);
            }
            return continueOn(this, saveInTurn(unsaved, [this, stored = outcome.added.storedIds,
                                                         wipes] { takeBackUnsaved(stored, wipes); }))
                .then([this, wipes, outcome] { return overtakenByWipe(outcome, wipes); })
                .onFailed([this, wipes, outcome](const std::exception& error) {
                    logLine(QStringLiteral("=> Error(SimilarityIndexController.memorize,save): %1")
                                .arg(QString::fromUtf8(error.what())));
                    MemorizeOutcome failed = outcome;
                    failed.status = MemorizeOutcome::Status::notSaved;
                    failed.saveError = QString::fromUtf8(error.what());
                    return overtakenByWipe(failed, wipes);
                });
        })
        .then([this](const MemorizeOutcome& outcome) {
            // What the split, the embedding and the save took is free now: the process gives it back once no other
            // memorize follows.
            m_freedMemoryRelease.start();
            return outcome;
        });
}

// The memory keeps showing what its file holds: what a memorize stored and could not save is taken back out. A
// chunk that was already stored stays, and so does anything stored after a wipe, which took these chunks out already
// and may have let the same texts in again since.
void SimilarityIndexController::takeBackUnsaved(const QStringList& storedIds, int wipes)
{
    if (wipes != m_wipes) {
        return;
    }
    for (const QString& id : storedIds) {
        m_index->remove(id);
    }
    Q_EMIT changed();
}

// A wipe asked for while the text was saved has written the empty memory: what it emptied is not remembered.
MemorizeOutcome SimilarityIndexController::overtakenByWipe(MemorizeOutcome outcome, int wipes) const
{
    if (wipes != m_wipes) {
        outcome.status = MemorizeOutcome::Status::wiped;
    }
    return outcome;
}

QFuture<void> SimilarityIndexController::save()
{
    return saveInTurn(nullptr, {});
}

// Saves are made one at a time, each of the memory as it is once the one before has ended, but for what memorizes
// whose saves have not ended stored: what a failed save's `takeBack` takes out (it runs before any later save is
// made) never reaches the file, through a later save or an earlier one. The save of a memorize (`own`) writes what
// that memorize stored; one that relied on chunks a failed save took back out is not kept either, and writes nothing.
QFuture<void> SimilarityIndexController::saveInTurn(std::shared_ptr<Unsaved> own, std::function<void()> takeBack)
{
    auto saved = std::make_shared<QPromise<void>>();
    saved->start();
    const QFuture<void> before = std::exchange(m_lastSave, saved->future());
    vectorvault::whenFinished(before, this, [this, saved, own, takeBack = std::move(takeBack)](const QFuture<void>&) {
        if (const std::exception_ptr lost = own ? lostReliance(*own) : nullptr) {
            saveEnded(own, lost, takeBack);
            saved->setException(lost);
            saved->finish();
            return;
        }
        if (!m_index) {
            saveEnded(own, nullptr, takeBack);
            saved->finish();
            return;
        }
        vectorvault::whenFinished(m_index->persist(m_directory, m_storeName, unsavedIdsBesides(own)), this,
                                  [this, saved, own, takeBack](const QFuture<QString>& written) {
                                      saveEnded(own, failureOf(written), takeBack);
                                      vectorvault::settle(*saved, written, [](const QString&) {});
                                  });
    });
    return saved->future();
}

// Why a memorize's save must fail before it is made: a memorize it relied on was not kept.
std::exception_ptr SimilarityIndexController::lostReliance(const Unsaved& unsaved)
{
    for (const std::shared_ptr<const Unsaved>& other : unsaved.reliedOn) {
        if (other->failure) {
            return other->failure;
        }
    }
    return nullptr;
}

void SimilarityIndexController::saveEnded(const std::shared_ptr<Unsaved>& own, std::exception_ptr failure,
                                          const std::function<void()>& takeBack)
{
    if (own) {
        own->failure = failure;
        m_unsaved.removeOne(own);
    }
    if (failure && takeBack) {
        takeBack();
    } else if (!failure) {
        Q_EMIT changed();
    }
}

QSet<QString> SimilarityIndexController::unsavedIdsBesides(const std::shared_ptr<Unsaved>& own) const
{
    QSet<QString> ids;
    for (const std::shared_ptr<Unsaved>& unsaved : m_unsaved) {
        if (unsaved != own) {
            ids.unite(unsaved->ids);
        }
    }
    return ids;
}

QFuture<void> SimilarityIndexController::deleteChunk(const QString& id)
{
    if (!m_index) {
        return save();
    }
    QList<SimilarityIndex::IndexItem> removed;
    for (const SimilarityIndex::IndexItem& item : m_index->indexItems()) {
        if (vectorvault::sameItemId(item.id, id)) {
            removed.append(item);
        }
    }
    m_index->remove(id);
    return continueOn(this, saveInTurn(nullptr,
                                       [this, index = m_index, removed, wipes = m_wipes] {
                                           // After a wipe the records are gone from the file as well, whatever this
                                           // save did.
                                           if (wipes == m_wipes) {
                                               index->insertLoaded(removed);
                                           }
                                           Q_EMIT changed();
                                       }))
        .onFailed([](const QException& error) {
            logLine(QStringLiteral("=> Error(SimilarityIndexController.deleteChunk): %1")
                        .arg(QString::fromUtf8(error.what())));
            throw;
        });
}

QFuture<void> SimilarityIndexController::emptyIndex()
{
    ++m_wipes;
    for (const std::shared_ptr<Unsaved>& unsaved : std::as_const(m_unsaved)) {
        unsaved->ids.clear();
    }
    if (!m_index) {
        Q_EMIT changed();
        return QtFuture::makeReadyFuture();
    }
    m_index->removeAllItems();
    Q_EMIT changed();
    return continueOn(this, m_index->persist(m_directory, m_storeName))
        .then([](const QString&) {})
        .onFailed([](const QException& error) {
            logLine(QStringLiteral("Error(emptyIndex,Unresolved): %1").arg(QString::fromUtf8(error.what())));
            throw;
        });
}

} // namespace quillwork
