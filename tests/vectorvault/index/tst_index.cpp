#include "FakeEmbeddings.h"
#include "IndexTestSupport.h"

#include "vectorvault/VectorvaultError.h"
#include "vectorvault/index/SimilarityIndex.h"
#include "vectorvault/metrics/CosineSimilarity.h"
#include "vectorvault/metrics/EuclideanDistance.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <limits>
#include <new>

using namespace vectorvault;
using Item = SimilarityIndex::IndexItem;

namespace {

constexpr qsizetype dimension = 8;

std::shared_ptr<SimilarityIndex> createIndex(const std::shared_ptr<EmbeddingsProtocol>& provider,
                                             std::shared_ptr<DistanceMetricProtocol> metric = {})
{
    auto created = SimilarityIndex::create(QStringLiteral("Test"), provider, std::move(metric));
    return finishes(created) ? created.result() : nullptr;
}

// Answers on a pool thread, and hands the future over only once that thread has begun, a moment before it
// finishes: the index attaches its continuation just as the answer ends, the moment Qt's own continuations mishandle.
class PoolEmbeddings final : public EmbeddingsProtocol {
public:
    explicit PoolEmbeddings(qsizetype vectorLength)
        : m_dimension(vectorLength)
    {}

    std::shared_ptr<const TokenizerProtocol> tokenizer() const override { return {}; }
    std::any model() const override { return {}; }
    QFuture<std::optional<Embedding>> encode(const QString& text) override
    {
        auto begun = std::make_shared<std::atomic<bool>>(false);
        QFuture<std::optional<Embedding>> answer =
            QtConcurrent::run([begun, dimension = m_dimension, seed = qHash(text)] {
                begun->store(true);
                QRandomGenerator random(seed);
                const QDeadlineTimer spell(std::chrono::nanoseconds(random.bounded(300)));
                while (!spell.hasExpired()) {
                }
                return std::optional(Embedding(dimension, float(random.generateDouble())));
            });
        while (!begun->load()) {
        }
        return answer;
    }

private:
    qsizetype m_dimension;
};

// Measures the dimension, then refuses every other text before it returns, as a provider does whose address is no
// web address.
class RefusingEmbeddings final : public EmbeddingsProtocol {
public:
    std::shared_ptr<const TokenizerProtocol> tokenizer() const override { return {}; }
    std::any model() const override { return {}; }
    QFuture<std::optional<Embedding>> encode(const QString& text) override
    {
        if (text == QStringLiteral("Test sentence"))
            return QtFuture::makeReadyFuture(std::optional(Embedding(dimension, 1.0f)));
        return QtFuture::makeReadyFuture(std::optional<Embedding>());
    }
};

// Measures the dimension, then fails every other request as told: with no vector, with an exception (an encoder out
// of memory), cancelled, or finished without a result, as a provider that breaks its word may.
class BrokenRequestEmbeddings final : public EmbeddingsProtocol {
public:
    explicit BrokenRequestEmbeddings(QString failure)
        : m_failure(std::move(failure))
    {}

    std::shared_ptr<const TokenizerProtocol> tokenizer() const override { return {}; }
    std::any model() const override { return {}; }
    QFuture<std::optional<Embedding>> encode(const QString& text) override
    {
        if (text == QStringLiteral("Test sentence"))
            return QtFuture::makeReadyFuture(std::optional(Embedding(dimension, 1.0f)));
        if (m_failure == QLatin1String("an exception"))
            return QtConcurrent::run([]() -> std::optional<Embedding> { throw std::bad_alloc(); });
        if (m_failure == QLatin1String("no vector"))
            return QtFuture::makeReadyFuture(std::optional<Embedding>());
        QPromise<std::optional<Embedding>> promise;
        promise.start();
        if (m_failure == QLatin1String("a cancellation"))
            promise.future().cancel();
        promise.finish();
        return promise.future();
    }

private:
    QString m_failure;
};

QStringList idsOf(const QList<Item>& items)
{
    QStringList ids;
    for (const Item& item : items)
        ids.append(item.id);
    return ids;
}

QStringList idsOf(const QList<SimilarityIndex::SearchResult>& results)
{
    QStringList ids;
    for (const auto& result : results)
        ids.append(result.id);
    return ids;
}

} // namespace

class IndexTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void creationMeasuresTheDimension()
    {
        auto provider = std::make_shared<FakeEmbeddings>(dimension);
        auto created = SimilarityIndex::create({}, provider);
        QVERIFY(finishes(created));
        const auto index = created.result();
        QCOMPARE(index->dimension(), dimension);
        QCOMPARE(index->indexName(), QStringLiteral("VectorvaultIndex"));
        QCOMPARE(provider->asked(), QStringList{QStringLiteral("Test sentence")});
        QVERIFY(dynamic_cast<CosineSimilarity*>(index->indexMetric().get()));
    }

    void failingProviderLeavesDimensionZero()
    {
        LogCapture log;
        auto provider = std::make_shared<FakeEmbeddings>(dimension);
        provider->setFailing(true);
        const auto index = createIndex(provider);
        QCOMPARE(index->dimension(), 0);
        QVERIFY(log.lines().contains(QStringLiteral("Failed to generate a test input vector.")));
        // A given vector never has length 0, so the provider is asked again.
        provider->setFailing(false);
        provider->forgetAsked();
        QVERIFY(finishes(index->insert(QStringLiteral("a"), QStringLiteral("text"), {}, Embedding(512, 1.0f))));
        QCOMPARE(provider->asked(), QStringList{QStringLiteral("text")});
    }

    void insertionUsesAGivenVectorOfTheRightLength()
    {
        auto provider = std::make_shared<FakeEmbeddings>(dimension);
        const auto index = createIndex(provider);
        provider->forgetAsked();
        const Embedding given(dimension, 0.25f);
        QString progressed;
        QVERIFY(finishes(index->insert(QStringLiteral("a"), QStringLiteral("text a"), {{"k", "v"}}, given,
                                       {index.get(), [&](const QString& id) { progressed = id; }})));
        QVERIFY(provider->asked().isEmpty());
        QCOMPARE(progressed, QStringLiteral("a"));
        QVERIFY(finishes(index->insert(QStringLiteral("b"), QStringLiteral("text b"), {}, Embedding(3, 1.0f))));
        QCOMPARE(provider->asked(), QStringList{QStringLiteral("text b")});
        QCOMPARE(index->indexItems().at(0), (Item{"a", "text a", given, {{"k", "v"}}}));
        QCOMPARE(index->indexItems().at(1).embedding, provider->vectorFor(QStringLiteral("text b")));
    }

    // However the provider's request fails, the insertion ends with its record.
    void providerFailureStoresZeros_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("no vector") << "no vector";
        QTest::newRow("an exception") << "an exception";
        QTest::newRow("a cancellation") << "a cancellation";
        QTest::newRow("no result") << "no result";
    }
    void providerFailureStoresZeros()
    {
        QFETCH(QString, failure);
        LogCapture log;
        const auto index = createIndex(std::make_shared<BrokenRequestEmbeddings>(failure));
        QVERIFY(finishes(index->insert(QStringLiteral("a"), QStringLiteral("secret"), {})));
        QCOMPARE(index->indexItems().size(), 1);
        QCOMPARE(index->indexItems().at(0).embedding, Embedding(dimension, 0.0f));
        // The memorized text itself never reaches the log: only its size.
        QVERIFY(log.lines().contains(QStringLiteral("Failed to encode text. <6 characters>")));
    }

    // A vector holding NaN or an infinity is never stored, so the index can always be saved.
    void vectorsThatAreNotFiniteAreNeverStored_data()
    {
        QTest::addColumn<bool>("given");
        QTest::newRow("given by the caller") << true;
        QTest::newRow("given by the provider") << false;
    }

    void vectorsThatAreNotFiniteAreNeverStored()
    {
        QFETCH(bool, given);
        auto provider = std::make_shared<FakeEmbeddings>(dimension);
        const auto index = createIndex(provider);
        Embedding broken(dimension, 1.0f);
        broken[2] = std::numeric_limits<float>::quiet_NaN();
        broken[5] = std::numeric_limits<float>::infinity();
        if (!given)
            provider->setVector(QStringLiteral("text"), broken);
        QVERIFY(finishes(index->insert(QStringLiteral("a"), QStringLiteral("text"), {},
                                       given ? std::optional(broken) : std::nullopt)));
        const Embedding stored = index->indexItems().at(0).embedding;
        QCOMPARE(stored, given ? provider->vectorFor(QStringLiteral("text")) : Embedding(dimension, 0.0f));
        index->update(QStringLiteral("a"), {}, broken, {});
        QCOMPARE(index->indexItems().at(0).embedding, stored);
        QTemporaryDir folder;
        auto saved = index->persist(folder.path());
        QVERIFY(finishes(saved));
        QVERIFY(QFileInfo::exists(saved.result()));
    }

    void equalIdsCoexist()
    {
        auto provider = std::make_shared<FakeEmbeddings>(dimension);
        const auto index = createIndex(provider);
        QVERIFY(finishes(index->insert(QStringLiteral("x"), QStringLiteral("first"), {})));
        QVERIFY(finishes(index->insert(QStringLiteral("y"), QStringLiteral("other"), {})));
        // Canonically equal to "é" written as one character.
        QVERIFY(finishes(index->insert(QStringLiteral("e\u0301"), QStringLiteral("accent"), {})));
        QVERIFY(finishes(index->insert(QStringLiteral("x"), QStringLiteral("second"), {})));
        QCOMPARE(index->item(QStringLiteral("x"))->text, QStringLiteral("first"));
        QCOMPARE(index->item(QStringLiteral("\u00e9"))->text, QStringLiteral("accent"));
        QVERIFY(!index->item(QStringLiteral("z")));
        index->remove(QStringLiteral("x"));
        QCOMPARE(idsOf(index->indexItems()), (QStringList{"y", "e\u0301"}));
        index->remove(QStringLiteral("missing"));
        QCOMPARE(index->indexItems().size(), 2);
    }

    void updateAndLeadingItems()
    {
        LogCapture log;
        auto provider = std::make_shared<FakeEmbeddings>(dimension);
        const auto index = createIndex(provider);
        QVERIFY(finishes(index->insert(QStringLiteral("a"), QStringLiteral("one"), {})));
        QVERIFY(finishes(index->insert(QStringLiteral("b"), QStringLiteral("two"), {})));
        const QList<Item> before = index->indexItems();
        index->update(QStringLiteral("missing"), QStringLiteral("t"), Embedding(3, 1.0f), {});
        QCOMPARE(index->indexItems(), before);
        QVERIFY(log.lines().contains(QStringLiteral("Dimension mismatch, expected 8, saw 3")));
        index->update(QStringLiteral("b"), QStringLiteral("new"), Embedding(3, 1.0f),
                      SimilarityIndex::Metadata{{"m", "n"}});
        QCOMPARE(index->indexItems().at(1), (Item{"b", "new", Embedding(3, 1.0f), {{"m", "n"}}}));
        QCOMPARE(index->leadingItems(0), QList<Item>());
        QCOMPARE(index->leadingItems(2), index->indexItems());
        QCOMPARE(index->leadingItems(1), index->indexItems().first(1));
        QCOMPARE(index->leadingItems(99), index->indexItems());
        QCOMPARE(index->leadingItems(-1), QList<Item>());
    }

    void approximateByteSize()
    {
        auto provider = std::make_shared<FakeEmbeddings>(3);
        const auto index = createIndex(provider);
        QCOMPARE(index->approximateByteSize(), 0);
        index->setIndexItems({Item{"a", "bc", {1, 2, 3}, {{"d", "ef"}}}});
        QCOMPARE(index->approximateByteSize(), 18);
        index->setIndexItems({Item{"a", "\u00e9", {}, {}}, Item{"", QString::fromUcs4(U"\U0001F600"), {}, {}}});
        QCOMPARE(index->approximateByteSize(), 1 + 2 + 4);

        // The size follows every change: it always equals a fresh count over the records.
        const auto counted = [&] {
            qint64 size = 0;
            for (const Item& item : index->indexItems()) {
                size += item.id.toUtf8().size() + item.text.toUtf8().size() + 4 * item.embedding.size();
                for (auto entry = item.metadata.cbegin(); entry != item.metadata.cend(); ++entry)
                    size += entry.key().toUtf8().size() + entry.value().toUtf8().size();
            }
            return size;
        };
        QVERIFY(finishes(index->insert(QStringLiteral("b"), QStringLiteral("caf\u00e9"), {{"k\u00e9y", "v"}})));
        QCOMPARE(index->approximateByteSize(), counted());
        index->update(QStringLiteral("b"), QStringLiteral("longer text"), Embedding(7, 1.0f),
                      SimilarityIndex::Metadata{});
        QCOMPARE(index->approximateByteSize(), counted());
        index->update(QStringLiteral("a"), {}, Embedding(2, 1.0f), SimilarityIndex::Metadata{{"x", "yz"}});
        QCOMPARE(index->approximateByteSize(), counted());
        index->remove(QStringLiteral("a"));
        QCOMPARE(index->approximateByteSize(), counted());
        index->removeAllItems();
        QCOMPARE(index->approximateByteSize(), 0);
    }

    void batchInsertsEveryRecordOnce()
    {
        LogCapture log;
        auto provider = std::make_shared<FakeEmbeddings>(dimension);
        const auto index = createIndex(provider);
        QStringList ids, texts;
        QList<SimilarityIndex::Metadata> metadata;
        for (int i = 0; i < 200; ++i) {
            ids.append(QString::number(i));
            texts.append(QStringLiteral("text %1").arg(i));
            metadata.append(SimilarityIndex::Metadata());
        }
        QStringList progressed;
        const QList<Embedding> shorter(50, Embedding(dimension, 1.0f));
        QVERIFY(finishes(index->insertBatch(ids, texts, metadata, shorter,
                                            {index.get(), [&](const QString& id) { progressed.append(id); }})));
        QVERIFY(log.lines().contains(
            QStringLiteral("Embeddings array length must be the same as ids array length. 50 vs 200")));
        QStringList stored = idsOf(index->indexItems());
        stored.sort();
        progressed.sort();
        QStringList expected = ids;
        expected.sort();
        QCOMPARE(stored, expected);
        QCOMPARE(progressed, expected);

        auto refused = index->insertBatch({"a", "b"}, {"t"}, QList<SimilarityIndex::Metadata>(2));
        QVERIFY(finishes(refused));
        QVERIFY_THROWS_EXCEPTION(VectorvaultError, refused.waitForFinished());
        QCOMPARE(index->indexItems().size(), 200);
    }

    // Batches whose vectors arrive from pool threads while the next insertions are still being attached: every
    // vector is stored once, and none is lost or applied twice.
    void batchesFromPoolThreadsStoreEachRecordOnce()
    {
        auto provider = std::make_shared<PoolEmbeddings>(dimension);
        const auto index = createIndex(provider);
        constexpr int batches = 500;
        constexpr int batchSize = 200;
        const QList<SimilarityIndex::Metadata> metadata(batchSize);
        int progressed = 0;
        for (int batch = 0; batch < batches; ++batch) {
            QStringList ids, texts;
            for (int i = 0; i < batchSize; ++i) {
                ids.append(QStringLiteral("%1-%2").arg(batch).arg(i));
                texts.append(ids.constLast());
            }
            QVERIFY(finishes(
                index->insertBatch(ids, texts, metadata, {}, {index.get(), [&](const QString&) { ++progressed; }})));
        }
        QCOMPARE(progressed, batches * batchSize);
        QStringList stored = idsOf(index->indexItems());
        QCOMPARE(stored.size(), batches * batchSize);
        stored.removeDuplicates();
        QCOMPARE(stored.size(), batches * batchSize);
    }

    // A provider that refuses every text at once (an address that is no web address) leaves thousands of records
    // to embed again: one after another from the event loop, never one inside the other.
    void manyRecordsRefusedAtOnceAreWalkedWithoutDepth()
    {
        const auto index = createIndex(std::make_shared<RefusingEmbeddings>());
        QCOMPARE(index->dimension(), dimension);
        QList<Item> loaded;
        for (int i = 0; i < 50000; ++i)
            loaded.append({QString::number(i), QStringLiteral("text %1").arg(i), Embedding(2, 1.0f), {}});
        int completions = 0;
        QVERIFY(finishes(index->insertLoaded(loaded, [&] { ++completions; }), 120000));
        QCOMPARE(completions, 1);
        QCOMPARE(index->indexItems(), loaded);
    }

    // Records read back from a store land at once, in order and with their stored vectors; only those of another
    // length are embedded again, one after another, and the completion runs once, after the last of them.
    void insertLoadedEmbedsAgainOnlyVectorsOfAnotherLength_data()
    {
        QTest::addColumn<bool>("failsAtCreation");
        QTest::addColumn<bool>("failsLater");
        QTest::addColumn<QStringList>("reembedded");
        QTest::newRow("provider answers") << false << false << QStringList{"text b", "text d"};
        QTest::newRow("provider fails: stored vectors stay") << false << true << QStringList{"text b", "text d"};
        QTest::newRow("dimension unknown: nothing embedded again") << true << true << QStringList{};
    }

    void insertLoadedEmbedsAgainOnlyVectorsOfAnotherLength()
    {
        QFETCH(bool, failsAtCreation);
        QFETCH(bool, failsLater);
        QFETCH(QStringList, reembedded);
        auto provider = std::make_shared<FakeEmbeddings>(dimension);
        provider->setFailing(failsAtCreation);
        const auto index = createIndex(provider);
        const Item earlier{"earlier", "earlier text", Embedding(index->dimension(), 1.0f), {}};
        index->setIndexItems({earlier});
        const QList<Item> loaded = {{"a", "text a", Embedding(dimension, 0.5f), {{"source", "user"}}},
                                    {"b", "text b", Embedding(3, 1.0f), {}},
                                    {"c", "text c", Embedding(dimension, 0.25f), {}},
                                    {"d", "text d", {}, {}}};
        provider->setFailing(failsLater);
        provider->setHolding(true);
        provider->forgetAsked();

        int completions = 0;
        auto inserted = index->insertLoaded(loaded, [&] { ++completions; });
        QCOMPARE(index->indexItems(), QList<Item>{earlier} + loaded);
        if (!reembedded.isEmpty())
            QCOMPARE(completions, 0);
        // Other changes may land between the re-embeddings.
        QVERIFY(finishes(index->insert(QStringLiteral("later"), QStringLiteral("later text"), {},
                                       Embedding(index->dimension(), 1.0f))));
        const auto answerHeld = [&] {
            provider->releaseHeld();
            return inserted.isFinished();
        };
        QTRY_VERIFY_WITH_TIMEOUT(answerHeld(), 30000);
        QCoreApplication::processEvents();
        QCOMPARE(completions, 1);
        QCOMPARE(provider->asked(), reembedded);

        QList<Item> expected = QList<Item>{earlier} + loaded;
        if (!failsLater) {
            expected[2].embedding = provider->vectorFor(QStringLiteral("text b"));
            expected[4].embedding = provider->vectorFor(QStringLiteral("text d"));
        }
        QCOMPARE(index->indexItems().first(5), expected);
        QCOMPARE(index->indexItems().last().id, QStringLiteral("later"));
    }

    void queryRanksByTheMetric()
    {
        auto provider = std::make_shared<FakeEmbeddings>(2);
        const auto index = createIndex(provider);
        provider->setVector(QStringLiteral("q"), {1, 0});
        const QList<std::pair<QString, Embedding>> records = {{"far", {-1, 0}},    {"near", {1, 0.1f}},
                                                              {"mid", {1, 1}},     {"zero", {0, 0}},
                                                              {"also", {0.5f, 1}}, {"six", {0.1f, 1}}};
        for (const auto& [id, vector] : records)
            QVERIFY(finishes(index->insert(id, id + QStringLiteral(" text"), {{"source", id}}, vector)));

        auto defaultTop = index->query(QStringLiteral("q"));
        QVERIFY(finishes(defaultTop));
        // The zero vector's NaN ranks below every number and never pushes out a real hit.
        QCOMPARE(idsOf(defaultTop.result()), (QStringList{"near", "mid", "also", "six", "far"}));
        QCOMPARE(defaultTop.result().at(0).text, QStringLiteral("near text"));
        QCOMPARE(defaultTop.result().at(0).metadata, (SimilarityIndex::Metadata{{"source", "near"}}));
        QCOMPARE(defaultTop.result().at(0).score, CosineSimilarity().measure({1, 0}, {1, 0.1f}));

        auto none = index->query(QStringLiteral("q"), 0);
        QVERIFY(finishes(none));
        QVERIFY(none.result().isEmpty());
        auto all = index->query(QStringLiteral("q"), 10);
        QVERIFY(finishes(all));
        QCOMPARE(all.result().size(), 6);
        QVERIFY(std::isnan(all.result().last().score));

        auto nearest = index->query(QStringLiteral("q"), 2, std::make_shared<EuclideanDistance>());
        QVERIFY(finishes(nearest));
        // "mid" and "zero" are both at distance 1: the earlier record comes first.
        QCOMPARE(idsOf(nearest.result()), (QStringList{"near", "mid"}));
        auto later = index->query(QStringLiteral("q"), 2);
        QVERIFY(finishes(later));
        QCOMPARE(idsOf(later.result()), (QStringList{"near", "mid"}));
    }

    void failedQueryKeepsTheMetric()
    {
        LogCapture log;
        auto provider = std::make_shared<FakeEmbeddings>(2);
        const auto index = createIndex(provider);
        QVERIFY(finishes(index->insert(QStringLiteral("a"), QStringLiteral("t"), {})));
        provider->setFailing(true);
        auto failed = index->query(QStringLiteral("what"), 3, std::make_shared<EuclideanDistance>());
        QVERIFY(finishes(failed));
        QVERIFY(failed.result().isEmpty());
        QVERIFY(log.lines().contains(QStringLiteral("Failed to generate query embedding for '<4 characters>'.")));
        QVERIFY(dynamic_cast<CosineSimilarity*>(index->indexMetric().get()));
    }

    void hitsWithEqualIdsCarryTheFirstRecord()
    {
        auto provider = std::make_shared<FakeEmbeddings>(2);
        const auto index = createIndex(provider);
        provider->setVector(QStringLiteral("q"), {1, 0});
        QVERIFY(finishes(index->insert(QStringLiteral("x"), QStringLiteral("first"), {{"n", "1"}}, Embedding{0, 1})));
        QVERIFY(finishes(index->insert(QStringLiteral("x"), QStringLiteral("second"), {{"n", "2"}}, Embedding{1, 0})));
        auto hits = index->query(QStringLiteral("q"), 2);
        QVERIFY(finishes(hits));
        QCOMPARE(hits.result().size(), 2);
        for (const auto& hit : hits.result()) {
            QCOMPARE(hit.text, QStringLiteral("first"));
            QCOMPARE(hit.metadata, (SimilarityIndex::Metadata{{"n", "1"}}));
        }
        QCOMPARE(hits.result().at(0).score, 1.0f);
        QCOMPARE(hits.result().at(1).score, 0.0f);
    }

    // A record removed while the query scores never turns its hit into the placeholder ("000000", "fail"): the
    // results come from the snapshot that was scored.
    void removalDuringAQueryNeverGivesThePlaceholder()
    {
        auto provider = std::make_shared<FakeEmbeddings>(64);
        const auto index = createIndex(provider);
        QList<Item> items;
        for (int i = 0; i < 20000; ++i)
            items.append({QStringLiteral("id%1").arg(i),
                          QStringLiteral("text %1").arg(i),
                          provider->vectorFor(QString::number(i)),
                          {}});
        index->setIndexItems(items);
        provider->setVector(QStringLiteral("q"), provider->vectorFor(QStringLiteral("7")));
        provider->setHolding(true);
        auto hits = index->query(QStringLiteral("q"), 3);
        provider->releaseHeld();
        while (!index->indexItems().isEmpty() && !hits.isFinished()) {
            QCoreApplication::processEvents();
            // The index took its snapshot as soon as the query's vector arrived; empty the index right after.
            index->removeAllItems();
        }
        QVERIFY(finishes(hits));
        QCOMPARE(hits.result().size(), 3);
        QCOMPARE(hits.result().at(0).id, QStringLiteral("id7"));
        for (const auto& hit : hits.result())
            QVERIFY(hit.id != QStringLiteral("000000") && hit.text != QStringLiteral("fail"));
    }
};

QTEST_GUILESS_MAIN(IndexTest)
#include "tst_index.moc"
