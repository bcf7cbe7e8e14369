#pragma once

#include "vectorvault/DistanceMetricProtocol.h"

namespace vectorvault {

// The cosine of two vectors: the dot product over their common length, divided by the product of the square roots
// of each whole vector's sum of squares. NaN when either vector is empty or all zeros. Higher is more similar.
class CosineSimilarity final : public DistanceMetricProtocol {
public:
    QList<ScoredPosition> nearest(const Embedding& query, const QList<Embedding>& candidates,
                                  qint64 count) const override;
    float measure(const Embedding& a, const Embedding& b) const override;
    QList<ScoredPosition> nearestInTable(const Embedding& query, const VectorTable& candidates,
                                         qint64 count) const override;
};

} // namespace vectorvault
