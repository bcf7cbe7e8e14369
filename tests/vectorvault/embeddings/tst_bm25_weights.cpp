#include "vectorvault/embeddings/NativeEmbeddings.h"

#include <QtTest>

#include <cmath>

using namespace vectorvault;

using Weights = QList<NativeEmbeddings::TermWeights>;

// BM25 term weights over the words of a set of documents (k1 = 1.5, b = 0.75).
class Bm25WeightsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noDocumentsGiveAnEmptyList()
    {
        const std::optional<Weights> weights = NativeEmbeddings::bm25Weights({});
        QVERIFY(weights);
        QVERIFY(weights->isEmpty());
    }

    void documentsWithoutWordsGiveEmptyEntries()
    {
        const std::optional<Weights> none = NativeEmbeddings::bm25Weights({QString(), QStringLiteral(" ?! ")});
        QVERIFY(none);
        QCOMPARE(*none, Weights(2));
        const std::optional<Weights> some =
            NativeEmbeddings::bm25Weights({QString(), QStringLiteral("apple pie"), QStringLiteral("...")});
        QVERIFY(some);
        QCOMPARE(some->size(), 3);
        QVERIFY(some->at(0).isEmpty());
        QCOMPARE(some->at(1).size(), 2);
        QVERIFY(some->at(2).isEmpty());
    }

    void termInEveryDocumentWeighsNegativeAndTermInHalfIsLeftOut()
    {
        // N = 2: "apple" is in both (idf ln(0.5 / 2.5)), "pie" and "tart" in exactly half (idf ln(1) = 0). Both
        // documents have the average length, so norm = 1 and the weight is (2.5 * 1) / (1.5 + 1) * idf = idf.
        const std::optional<Weights> weights =
            NativeEmbeddings::bm25Weights({QStringLiteral("apple pie"), QStringLiteral("apple tart")});
        QVERIFY(weights);
        QCOMPARE(weights->size(), 2);
        QCOMPARE(weights->at(0).size(), 1);
        QCOMPARE(weights->at(1).size(), 1);
        QCOMPARE(weights->at(0).first().first, weights->at(1).first().first);
        QCOMPARE(weights->at(0).first().second, std::log(0.5 / 2.5));
        QVERIFY(weights->at(0).first().second < 0);
    }

    void termCountAndDocumentLengthEnterTheWeight()
    {
        // avgdl = 5 / 3. Document 0 has 3 words: norm = 0.25 + (3 / avgdl) * 0.75 = 1.6; "cat" twice, in 1 of 3
        // documents.
        const std::optional<Weights> weights = NativeEmbeddings::bm25Weights(
            {QStringLiteral("cat cat dog"), QStringLiteral("bird"), QStringLiteral("fish")});
        QVERIFY(weights);
        const double idf = std::log((3 - 1 + 0.5) / (1 + 0.5));
        const double norm = 1 - 0.75 + (3.0 / (5.0 / 3.0)) * 0.75;
        const double cat = (2.5 * 2) / (norm * 1.5 + 2) * idf;
        const double dog = (2.5 * 1) / (norm * 1.5 + 1) * idf;
        QCOMPARE(weights->at(0).size(), 2);
        // Positions follow the vocabulary's order; "cat" is met first.
        QVERIFY(weights->at(0).at(0).first < weights->at(0).at(1).first);
        QVERIFY(qFuzzyCompare(weights->at(0).at(0).second, cat));
        QVERIFY(qFuzzyCompare(weights->at(0).at(1).second, dog));
    }

    void caseMakesDifferentTerms()
    {
        const std::optional<Weights> weights =
            NativeEmbeddings::bm25Weights({QStringLiteral("Apple"), QStringLiteral("apple"), QStringLiteral("pear")});
        QVERIFY(weights);
        QCOMPARE(weights->at(0).size(), 1);
        QCOMPARE(weights->at(1).size(), 1);
        QVERIFY(weights->at(0).first().first != weights->at(1).first().first);
        QVERIFY(weights->at(0).first().second > 0);
    }

    void positionsIncreaseWithinAnEntry()
    {
        const std::optional<Weights> weights = NativeEmbeddings::bm25Weights(
            {QStringLiteral("zeta alpha mu beta"), QStringLiteral("beta gamma mu alpha zeta omega"),
             QStringLiteral("nothing in common")});
        QVERIFY(weights);
        for (const NativeEmbeddings::TermWeights& entry : *weights) {
            for (qsizetype i = 1; i < entry.size(); ++i)
                QVERIFY(entry.at(i - 1).first < entry.at(i).first);
        }
    }
};

QTEST_GUILESS_MAIN(Bm25WeightsTest)
#include "tst_bm25_weights.moc"
