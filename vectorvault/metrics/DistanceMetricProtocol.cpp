#include "vectorvault/DistanceMetricProtocol.h"

#include "vectorvault/metrics/VectorTable.h"

namespace vectorvault {

QList<ScoredPosition> DistanceMetricProtocol::nearestInTable(const Embedding& query, const VectorTable& candidates,
                                                             qint64 count) const
{
    return nearest(query, candidates.vectors(), count);
}

QList<float> DistanceMetricProtocol::measureEach(const Embedding& query, const QList<Embedding>& candidates) const
{
    QList<float> values;
    values.reserve(candidates.size());
    for (const Embedding& candidate : candidates)
        values.append(measure(query, candidate));
    return values;
}

} // namespace vectorvault
