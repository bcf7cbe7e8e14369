#pragma once

#include "vectorvault/DistanceMetricProtocol.h"

#include <QList>

#include <functional>

namespace vectorvault {

// Tells whether the first pair ranks strictly before the second.
using RanksBefore = std::function<bool(const ScoredPosition& a, const ScoredPosition& b)>;

// At most `count` pairs, best first. Many wanted results sort everything stably; few wanted results out of many
// keep a small sorted buffer, in which a later pair tied with the last kept one replaces it.
QList<ScoredPosition> topK(const QList<ScoredPosition>& pairs, qint64 count, const RanksBefore& ranksBefore);

// The `count` best positions of `values`, higher values first. NaN ranks below every number.
QList<ScoredPosition> sortedScores(const QList<float>& values, qint64 count);
// The `count` best positions of `values`, lower values first. NaN ranks below every number.
QList<ScoredPosition> sortedDistances(const QList<float>& values, qint64 count);

// The orderings of the two selections: strict comparisons in which NaN is worse than any number and equal to NaN,
// so that they stay strict weak orderings for any mix of values.
bool higherScore(const ScoredPosition& a, const ScoredPosition& b);
bool lowerDistance(const ScoredPosition& a, const ScoredPosition& b);

} // namespace vectorvault
