#pragma once

#include "vectorvault/DistanceMetricProtocol.h"

namespace vectorvault {

// The Euclidean distance over the common length of two vectors. Lower is nearer.
class EuclideanDistance final : public DistanceMetricProtocol {
public:
    QList<ScoredPosition> nearest(const Embedding& query, const QList<Embedding>& candidates,
                                  qint64 count) const override;
    float measure(const Embedding& a, const Embedding& b) const override;
    QList<ScoredPosition> nearestInTable(const Embedding& query, const VectorTable& candidates,
                                         qint64 count) const override;
};

} // namespace vectorvault
