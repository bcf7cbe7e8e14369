#pragma once

#include "vectorvault/Embedding.h"
#include "vectorvault/metrics/ParallelRanges.h"
#include "vectorvault/metrics/VectorTable.h"

#include <QList>

#include <algorithm>
#include <array>

namespace vectorvault {

// What each lane adds up, element by element.
enum class LaneSum { product, squaredDifference };

// Fills sums[b * laneCount + lane] with the lane sums of the blocks, each a sum from 0 in element order; the SIMD
// width is chosen once for the processor.
void laneSums(LaneSum kind, const float* query, qsizetype dimension, const float* const* blocks, qsizetype blockCount,
              float* sums);

// The value of every vector of the table against the query, in table order. `finish` turns a lane's sum and the
// vector's squared norm into the value; `measure` scores a vector that the blocks do not hold (another length).
template <typename Finish, typename Measure>
QList<float> scanTable(const VectorTable& table, const Embedding& query, LaneSum kind, Finish finish, Measure measure)
{
    constexpr qsizetype lanes = VectorTable::laneCount;
    constexpr qsizetype blocksPerStep = 32;
    QList<float> values(table.size());
    float* out = values.data();
    const bool fast = table.dimension() > 0 && query.size() == table.dimension();
    // Below a few dozen blocks a scan costs less than handing it to other threads.
    forEachRange(table.blockCount(), 16, [&](qsizetype first, qsizetype last) {
        std::array<const float*, blocksPerStep> blocks{};
        std::array<float, blocksPerStep * lanes> sums{};
        for (qsizetype step = first; step < last; step += blocksPerStep) {
            const qsizetype count = std::min(blocksPerStep, last - step);
            if (fast) {
                for (qsizetype b = 0; b < count; ++b)
                    blocks[static_cast<size_t>(b)] = table.block(step + b).values.data();
                laneSums(kind, query.constData(), table.dimension(), blocks.data(), count, sums.data());
            }
            for (qsizetype b = 0; b < count; ++b) {
                const VectorTable::Block& block = table.block(step + b);
                const qsizetype base = (step + b) * lanes;
                const qsizetype used = std::min(lanes, table.size() - base);
                for (qsizetype lane = 0; lane < used; ++lane) {
                    const auto l = static_cast<size_t>(lane);
                    out[base + lane] = fast && block.regular[l]
                                           ? finish(sums[static_cast<size_t>(b * lanes + lane)], block.squaredNorms[l])
                                           : measure(table.vectors().at(base + lane));
                }
            }
        }
    });
    return values;
}

} // namespace vectorvault
