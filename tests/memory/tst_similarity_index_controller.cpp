#include "WordCountEmbeddings.h"

#include "memory/ChunkRecord.h"
#include "memory/SimilarityIndexController.h"
#include "tests/support/FilePermissionsHonoured.h"
#include "tests/support/FullFileSystem.h"
#include "vectorvault/Continuation.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/index/SimilarityIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <numeric>
#include <vector>

#include <sys/stat.h>

using quillwork::AddResult;
using quillwork::MemorizeOutcome;
using quillwork::SimilarityIndexController;
using IndexPointer = SimilarityIndexController::IndexPointer;

namespace {

// A text long enough for several chunks: paragraphs of about 300 tokens, each about its own topic.
QString longText(int paragraphs)
{
    QStringList text;
    for (int p = 0; p < paragraphs; ++p) {
        QStringList sentences;
        for (int s = 0; s < 25; ++s) {
            sentences << QStringLiteral("Topic %1 sentence %2 tells about item %3 and its owner.").arg(p).arg(s).arg(p);
        }
        text << sentences.join(QLatin1Char(' '));
    }
    return text.join(QStringLiteral("\n\n"));
}

template <typename T> T await(QFuture<T> future)
{
    [&] { QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 30000); }();
    return future.result();
}

void awaitVoid(QFuture<void> future)
{
    QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 30000);
}

// Finishes the vectors of each batch last first, as texts embedded side by side may finish in any order.
class LastFirstEmbeddings final : public vectorvault::EmbeddingsProtocol {
public:
    using Vector = std::optional<vectorvault::Embedding>;

    std::shared_ptr<const vectorvault::TokenizerProtocol> tokenizer() const override { return nullptr; }
    std::any model() const override { return {}; }
    QFuture<Vector> encode(const QString& text) override { return m_words.encode(text); }
    QList<QFuture<Vector>> encodeEach(const QStringList& texts) override
    {
        auto promises = std::make_shared<std::vector<QPromise<Vector>>>(static_cast<size_t>(texts.size()));
        QList<QFuture<Vector>> vectors;
        for (QPromise<Vector>& promise : *promises) {
            promise.start();
            vectors.append(promise.future());
        }
        QTimer::singleShot(0, [this, promises, texts] {
            for (qsizetype i = texts.size() - 1; i >= 0; --i) {
                QPromise<Vector>& promise = promises->at(static_cast<size_t>(i));
                promise.addResult(m_words.encode(texts.at(i)).result());
                promise.finish();
            }
        });
        return vectors;
    }

private:
    WordCountEmbeddings m_words;
};

// Vectors that fail as a provider's may, until told to work: with none at all, with an exception (an encoder out of
// memory), cancelled, finished without a result, with a value that is not finite, or of another dimension. The
// vectors of a text's chunks, asked for all at once, may fail otherwise than any request that follows.
class FailingEmbeddings final : public vectorvault::EmbeddingsProtocol {
public:
    using Vector = std::optional<vectorvault::Embedding>;

    std::shared_ptr<const vectorvault::TokenizerProtocol> tokenizer() const override { return nullptr; }
    std::any model() const override { return {}; }
    QFuture<Vector> encode(const QString& text) override { return answer(m_later, text); }
    QList<QFuture<Vector>> encodeEach(const QStringList& texts) override
    {
        QList<QFuture<Vector>> vectors;
        for (const QString& text : texts)
            vectors.append(answer(m_first, text));
        return vectors;
    }
    // How the vectors fail from now on: those asked for all at once, and every other request; none when empty.
    void failWith(const QString& first, const QString& later)
    {
        m_first = first;
        m_later = later;
    }

private:
    QFuture<Vector> answer(const QString& failure, const QString& text)
    {
        if (failure == QLatin1String("no vector"))
            return QtFuture::makeReadyFuture(Vector());
        if (failure == QLatin1String("an exception"))
            return QtConcurrent::run([]() -> Vector { throw std::bad_alloc(); });
        if (failure == QLatin1String("not finite"))
            return QtFuture::makeReadyFuture(Vector(
                vectorvault::Embedding(WordCountEmbeddings::dimension, std::numeric_limits<float>::quiet_NaN())));
        if (failure == QLatin1String("another dimension"))
            return QtFuture::makeReadyFuture(Vector(vectorvault::Embedding(WordCountEmbeddings::dimension / 2, 1.0f)));
        if (failure == QLatin1String("a cancellation") || failure == QLatin1String("no result")) {
            QPromise<Vector> promise;
            promise.start();
            if (failure == QLatin1String("a cancellation"))
                promise.future().cancel();
            promise.finish();
            return promise.future();
        }
        return m_words.encode(text);
    }

    WordCountEmbeddings m_words;
    QString m_first;
    QString m_later;
};

// Answers on the global thread pool, as the on-device encoder and the HTTP providers do, and times each chunk's
// vector to the moment at which Qt 6.4's own QFuture::then could run a continuation twice: the vector finishes once
// the chunk before it is done, just as the controller comes to its chunk, and a few watchers look on, so that the
// pool thread lingers between marking the future finished and running its continuation (it posts to each watcher in
// between). Every text it is asked to embed must be a chunk that the controller stores.
class InStepPoolEmbeddings final : public vectorvault::EmbeddingsProtocol {
public:
    using Vector = std::optional<vectorvault::Embedding>;

    std::shared_ptr<const vectorvault::TokenizerProtocol> tokenizer() const override { return nullptr; }
    std::any model() const override { return {}; }
    QFuture<Vector> encode(const QString& text) override
    {
        return QtConcurrent::run([steps = m_steps, text] { return steps->words.encode(text).result(); });
    }
    // The controller asks here for the vectors of its chunks, in the chunks' order.
    QList<QFuture<Vector>> encodeEach(const QStringList& texts) override
    {
        QList<QFuture<Vector>> vectors;
        for (const QString& text : texts) {
            vectors.append(QtConcurrent::run([steps = m_steps, turn = m_asked++, text] {
                const Vector vector = steps->words.encode(text).result();
                std::unique_lock lock(steps->mutex);
                // Bounded, so that a controller that stops early fails the test instead of holding the pool.
                steps->turnCame.wait_for(lock, std::chrono::seconds(10), [&] { return steps->done >= turn; });
                return vector;
            }));
            for (int i = 0; i < watchersPerVector; ++i) {
                auto* watcher = new QFutureWatcher<Vector>(&m_watchers);
                QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, &QObject::deleteLater);
                watcher->setFuture(vectors.last());
            }
        }
        return vectors;
    }
    // Called with each chunk that the controller is done with.
    void chunkDone()
    {
        {
            const std::lock_guard lock(m_steps->mutex);
            ++m_steps->done;
        }
        m_steps->turnCame.notify_all();
    }

private:
    static constexpr int watchersPerVector = 16;

    struct Steps {
        WordCountEmbeddings words;
        std::mutex mutex;
        std::condition_variable turnCame;
        qint64 done = 0;
    };
    std::shared_ptr<Steps> m_steps = std::make_shared<Steps>();
    qint64 m_asked = 0;
    QObject m_watchers;
};

} // namespace

class tst_SimilarityIndexController final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SimilarityIndexController> controller(const QString& model = QStringLiteral("native"))
    {
        return std::make_unique<SimilarityIndexController>(
            QStringLiteral("Quillwork"),
            quillwork::MemoryModel{m_embeddings, QStringLiteral("NativeEmbeddings"), model}, m_folder->path());
    }
    std::unique_ptr<SimilarityIndexController> controllerIn(const QString& folder)
    {
        return std::make_unique<SimilarityIndexController>(
            QStringLiteral("Quillwork"),
            quillwork::MemoryModel{m_embeddings, QStringLiteral("NativeEmbeddings"), QStringLiteral("native")}, folder);
    }
    // Enough records that a save is still writing while the test asks for the next one.
    static void fillWithALargeMemory(vectorvault::SimilarityIndex& index)
    {
        QList<vectorvault::SimilarityIndex::IndexItem> items;
        for (int i = 0; i < 3000; ++i) {
            const QString text = QStringLiteral("Record %1 of the large memory.").arg(i);
            items.append({quillwork::chunkId(text),
                          text,
                          vectorvault::Embedding(WordCountEmbeddings::dimension, 0.5f),
                          {{QStringLiteral("source"), QStringLiteral("user")}}});
        }
        index.setIndexItems(items);
    }

    static QStringList idsOf(const QList<vectorvault::SimilarityIndex::IndexItem>& items)
    {
        QStringList ids;
        for (const auto& item : items)
            ids.append(item.id);
        return ids;
    }
    QString memoryFile() const { return m_folder->filePath(QStringLiteral("Quillwork.dat")); }

    std::shared_ptr<WordCountEmbeddings> m_embeddings;
    std::unique_ptr<QTemporaryDir> m_folder;

private Q_SLOTS:
    void init()
    {
        vectorvault::setLogSink([](const QString&) {});
        m_embeddings = std::make_shared<WordCountEmbeddings>();
        m_folder = std::make_unique<QTemporaryDir>();
    }
    void cleanup() { vectorvault::setLogSink({}); }

    void storesEachChunkWithItsIdAndMetadata()
    {
        auto memory = controller();
        QList<std::pair<int, int>> progress;
        const AddResult result =
            await(memory->add(longText(4), QStringLiteral("https://example.com/a"), QStringLiteral("user"),
                              {memory.get(), [&progress](int done, int total) {
                                   progress.append({done, total});
                               }}));
        QVERIFY2(result.chunks >= 2, qPrintable(QString::number(result.chunks)));
        QCOMPARE(result.stored, result.chunks);
        QCOMPARE(progress.size(), result.chunks);
        QCOMPARE(progress.last(), std::make_pair(result.chunks, result.chunks));

        const QList<vectorvault::SimilarityIndex::IndexItem> items = memory->similarityIndex()->indexItems();
        QCOMPARE(items.size(), result.chunks);
        const QRegularExpression created(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
        for (const auto& item : items) {
            QCOMPARE(item.id, quillwork::chunkId(item.text));
            QVERIFY(!item.text.startsWith(QLatin1Char('\n')) && !item.text.endsWith(QLatin1Char('\n')));
            QCOMPARE(item.metadata.value(QStringLiteral("url")), QStringLiteral("https://example.com/a"));
            QCOMPARE(item.metadata.value(QStringLiteral("source")), QStringLiteral("user"));
            QVERIFY(created.match(item.metadata.value(QStringLiteral("created"))).hasMatch());
            QCOMPARE(item.metadata.value(QStringLiteral("model")), QStringLiteral("native"));
            QCOMPARE(item.metadata.value(QStringLiteral("provider")), QStringLiteral("NativeEmbeddings"));
            QCOMPARE(item.embedding.size(), WordCountEmbeddings::dimension);
        }
    }

    void chunksEmbeddedOutOfOrderAreStoredInOrder()
    {
        SimilarityIndexController memory(QStringLiteral("Quillwork"),
                                         quillwork::MemoryModel{std::make_shared<LastFirstEmbeddings>(),
                                                                QStringLiteral("NativeEmbeddings"),
                                                                QStringLiteral("native")},
                                         m_folder->path());
        QList<int> done;
        const AddResult result =
            await(memory.add(longText(40), QString(), QStringLiteral("user"),
                             {&memory, [&done](int chunksDone, int) { done.append(chunksDone); }}));
        QVERIFY2(result.chunks > 2 * QThread::idealThreadCount(), qPrintable(QString::number(result.chunks)));
        QCOMPARE(result.stored, result.chunks);
        QList<int> expected(result.chunks);
        std::iota(expected.begin(), expected.end(), 1);
        QCOMPARE(done, expected);
        // Each chunk begins with the sentence of a topic no earlier than the chunk before it.
        const QRegularExpression topic(QStringLiteral("^Topic (\\d+) "));
        int previous = -1;
        for (const auto& item : memory.similarityIndex()->indexItems()) {
            const QRegularExpressionMatch match = topic.match(item.text);
            QVERIFY2(match.hasMatch(), qPrintable(item.text.left(40)));
            QVERIFY(match.captured(1).toInt() >= previous);
            previous = match.captured(1).toInt();
        }
    }

    void sameTextTwiceIsStoredOnce()
    {
        auto memory = controller();
        const AddResult first = await(memory->add(longText(3), QString(), QStringLiteral("user")));
        const int encodesAfterFirst = m_embeddings->encodeCount();
        QList<std::pair<int, int>> progress;
        const MemorizeOutcome outcome =
            await(memory->memorize(longText(3), QStringLiteral("https://other.example"), QStringLiteral("audio"),
                                   {memory.get(), [&progress](int done, int total) {
                                        progress.append({done, total});
                                    }}));
        // A text the memory already holds counts as remembered.
        QVERIFY(outcome.isRemembered());
        QCOMPARE(outcome.errorMessage(), std::nullopt);
        const AddResult& second = outcome.added;
        QCOMPARE(second.stored, 0);
        QCOMPARE(second.duplicates, first.stored);
        QCOMPARE(memory->similarityIndex()->indexItems().size(), first.stored);
        QCOMPARE(progress.last(), std::make_pair(second.chunks, second.chunks));
        QCOMPARE(m_embeddings->encodeCount(), encodesAfterFirst);
    }

    void whiteSpaceIsNotStored()
    {
        auto memory = controller();
        const MemorizeOutcome outcome =
            await(memory->memorize(QStringLiteral(" \n\n \t\n"), QString(), QStringLiteral("user")));
        QCOMPARE(outcome.status, MemorizeOutcome::Status::nothingToRemember);
        QVERIFY(outcome.errorMessage());
        QCOMPARE(outcome.added.stored, 0);
        QCOMPARE(memory->similarityIndex()->indexItems().size(), 0);
        QVERIFY(!QFile::exists(memoryFile()));
    }

    // A vector that fails in any way counts as a chunk not embedded, whether the provider is asked once or again: the
    // memorize says so, nothing else is stored, and the next one runs.
    void failedEmbeddingIsReported_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("laterFailure");
        QTest::newRow("no vector") << "no vector"
                                   << "no vector";
        QTest::newRow("an exception") << "an exception"
                                      << "an exception";
        QTest::newRow("a cancellation") << "a cancellation"
                                        << "a cancellation";
        QTest::newRow("no result") << "no result"
                                   << "no result";
        QTest::newRow("not finite, then an exception") << "not finite"
                                                       << "an exception";
        QTest::newRow("not finite, then a cancellation") << "not finite"
                                                         << "a cancellation";
        QTest::newRow("another dimension, then no result") << "another dimension"
                                                           << "no result";
        QTest::newRow("not finite twice") << "not finite"
                                          << "not finite";
        QTest::newRow("another dimension twice") << "another dimension"
                                                 << "another dimension";
    }
    void failedEmbeddingIsReported()
    {
        QFETCH(QString, failure);
        QFETCH(QString, laterFailure);
        const auto provider = std::make_shared<FailingEmbeddings>();
        SimilarityIndexController memory(
            QStringLiteral("Quillwork"),
            quillwork::MemoryModel{provider, QStringLiteral("NativeEmbeddings"), QStringLiteral("native")},
            m_folder->path());
        await(memory.index());
        provider->failWith(failure, laterFailure);
        QFuture<MemorizeOutcome> failing = memory.memorize(longText(2), QString(), QStringLiteral("user"));
        QTRY_VERIFY_WITH_TIMEOUT(failing.isFinished(), 30000);
        QVERIFY(!failing.isCanceled());
        const MemorizeOutcome outcome = failing.result();
        QCOMPARE(outcome.status, MemorizeOutcome::Status::notEmbedded);
        QVERIFY(outcome.errorMessage());
        QCOMPARE(outcome.added.stored, 0);
        QCOMPARE(outcome.added.failed, outcome.added.chunks);
        QCOMPARE(memory.similarityIndex()->indexItems().size(), 0);
        QVERIFY(!QFile::exists(memoryFile()));

        provider->failWith(QString(), QString());
        QVERIFY(await(memory.memorize(QStringLiteral("A text embedded once the provider works again."), QString(),
                                      QStringLiteral("user")))
                    .isRemembered());
    }

    // The one road of every window: the text is stored with its address and source, and the memory file written.
    void memorizeStoresAndSaves()
    {
        auto memory = controller();
        QList<std::pair<int, int>> progress;
        const MemorizeOutcome outcome =
            await(memory->memorize(longText(3), QStringLiteral("https://example.com/a"), QStringLiteral("image"),
                                   {memory.get(), [&progress](int done, int total) {
                                        progress.append({done, total});
                                    }}));
        QVERIFY(outcome.isRemembered());
        QCOMPARE(outcome.added.stored, outcome.added.chunks);
        QCOMPARE(progress.last(), std::make_pair(outcome.added.chunks, outcome.added.chunks));
        auto restarted = controller();
        const QList<vectorvault::SimilarityIndex::IndexItem> kept = await(restarted->index())->indexItems();
        QCOMPARE(kept, memory->similarityIndex()->indexItems());
        QCOMPARE(kept.first().metadata.value(QStringLiteral("url")), QStringLiteral("https://example.com/a"));
        QCOMPARE(kept.first().metadata.value(QStringLiteral("source")), QStringLiteral("image"));
    }

    // Every caller while the memory file is read shares that one load, whatever each chains to its future; the
    // index is published once.
    void oneLoadAtATime()
    {
        {
            auto earlier = controller();
            QVERIFY(await(earlier->memorize(QStringLiteral("Stored earlier."), QString(), QStringLiteral("user")))
                        .isRemembered());
        }
        auto memory = controller();
        QSignalSpy changed(memory.get(), &SimilarityIndexController::changed);
        QList<IndexPointer> received;
        for (int caller = 0; caller < 2; ++caller) {
            vectorvault::continueOn(memory.get(), memory->index()).then([&received](const IndexPointer& index) {
                received.append(index);
            });
        }
        const AddResult added =
            await(memory->add(QStringLiteral("Added while loading."), QString(), QStringLiteral("user")));
        QCOMPARE(added.stored, 1);
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received, QList<IndexPointer>(2, memory->similarityIndex()));
        QCOMPARE(await(memory->index()), memory->similarityIndex());
        QCOMPARE(changed.size(), 2); // the publication and the add
    }

    void memorySurvivesARestart()
    {
        {
            auto memory = controller();
            await(memory->add(longText(3), QString(), QStringLiteral("user")));
            awaitVoid(memory->save());
        }
        auto restarted = controller();
        QCOMPARE(restarted->similarityIndex(), nullptr);
        const IndexPointer loaded = await(restarted->index());
        QVERIFY(loaded->indexItems().size() >= 2);
        QCOMPARE(loaded->indexItems().first().metadata.value(QStringLiteral("source")), QStringLiteral("user"));
    }

    void theMemoryFileIsItsUsersAlone_data()
    {
        QTest::addColumn<bool>("widenedBefore");
        QTest::newRow("after a first memorize") << false;
        QTest::newRow("one others could read, once loaded") << true;
    }

    // The memory holds the user's notes, screen captures and dictation: on a default account (umask 022) its file is
    // its user's alone from the first memorize on, and one that others could read is narrowed by the next load.
    void theMemoryFileIsItsUsersAlone()
    {
        QFETCH(bool, widenedBefore);
        const auto restoreUmask = qScopeGuard([previous = ::umask(022)] { ::umask(previous); });
        QVERIFY(await(controller()->memorize(QStringLiteral("A note of mine."), QString(), QStringLiteral("user")))
                    .isRemembered());
        const QByteArray path = QFile::encodeName(memoryFile());
        if (widenedBefore) {
            QCOMPARE(::chmod(path.constData(), 0644), 0);
            QCOMPARE(await(controller()->index())->indexItems().size(), 1);
        }
        struct stat status {};
        QCOMPARE(::stat(path.constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0600));
    }

    // The model named in new records is the one that embeds them, not a setting changed since.
    void modelNameIsTheOneChosenAtCreation()
    {
        auto memory = controller(QStringLiteral("text-embedding-3-small"));
        await(memory->add(QStringLiteral("One short text."), QString(), QStringLiteral("image")));
        QCOMPARE(memory->similarityIndex()->indexItems().first().metadata.value(QStringLiteral("model")),
                 QStringLiteral("text-embedding-3-small"));
    }

    void unreadableMemoryFileIsMovedAsideAndKept()
    {
        QFile damaged(memoryFile());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("this is not a memory file");
        damaged.close();

        auto memory = controller();
        const IndexPointer loaded = await(memory->index());
        QVERIFY(loaded);
        QCOMPARE(loaded->indexItems().size(), 0);
        QVERIFY(memory->memoryFileNotice());
        const QStringList aside = QDir(m_folder->path()).entryList({QStringLiteral("Quillwork.dat.unreadable-*")});
        QCOMPARE(aside.size(), 1);
        QVERIFY(memory->memoryFileNotice()->contains(aside.first()));

        await(memory->add(QStringLiteral("A new beginning."), QString(), QStringLiteral("user")));
        awaitVoid(memory->save());
        QFile kept(m_folder->filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("this is not a memory file"));
        QVERIFY(QFile::exists(memoryFile()));
    }

    void failedSaveIsReported()
    {
        auto memory = std::make_unique<SimilarityIndexController>(
            QStringLiteral("Quillwork"),
            quillwork::MemoryModel{m_embeddings, QStringLiteral("NativeEmbeddings"), QStringLiteral("native")},
            m_folder->filePath(QStringLiteral("missing/folder")));
        await(memory->add(QStringLiteral("Text."), QString(), QStringLiteral("user")));
        QFuture<void> saved = memory->save();
        QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 30000);
        bool failed = false;
        try {
            saved.waitForFinished();
        } catch (const QException&) {
            failed = true;
        }
        QVERIFY(failed);

        // Through the memorize road the store's error is what the user is told.
        const MemorizeOutcome outcome =
            await(memory->memorize(QStringLiteral("Another text."), QString(), QStringLiteral("user")));
        QCOMPARE(outcome.status, MemorizeOutcome::Status::notSaved);
        QVERIFY(!outcome.saveError.isEmpty());
        QCOMPARE(outcome.errorMessage(),
                 std::optional<QString>(QStringLiteral("Unresolved error ") + outcome.saveError));
    }

    // A memorize whose save fails on a full disk takes what it stored back out, so the memory holds what its file
    // holds, and the user is told why in the store's words. A chunk stored before stays, and so does what an add
    // asked for behind it stored.
    void memorizeWhoseSaveFailsTakesBackWhatItStored_data()
    {
        QTest::addColumn<int>("storedBefore");
        QTest::addColumn<QString>("addedBehind");
        QTest::newRow("a new text") << 0 << QString();
        QTest::newRow("a text with chunks stored before") << 2 << QString();
        QTest::newRow("an add asked for behind it") << 0 << QStringLiteral("A note added while the memory is saved.");
    }
    void memorizeWhoseSaveFailsTakesBackWhatItStored()
    {
        QFETCH(int, storedBefore);
        QFETCH(QString, addedBehind);
        QTemporaryDir mountPoint;
        const FullFileSystem disk(mountPoint.path(), 64);
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(QStringLiteral("No small file system to fill: ") + disk.unavailable()));
        auto memory = controllerIn(disk.folder());
        QVERIFY(await(memory->memorize(QStringLiteral("A note kept on file."), QString(), QStringLiteral("user")))
                    .isRemembered());
        if (storedBefore > 0)
            QVERIFY(await(memory->memorize(longText(storedBefore), QString(), QStringLiteral("user"))).isRemembered());
        QVERIFY(disk.fill(0));
        QList<qsizetype> shownSizes;
        connect(memory.get(), &SimilarityIndexController::changed, memory.get(),
                [&memory, &shownSizes] { shownSizes.append(memory->similarityIndex()->indexItems().size()); });

        QFuture<MemorizeOutcome> memorizing = memory->memorize(longText(3), QString(), QStringLiteral("user"));
        QFuture<AddResult> behind = addedBehind.isEmpty() ? QtFuture::makeReadyFuture(AddResult())
                                                          : memory->add(addedBehind, QString(), QStringLiteral("user"));
        const MemorizeOutcome outcome = await(memorizing);
        QCOMPARE(await(behind).stored, addedBehind.isEmpty() ? 0 : 1);
        QCOMPARE(outcome.status, MemorizeOutcome::Status::notSaved);
        QCOMPARE(outcome.added.duplicates, storedBefore);
        QVERIFY(outcome.added.stored > 0);
        QVERIFY2(outcome.saveError.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
                 qPrintable(outcome.saveError));
        QCOMPARE(outcome.errorMessage(),
                 std::optional<QString>(QStringLiteral("Unresolved error ") + outcome.saveError));

        const QStringList onFile = idsOf(await(controllerIn(disk.folder())->index())->indexItems());
        QCOMPARE(onFile.size(), 1 + storedBefore);
        QStringList expected = onFile;
        if (!addedBehind.isEmpty())
            expected.append(quillwork::chunkId(addedBehind));
        QCOMPARE(idsOf(memory->similarityIndex()->indexItems()), expected);
        QCOMPARE(shownSizes.last(), expected.size());
    }

    // Two memorizes at once, behind a save still writing a large memory (as a memorize of a long text would keep it
    // busy): whichever of their saves fails, the file holds what the memory holds, a text the user was told was not
    // kept is not in it, and a text said to be remembered is in both. The disk fills once the large memory is on file
    // and room comes back once the first memorize has taken its chunks back out, or it fills once the first
    // memorize's save has written. Memorized twice, a text is remembered only if a save kept it.
    void aFailedSavesChunksNeverReachTheFileThroughAnotherSave_data()
    {
        QTest::addColumn<int>("failingSave");
        QTest::addColumn<bool>("sameText");
        QTest::newRow("the first save fails") << 1 << false;
        QTest::newRow("the second save fails") << 2 << false;
        QTest::newRow("the same text twice, the first save fails") << 1 << true;
    }
    void aFailedSavesChunksNeverReachTheFileThroughAnotherSave()
    {
        QFETCH(int, failingSave);
        QFETCH(bool, sameText);
        QTemporaryDir mountPoint;
        const FullFileSystem disk(mountPoint.path(), 4096);
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(QStringLiteral("No small file system to fill: ") + disk.unavailable()));
        auto memory = controllerIn(disk.folder());
        const IndexPointer index = await(memory->index());
        fillWithALargeMemory(*index);
        const QString first = QStringLiteral("The first text, memorized while the large memory is saved.");
        const QString second = sameText ? first : QStringLiteral("The second text, memorized right after the first.");
        bool firstStored = false;
        bool roomCameBack = false;
        connect(memory.get(), &SimilarityIndexController::changed, memory.get(), [&] {
            const bool holdsFirst = index->item(quillwork::chunkId(first)).has_value();
            firstStored = firstStored || holdsFirst;
            if (failingSave == 1 && firstStored && !holdsFirst && !roomCameBack)
                roomCameBack = QFile::remove(QDir(disk.folder()).filePath(QStringLiteral("filler")));
        });
        int saves = 0;
        bool filled = false;
        vectorvault::setLogSink([&](const QString& line) {
            // The large memory's save, then the first memorize's.
            if (line.startsWith(QLatin1String("Saved ")) && ++saves == failingSave)
                filled = disk.fill(0);
        });

        QFuture<void> queued = memory->save();
        QFuture<MemorizeOutcome> memorizingFirst = memory->memorize(first, QString(), QStringLiteral("user"));
        QFuture<MemorizeOutcome> memorizingSecond = memory->memorize(second, QString(), QStringLiteral("user"));
        awaitVoid(queued);
        const MemorizeOutcome firstOutcome = await(memorizingFirst);
        const MemorizeOutcome secondOutcome = await(memorizingSecond);
        QCOMPARE(firstOutcome.isRemembered(), failingSave != 1);
        if (!sameText)
            QCOMPARE(secondOutcome.isRemembered(), failingSave != 2);
        QVERIFY(filled);
        QCOMPARE(roomCameBack, failingSave == 1);

        const QStringList onFile = idsOf(await(controllerIn(disk.folder())->index())->indexItems());
        QCOMPARE(onFile, idsOf(index->indexItems()));
        QSet<QString> remembered;
        if (firstOutcome.isRemembered())
            remembered.insert(first);
        if (secondOutcome.isRemembered())
            remembered.insert(second);
        QCOMPARE(onFile.contains(quillwork::chunkId(first)), remembered.contains(first));
        QCOMPARE(onFile.contains(quillwork::chunkId(second)), remembered.contains(second));
        QCOMPARE(onFile.size(), 3000 + remembered.size());
    }

    // A wipe asked for while a memorize is saved has taken its chunks out already: when that save fails, nothing more
    // is taken out, and the same text stored again after the wipe stays.
    void memorizeWhoseSaveFailsAfterAWipeTakesNothingOut()
    {
        QTemporaryDir mountPoint;
        const FullFileSystem disk(mountPoint.path(), 64);
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(QStringLiteral("No small file system to fill: ") + disk.unavailable()));
        auto memory = controllerIn(disk.folder());
        await(memory->index());
        QVERIFY(disk.fill(0));
        const QString text = longText(3);
        QFuture<AddResult> again;
        connect(
            memory.get(), &SimilarityIndexController::changed, memory.get(),
            [&memory, &again, &text] {
                memory->emptyIndex();
                again = memory->add(text, QString(), QStringLiteral("user"));
            },
            Qt::SingleShotConnection);
        const MemorizeOutcome outcome = await(memory->memorize(text, QString(), QStringLiteral("user")));
        QCOMPARE(outcome.status, MemorizeOutcome::Status::wiped);
        QVERIFY(outcome.added.stored > 0);
        QCOMPARE(await(again).stored, outcome.added.stored);
        QCOMPARE(idsOf(memory->similarityIndex()->indexItems()), outcome.added.storedIds);
    }

    void deleteChunkRemovesItFromTheMemoryFile()
    {
        auto memory = controller();
        await(memory->add(longText(3), QString(), QStringLiteral("user")));
        const QList<vectorvault::SimilarityIndex::IndexItem> stored = memory->similarityIndex()->indexItems();
        QVERIFY(stored.size() >= 2);
        awaitVoid(memory->deleteChunk(stored.first().id));
        auto restarted = controller();
        const QList<vectorvault::SimilarityIndex::IndexItem> kept = await(restarted->index())->indexItems();
        QCOMPARE(kept, stored.mid(1));
    }

    void deleteChunkWhoseSaveFailsKeepsIt()
    {
        auto memory = controller();
        await(memory->add(QStringLiteral("A note to keep."), QString(), QStringLiteral("user")));
        const QList<vectorvault::SimilarityIndex::IndexItem> stored = memory->similarityIndex()->indexItems();
        QCOMPARE(stored.size(), 1);
        // The memory's folder turns into a file: no memory file can be written there.
        QVERIFY(QDir(m_folder->path()).removeRecursively());
        QFile blocker(m_folder->path());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        QSignalSpy changed(memory.get(), &SimilarityIndexController::changed);
        QFuture<void> deleted = memory->deleteChunk(stored.first().id);
        QTRY_VERIFY_WITH_TIMEOUT(deleted.isFinished(), 30000);
        QVERIFY_THROWS_EXCEPTION(QException, deleted.waitForFinished());
        QTRY_COMPARE(memory->similarityIndex()->indexItems(), stored);
        QVERIFY(!changed.isEmpty());
        QVERIFY(QFile::remove(m_folder->path()));
    }

    // A wipe asked for while a delete is saving is not undone when that save fails.
    void aDeleteWhoseSaveFailsAfterAWipePutsNothingBack()
    {
        auto memory = controller();
        await(memory->add(QStringLiteral("A note to wipe."), QString(), QStringLiteral("user")));
        const QList<vectorvault::SimilarityIndex::IndexItem> stored = memory->similarityIndex()->indexItems();
        QCOMPARE(stored.size(), 1);
        QVERIFY(QDir(m_folder->path()).removeRecursively());
        QFile blocker(m_folder->path());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        QFuture<void> deleted = memory->deleteChunk(stored.first().id);
        QFuture<void> wiped = memory->emptyIndex();
        QTRY_VERIFY_WITH_TIMEOUT(deleted.isFinished() && wiped.isFinished(), 30000);
        QVERIFY_THROWS_EXCEPTION(QException, deleted.waitForFinished());
        QVERIFY_THROWS_EXCEPTION(QException, wiped.waitForFinished());
        QCOMPARE(memory->similarityIndex()->indexItems().size(), 0);
        QVERIFY(QFile::remove(m_folder->path()));
    }

    void emptyIndexWritesAnEmptyMemory()
    {
        auto memory = controller();
        await(memory->add(longText(2), QString(), QStringLiteral("user")));
        awaitVoid(memory->save());
        awaitVoid(memory->emptyIndex());
        QCOMPARE(memory->similarityIndex()->indexItems().size(), 0);
        auto restarted = controller();
        QCOMPARE(await(restarted->index())->indexItems().size(), 0);
    }

    // A large save still writing when the wipe's small one is asked for must not land after it.
    void wipeDuringASaveIsNotUndone()
    {
        auto memory = controller();
        const IndexPointer index = await(memory->index());
        fillWithALargeMemory(*index);
        QStringList saved;
        vectorvault::setLogSink([&saved](const QString& line) {
            if (line.startsWith(QLatin1String("Saved ")))
                saved.append(line.section(QLatin1Char(' '), 0, 1));
        });
        QFuture<void> large = memory->save();
        QFuture<void> wiped = memory->emptyIndex();
        awaitVoid(large);
        awaitVoid(wiped);
        QCOMPARE(saved, QStringList({QStringLiteral("Saved 3000"), QStringLiteral("Saved 0")}));
        auto restarted = controller();
        QCOMPARE(await(restarted->index())->indexItems().size(), 0);
    }

    void memorizeRunningDuringAWipeStoresNothingAfterIt()
    {
        auto memory = controller();
        bool wipedOnce = false;
        QFuture<MemorizeOutcome> memorizing =
            memory->memorize(longText(12), QString(), QStringLiteral("user"), {memory.get(), [&](int done, int) {
                                                                                   if (done == 1 && !wipedOnce) {
                                                                                       wipedOnce = true;
                                                                                       memory->emptyIndex();
                                                                                   }
                                                                               }});
        const MemorizeOutcome outcome = await(memorizing);
        QVERIFY(wipedOnce);
        QVERIFY(outcome.added.wiped);
        QCOMPARE(outcome.status, MemorizeOutcome::Status::wiped);
        QVERIFY(outcome.errorMessage().has_value());
        QCOMPARE(memory->similarityIndex()->indexItems().size(), 0);
        // An add asked for after the wipe is stored as usual.
        QCOMPARE(await(memory->add(QStringLiteral("After the wipe."), QString(), QStringLiteral("user"))).stored, 1);
    }

    // A wipe asked for once the text is stored, while it is being saved, leaves an empty memory file and a memorize
    // that says so.
    void memorizeSavingDuringAWipeSaysItWasWiped()
    {
        auto memory = controller();
        await(memory->index());
        QFuture<void> wipe;
        connect(
            memory.get(), &SimilarityIndexController::changed, memory.get(),
            [&memory, &wipe] { wipe = memory->emptyIndex(); }, Qt::SingleShotConnection);
        const MemorizeOutcome outcome = await(memory->memorize(longText(2), QString(), QStringLiteral("user")));
        QCOMPARE(outcome.status, MemorizeOutcome::Status::wiped);
        QVERIFY(outcome.added.stored > 0);
        QCOMPARE(memory->similarityIndex()->indexItems().size(), 0);
        // The memorize may end before the wipe's own write does; the file is read once the wipe says it is done.
        awaitVoid(wipe);
        auto restarted = controller();
        QCOMPARE(await(restarted->index())->indexItems().size(), 0);
    }

    // Nothing of a memorize outlives it: once the controller is gone, so are the index and the provider, whether
    // the vectors came at once, later, or not at all, and whether the add waited for the load.
    void aMemorizeKeepsNothingAlive_data()
    {
        QTest::addColumn<QString>("vectors");
        QTest::addColumn<bool>("loadedFirst");
        QTest::addColumn<bool>("saved");
        QTest::newRow("vectors at once") << "at once" << true << false;
        QTest::newRow("vectors later") << "later" << true << false;
        QTest::newRow("no vectors") << "none" << true << false;
        QTest::newRow("added while loading") << "at once" << false << false;
        QTest::newRow("memorized and saved") << "at once" << true << true;
        QTest::newRow("memorized while loading") << "later" << false << true;
    }
    void aMemorizeKeepsNothingAlive()
    {
        QFETCH(QString, vectors);
        QFETCH(bool, loadedFirst);
        QFETCH(bool, saved);
        std::shared_ptr<vectorvault::EmbeddingsProtocol> provider = m_embeddings;
        if (vectors == QLatin1String("later"))
            provider = std::make_shared<LastFirstEmbeddings>();
        m_embeddings->setFailing(vectors == QLatin1String("none"));
        auto memory = std::make_unique<SimilarityIndexController>(
            QStringLiteral("Quillwork"),
            quillwork::MemoryModel{provider, QStringLiteral("NativeEmbeddings"), QStringLiteral("native")},
            m_folder->path());
        if (loadedFirst)
            await(memory->index());
        if (saved)
            QVERIFY(await(memory->memorize(longText(3), QString(), QStringLiteral("user"))).isRemembered());
        else
            await(memory->add(longText(3), QString(), QStringLiteral("user")));
        const std::weak_ptr<vectorvault::SimilarityIndex> index = memory->similarityIndex();
        const std::weak_ptr<vectorvault::EmbeddingsProtocol> model = provider;
        QVERIFY(!index.expired());
        provider.reset();
        m_embeddings.reset();
        memory.reset();
        QVERIFY(index.expired());
        QVERIFY(model.expired());
    }

    // Memorizes of many chunks, each wiped as soon as it is over, with every vector finished by a pool thread just
    // as the controller comes to it: every chunk and every save is handed back once. Qt 6.4's own continuations
    // crashed here in most runs.
    void memorizesWhoseVectorsComeFromThePoolAreEachHandedBackOnce()
    {
        const auto provider = std::make_shared<InStepPoolEmbeddings>();
        SimilarityIndexController memory(
            QStringLiteral("Quillwork"),
            quillwork::MemoryModel{provider, QStringLiteral("NativeEmbeddings"), QStringLiteral("native")},
            m_folder->path());
        const QString text = longText(400);
        constexpr int rounds = 8;
        int round = 0;
        QStringList failures;
        // The wipe is asked for as soon as the memorize is over, while the save's pool thread may still be finishing.
        std::function<void()> memorizeAndWipe = [&] {
            vectorvault::continueOn(&memory,
                                    memory.memorize(text, QString(), QStringLiteral("user"),
                                                    {&memory, [&provider](int, int) { provider->chunkDone(); }}))
                .then([&](const MemorizeOutcome& outcome) {
                    if (!outcome.isRemembered() || outcome.added.stored != outcome.added.chunks)
                        failures.append(QStringLiteral("round %1: %2 of %3 chunks stored")
                                            .arg(round)
                                            .arg(outcome.added.stored)
                                            .arg(outcome.added.chunks));
                    return memory.emptyIndex();
                })
                .then([&] {
                    if (++round < rounds)
                        memorizeAndWipe();
                });
        };
        memorizeAndWipe();
        QTRY_COMPARE_WITH_TIMEOUT(round, rounds, 120000);
        QCOMPARE(failures, QStringList());
    }

    // A start removes what a killed save left and nothing else: the copies people make beside the memory file,
    // named as older builds named their temporary files or not, stay byte for byte.
    void aStartRemovesWhatAKilledSaveLeftAndNothingElse()
    {
        const QString leftover = QStringLiteral(".Quillwork.dat.k3Xq9ZbW.partial");
        const QStringList copies{QStringLiteral("Quillwork.dat.backup"), QStringLiteral("Quillwork.dat.bak001"),
                                 QStringLiteral("Quillwork.dat.202612"), QStringLiteral("Quillwork.dat.before"),
                                 QStringLiteral("Quillwork.dat.copy01"), QStringLiteral(".Other.dat.k3Xq9ZbW.partial")};
        for (const QString& name : copies + QStringList{leftover}) {
            QFile file(m_folder->filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("the user's copy " + name.toUtf8());
        }
        QStringList removals;
        vectorvault::setLogSink([&removals](const QString& line) {
            if (line.startsWith(QLatin1String("Removed ")))
                removals.append(line);
        });
        auto memory = controller();
        await(memory->index());
        QVERIFY(!QFileInfo::exists(m_folder->filePath(leftover)));
        for (const QString& name : copies) {
            QFile file(m_folder->filePath(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            QCOMPARE(file.readAll(), "the user's copy " + name.toUtf8());
        }
        QCOMPARE(removals, QStringList{QStringLiteral("Removed %1, left by an interrupted save").arg(leftover)});
    }

    // In a folder the user may write but not list, a delete's save renames its file into place and then cannot sync
    // the folder: the delete has happened and stays, so the memory keeps showing what its file holds.
    void aDeleteInAFolderThatCannotBeListedStaysDeleted()
    {
        auto memory = controller();
        await(memory->add(longText(3), QString(), QStringLiteral("user")));
        awaitVoid(memory->save());
        const QList<vectorvault::SimilarityIndex::IndexItem> stored = memory->similarityIndex()->indexItems();
        QVERIFY(stored.size() >= 2);
        QVERIFY(QFile::setPermissions(m_folder->path(), QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QFuture<void> deleted = memory->deleteChunk(stored.first().id);
        QTRY_VERIFY_WITH_TIMEOUT(deleted.isFinished(), 30000);
        QVERIFY(QFile::setPermissions(m_folder->path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY_THROWS_NO_EXCEPTION(deleted.waitForFinished());
        QCOMPARE(memory->similarityIndex()->indexItems(), stored.mid(1));
        QCOMPARE(await(controller()->index())->indexItems(), stored.mid(1));
    }

    // A FIFO in place of the memory file neither hangs the load nor is read: it is moved aside like any file that
    // cannot be read.
    void fifoInPlaceOfTheMemoryFileIsMovedAside()
    {
        QCOMPARE(::mkfifo(QFile::encodeName(memoryFile()).constData(), 0600), 0);
        auto memory = controller();
        QCOMPARE(await(memory->index())->indexItems().size(), 0);
        QVERIFY(memory->memoryFileNotice().has_value());
        QVERIFY(!QFileInfo::exists(memoryFile()));
    }
};

QUILLWORK_TEST_MAIN_HONOURING_FILE_PERMISSIONS(tst_SimilarityIndexController)
#include "tst_similarity_index_controller.moc"
