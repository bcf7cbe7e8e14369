#pragma once

#include "vectorvault/Embedding.h"

#include <QList>
#include <QtGlobal>

namespace vectorvault {

class VectorTable;

// One ranked candidate: the metric's value and the candidate's position in the list that was ranked.
struct ScoredPosition {
    float value = 0;
    qint64 position = 0;

    friend bool operator==(const ScoredPosition&, const ScoredPosition&) = default;
};

// A similarity or distance measure. Metrics keep no state and may be called from any thread.
class DistanceMetricProtocol {
public:
    virtual ~DistanceMetricProtocol() = default;

    // At most `count` candidates, best first: the highest score for a similarity, the lowest value for a distance.
    virtual QList<ScoredPosition> nearest(const Embedding& query, const QList<Embedding>& candidates,
                                          qint64 count) const = 0;
    // The pairwise value that `nearest` ranks by.
    virtual float measure(const Embedding& a, const Embedding& b) const = 0;
    // The same ranking over an index's flat copy of its vectors, with the same values bit for bit. A metric without
    // a scan of its own ranks the table's vectors as a plain list.
    virtual QList<ScoredPosition> nearestInTable(const Embedding& query, const VectorTable& candidates,
                                                 qint64 count) const;

protected:
    // measure(query, candidate) for every candidate, in candidate order.
    QList<float> measureEach(const Embedding& query, const QList<Embedding>& candidates) const;
};

} // namespace vectorvault
