#include "vectorvault/metrics/CosineSimilarity.h"
#include "vectorvault/metrics/DotProduct.h"
#include "vectorvault/metrics/EuclideanDistance.h"
#include "vectorvault/metrics/VectorTable.h"

#include <QRandomGenerator>
#include <QTest>

#include <bit>
#include <cmath>
#include <memory>

using namespace vectorvault;

namespace {

// The plain arithmetic the scores must equal bit for bit: 32-bit floats, each sum from 0 in index order, the two
// roots of the cosine taken separately.
float referenceDot(const Embedding& a, const Embedding& b)
{
    float sum = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        sum += a[i] * b[i];
    return sum;
}

float referenceCosine(const Embedding& a, const Embedding& b)
{
    float squaresA = 0;
    for (float v : a)
        squaresA += v * v;
    float squaresB = 0;
    for (float v : b)
        squaresB += v * v;
    return referenceDot(a, b) / (std::sqrt(squaresA) * std::sqrt(squaresB));
}

float referenceEuclidean(const Embedding& a, const Embedding& b)
{
    float sum = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

bool sameBits(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<quint32>(a) == std::bit_cast<quint32>(b);
}

// Equal positions and values, NaN equal to NaN.
bool sameSelection(const QList<ScoredPosition>& a, const QList<ScoredPosition>& b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const ScoredPosition& x, const ScoredPosition& y) {
        return x.position == y.position && sameBits(x.value, y.value);
    });
}

Embedding randomVector(QRandomGenerator& random, qsizetype length)
{
    Embedding vector(length);
    for (float& v : vector)
        v = float(random.generateDouble() * 2 - 1) * (random.bounded(4) == 0 ? 1000.0f : 1.0f);
    return vector;
}

std::shared_ptr<DistanceMetricProtocol> metricNamed(const QString& name)
{
    if (name == QLatin1String("dot"))
        return std::make_shared<DotProduct>();
    if (name == QLatin1String("cosine"))
        return std::make_shared<CosineSimilarity>();
    return std::make_shared<EuclideanDistance>();
}

float referenceFor(const QString& name, const Embedding& a, const Embedding& b)
{
    if (name == QLatin1String("dot"))
        return referenceDot(a, b);
    if (name == QLatin1String("cosine"))
        return referenceCosine(a, b);
    return referenceEuclidean(a, b);
}

} // namespace

class MetricsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void measures_data()
    {
        QTest::addColumn<QString>("metric");
        QTest::addColumn<Embedding>("a");
        QTest::addColumn<Embedding>("b");
        QTest::addColumn<float>("expected");

        QTest::newRow("cosine counts the longer vector's tail in its norm only")
            << "cosine" << Embedding{1, 0} << Embedding{1, 0, 5} << float(1 / (1 * std::sqrt(26.0f)));
        QTest::newRow("cosine of a zero vector is NaN") << "cosine" << Embedding{0, 0} << Embedding{1, 2} << NAN;
        QTest::newRow("cosine of an empty vector is NaN") << "cosine" << Embedding{} << Embedding{1, 2} << NAN;
        QTest::newRow("distance over the common length")
            << "euclidean" << Embedding{1, 2, 3} << Embedding{1, 2} << 0.0f;
        QTest::newRow("dot product with an empty vector") << "dot" << Embedding{} << Embedding{1} << 0.0f;
        QTest::newRow("dot product") << "dot" << Embedding{1, 2, 3} << Embedding{4, 5} << 14.0f;
    }

    void measures()
    {
        QFETCH(QString, metric);
        QFETCH(Embedding, a);
        QFETCH(Embedding, b);
        QFETCH(float, expected);
        QVERIFY2(sameBits(metricNamed(metric)->measure(a, b), expected), qPrintable(QString::number(expected)));
    }

    // The flat-table scan of each metric gives exactly the values and the selection of the plain arithmetic, on
    // many records (so the scan is shared among threads), records of other lengths among them, and zero vectors.
    void tableScanEqualsPlainArithmetic_data()
    {
        QTest::addColumn<QString>("metric");
        QTest::addColumn<int>("queryLength");
        for (const char* metric : {"dot", "cosine", "euclidean"}) {
            QTest::addRow("%s, query of the table's length", metric) << QString::fromLatin1(metric) << 512;
            QTest::addRow("%s, query of another length", metric) << QString::fromLatin1(metric) << 300;
        }
    }

    void tableScanEqualsPlainArithmetic()
    {
        QFETCH(QString, metric);
        QFETCH(int, queryLength);
        QRandomGenerator random(7);
        QList<Embedding> vectors;
        for (int i = 0; i < 3001; ++i) {
            const int kind = random.bounded(50);
            const qsizetype length = kind == 0 ? 0 : kind == 1 ? 511 : kind == 2 ? 513 : 512;
            vectors.append(kind == 3 ? Embedding(512, 0.0f) : randomVector(random, length));
        }
        const Embedding query = randomVector(random, queryLength);
        const VectorTable table(vectors);
        const auto ranking = metricNamed(metric);

        const qint64 all = vectors.size();
        const QList<ScoredPosition> scanned = ranking->nearestInTable(query, table, all);
        const QList<ScoredPosition> listed = ranking->nearest(query, vectors, all);
        QCOMPARE(scanned.size(), listed.size());
        for (qsizetype i = 0; i < scanned.size(); ++i) {
            QCOMPARE(scanned.at(i).position, listed.at(i).position);
            const float reference = referenceFor(metric, query, vectors.at(scanned.at(i).position));
            QVERIFY2(sameBits(scanned.at(i).value, reference), qPrintable(QStringLiteral("position %1: %2 vs %3")
                                                                              .arg(scanned.at(i).position)
                                                                              .arg(scanned.at(i).value, 0, 'g', 9)
                                                                              .arg(reference, 0, 'g', 9)));
        }
        QCOMPARE(ranking->nearestInTable(query, table, 10), ranking->nearest(query, vectors, 10));
    }

    // A table changed after a copy was taken leaves the copy as it was, and stays equal to its vectors.
    void tableChangesLeaveSnapshotsAlone()
    {
        QRandomGenerator random(11);
        QList<Embedding> vectors;
        VectorTable table;
        for (int i = 0; i < 100; ++i) {
            vectors.append(randomVector(random, 64));
            table.append(vectors.constLast());
        }
        const VectorTable snapshot = table;
        const QList<Embedding> snapshotVectors = vectors;
        const auto check = [](const VectorTable& scanned, const QList<Embedding>& expected) {
            CosineSimilarity cosine;
            const Embedding query = expected.at(0);
            return sameSelection(cosine.nearestInTable(query, scanned, expected.size()),
                                 cosine.nearest(query, expected, expected.size()));
        };
        table.replace(3, randomVector(random, 64));
        vectors[3] = table.vectors().at(3);
        table.removeAt(40);
        vectors.removeAt(40);
        table.append(Embedding(64, 0.0f));
        vectors.append(Embedding(64, 0.0f));
        table.replace(17, randomVector(random, 65));
        vectors[17] = table.vectors().at(17);
        QVERIFY(check(table, vectors));
        QVERIFY(check(snapshot, snapshotVectors));
        table.clear();
        QVERIFY(check(snapshot, snapshotVectors));
        QCOMPARE(table.size(), 0);
    }

    // A table whose first vectors are empty takes its dimension from the first real one.
    void emptyVectorsFirst()
    {
        VectorTable table;
        table.append({});
        table.append({1, 2, 3});
        table.append({3, 2, 1});
        QCOMPARE(table.dimension(), 3);
        DotProduct dot;
        QCOMPARE(dot.nearestInTable({1, 0, 0}, table, 3), (QList<ScoredPosition>{{3, 2}, {1, 1}, {0, 0}}));
    }
};

QTEST_GUILESS_MAIN(MetricsTest)
#include "tst_metrics.moc"
