#include "vectorvault/metrics/TopK.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace vectorvault;

namespace {

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

QList<qint64> positionsOf(const QList<ScoredPosition>& pairs)
{
    QList<qint64> positions;
    for (const ScoredPosition& pair : pairs)
        positions.append(pair.position);
    return positions;
}

QList<qint64> range(qint64 from, qint64 to)
{
    QList<qint64> values;
    for (qint64 v = from; v <= to; ++v)
        values.append(v);
    return values;
}

} // namespace

class TopKTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void selections_data()
    {
        QTest::addColumn<QList<float>>("values");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("distances");
        QTest::addColumn<QList<qint64>>("expected");

        QTest::newRow("full sort keeps ties in input order")
            << QList<float>{0.5f, 0.9f, 0.5f} << 2LL << false << QList<qint64>{1, 0};
        QTest::newRow("distances ascending") << QList<float>{3, 1, 2} << 2LL << true << QList<qint64>{1, 2};
        QTest::newRow("count zero") << QList<float>{1, 2} << 0LL << false << QList<qint64>{};
        QTest::newRow("negative count") << QList<float>{1, 2} << -3LL << false << QList<qint64>{};
        QTest::newRow("no candidates") << QList<float>{} << 10LL << false << QList<qint64>{};
        QTest::newRow("count above candidates gives all, sorted")
            << QList<float>{0.1f, 0.3f, 0.2f} << 10LL << false << QList<qint64>{1, 2, 0};
        QTest::newRow("buffer: a tie at the last place goes to the highest index")
            << QList<float>(200, 0.5f) << 10LL << false << QList<qint64>(range(0, 8) << 199);
        QTest::newRow("buffer: a tie above the last place goes after its equals")
            << (QList<float>{5, 4, 3, 2, 1} + QList<float>(100, 0.0f) + QList<float>{4}) << 3LL << false
            << QList<qint64>{0, 1, 105};
        QTest::newRow("full sort: NaN below every score")
            << QList<float>{notANumber, 0.1f, notANumber, -0.5f} << 4LL << false << QList<qint64>{1, 3, 0, 2};
        QTest::newRow("full sort: NaN below every distance")
            << QList<float>{notANumber, 2, notANumber, 1} << 3LL << true << QList<qint64>{3, 1, 0};
        QTest::newRow("buffer: later NaN never pushes out a score")
            << (QList<float>{0.3f, 0.2f} + QList<float>(30, -1.0f) + QList<float>(10, notANumber)) << 2LL << false
            << QList<qint64>{0, 1};
        QTest::newRow("buffer: early NaN gives way to later scores")
            << (QList<float>{notANumber, notANumber} + QList<float>(30, -1.0f) + QList<float>{0.7f}) << 2LL << false
            << QList<qint64>{32, 2};
        QTest::newRow("buffer: NaN fills the places that numbers cannot")
            << (QList<float>{notANumber, 0.4f} + QList<float>(30, notANumber)) << 2LL << false << QList<qint64>{1, 31};
    }

    void selections()
    {
        QFETCH(QList<float>, values);
        QFETCH(qint64, count);
        QFETCH(bool, distances);
        QFETCH(QList<qint64>, expected);
        const QList<ScoredPosition> selected = distances ? sortedDistances(values, count) : sortedScores(values, count);
        QCOMPARE(positionsOf(selected), expected);
        for (const ScoredPosition& pair : selected) {
            const float value = values.at(pair.position);
            QVERIFY(std::isnan(value) ? std::isnan(pair.value) : pair.value == value);
        }
        // topK over ready-made pairs is the same selection.
        QList<ScoredPosition> pairs;
        for (qsizetype j = 0; j < values.size(); ++j)
            pairs.append({values.at(j), j});
        QCOMPARE(positionsOf(topK(pairs, count, distances ? lowerDistance : higherScore)), expected);
    }

    // With distinct values both branches must give exactly the best k in order, whatever the mix with NaN.
    void matchesSortingOnRandomValues_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("buffer") << 10;
        QTest::newRow("full sort") << 400;
    }

    void matchesSortingOnRandomValues()
    {
        QFETCH(int, count);
        QRandomGenerator random(42);
        for (int round = 0; round < 20; ++round) {
            QList<float> values;
            for (int j = 0; j < 2000; ++j)
                values.append(random.bounded(10) == 0 ? notANumber : float(random.generateDouble() * 2 - 1));
            QList<ScoredPosition> oracle;
            for (qsizetype j = 0; j < values.size(); ++j)
                oracle.append({values.at(j), j});
            std::stable_sort(oracle.begin(), oracle.end(), higherScore);
            oracle.resize(count);
            const QList<ScoredPosition> selected = sortedScores(values, count);
            QCOMPARE(selected.size(), oracle.size());
            for (qsizetype i = 0; i < selected.size(); ++i) {
                if (std::isnan(oracle.at(i).value)) {
                    QVERIFY(std::isnan(selected.at(i).value));
                } else {
                    QCOMPARE(selected.at(i), oracle.at(i));
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(TopKTest)
#include "tst_topk.moc"
