#include "vectorvault/metrics/CosineSimilarity.h"

#include "vectorvault/metrics/TableScan.h"
#include "vectorvault/metrics/TopK.h"
#include "vectorvault/metrics/VectorArithmetic.h"

#include <cmath>

namespace vectorvault {

QList<ScoredPosition> CosineSimilarity::nearest(const Embedding& query, const QList<Embedding>& candidates,
                                                qint64 count) const
{
    return sortedScores(measureEach(query, candidates), count);
}

float CosineSimilarity::measure(const Embedding& a, const Embedding& b) const
{
    return dotProduct(a, b) / (std::sqrt(squaredNorm(a)) * std::sqrt(squaredNorm(b)));
}

QList<ScoredPosition> CosineSimilarity::nearestInTable(const Embedding& query, const VectorTable& candidates,
                                                       qint64 count) const
{
    // The table keeps each vector's sum of squares: the same number that measure() would compute again.
    const float queryRoot = std::sqrt(squaredNorm(query));
    const QList<float> values = scanTable(
        candidates, query, LaneSum::product,
        [queryRoot](float sum, float candidateSquares) { return sum / (queryRoot * std::sqrt(candidateSquares)); },
        [&](const Embedding& candidate) { return measure(query, candidate); });
    return sortedScores(values, count);
}

} // namespace vectorvault
