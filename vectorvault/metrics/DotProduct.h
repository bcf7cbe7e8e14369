#pragma once

#include "vectorvault/DistanceMetricProtocol.h"

namespace vectorvault {

// The dot product over the common length of two vectors: 0 when either is empty. Higher is more similar.
class DotProduct final : public DistanceMetricProtocol {
public:
    QList<ScoredPosition> nearest(const Embedding& query, const QList<Embedding>& candidates,
                                  qint64 count) const override;
    float measure(const Embedding& a, const Embedding& b) const override;
    QList<ScoredPosition> nearestInTable(const Embedding& query, const VectorTable& candidates,
                                         qint64 count) const override;
};

} // namespace vectorvault
