#include "vectorvault/metrics/EuclideanDistance.h"

#include "vectorvault/metrics/TableScan.h"
#include "vectorvault/metrics/TopK.h"
#include "vectorvault/metrics/VectorArithmetic.h"

#include <cmath>

namespace vectorvault {

QList<ScoredPosition> EuclideanDistance::nearest(const Embedding& query, const QList<Embedding>& candidates,
                                                 qint64 count) const
{
    return sortedDistances(measureEach(query, candidates), count);
}

float EuclideanDistance::measure(const Embedding& a, const Embedding& b) const
{
    return std::sqrt(squaredDistance(a, b));
}

QList<ScoredPosition> EuclideanDistance::nearestInTable(const Embedding& query, const VectorTable& candidates,
                                                        qint64 count) const
{
    const QList<float> values = scanTable(
        candidates, query, LaneSum::squaredDifference, [](float sum, float) { return std::sqrt(sum); },
        [&](const Embedding& candidate) { return measure(query, candidate); });
    return sortedDistances(values, count);
}

} // namespace vectorvault
