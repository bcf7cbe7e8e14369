#include "vectorvault/metrics/DotProduct.h"

#include "vectorvault/metrics/TableScan.h"
#include "vectorvault/metrics/TopK.h"
#include "vectorvault/metrics/VectorArithmetic.h"

namespace vectorvault {

QList<ScoredPosition> DotProduct::nearest(const Embedding& query, const QList<Embedding>& candidates,
                                          qint64 count) const
{
    return sortedScores(measureEach(query, candidates), count);
}

float DotProduct::measure(const Embedding& a, const Embedding& b) const
{
    return dotProduct(a, b);
}

QList<ScoredPosition> DotProduct::nearestInTable(const Embedding& query, const VectorTable& candidates,
                                                 qint64 count) const
{
    const QList<float> values = scanTable(
        candidates, query, LaneSum::product, [](float sum, float) { return sum; },
        [&](const Embedding& candidate) { return measure(query, candidate); });
    return sortedScores(values, count);
}

} // namespace vectorvault
