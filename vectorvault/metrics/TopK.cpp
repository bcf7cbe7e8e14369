#include "vectorvault/metrics/TopK.h"

#include <algorithm>
#include <cmath>

namespace vectorvault {
namespace {

// The selection over pairs made on demand, so that the scores of a large index need not be copied into pairs.
template <typename PairAt, typename Before>
QList<ScoredPosition> selectTop(qint64 pairCount, PairAt pairAt, qint64 count, Before before)
{
    if (count < 1)
        return {};
    const qint64 kept = std::min(pairCount, count);
    const auto sortedPrefix = [&](qint64 length) {
        QList<ScoredPosition> pairs;
        pairs.reserve(length);
        for (qint64 j = 0; j < length; ++j)
            pairs.append(pairAt(j));
        std::stable_sort(pairs.begin(), pairs.end(), before);
        return pairs;
    };
    if (kept >= pairCount / 10) {
        QList<ScoredPosition> all = sortedPrefix(pairCount);
        all.resize(kept);
        return all;
    }
    QList<ScoredPosition> buffer = sortedPrefix(kept);
    for (qint64 j = kept; j < pairCount; ++j) {
        const ScoredPosition candidate = pairAt(j);
        if (before(buffer.constLast(), candidate))
            continue;
        const auto slot = std::find_if(buffer.cbegin(), buffer.cend(),
                                       [&](const ScoredPosition& held) { return before(candidate, held); });
        const qsizetype position = slot - buffer.cbegin();
        const qsizetype sizeBefore = buffer.size();
        buffer.removeLast();
        if (position == sizeBefore)
            buffer.append(candidate);
        else
            buffer.insert(position, candidate);
    }
    return buffer;
}

template <typename Before> QList<ScoredPosition> selectValues(const QList<float>& values, qint64 count, Before before)
{
    const float* data = values.constData();
    return selectTop(
        values.size(),
        [data](qint64 j) {
            return ScoredPosition{data[j], j};
        },
        count, before);
}

} // namespace

bool higherScore(const ScoredPosition& a, const ScoredPosition& b)
{
    if (std::isnan(a.value))
        return false;
    return std::isnan(b.value) || a.value > b.value;
}

bool lowerDistance(const ScoredPosition& a, const ScoredPosition& b)
{
    if (std::isnan(a.value))
        return false;
    return std::isnan(b.value) || a.value < b.value;
}

QList<ScoredPosition> topK(const QList<ScoredPosition>& pairs, qint64 count, const RanksBefore& ranksBefore)
{
    return selectTop(
        pairs.size(), [&pairs](qint64 j) { return pairs.at(j); }, count, ranksBefore);
}

QList<ScoredPosition> sortedScores(const QList<float>& values, qint64 count)
{
    return selectValues(values, count, higherScore);
}

QList<ScoredPosition> sortedDistances(const QList<float>& values, qint64 count)
{
    return selectValues(values, count, lowerDistance);
}

} // namespace vectorvault
