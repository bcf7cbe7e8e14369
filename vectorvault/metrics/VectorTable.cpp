#include "vectorvault/metrics/VectorTable.h"

#include "vectorvault/metrics/VectorArithmetic.h"

namespace vectorvault {

VectorTable::VectorTable(const QList<Embedding>& vectors)
    : m_vectors(vectors)
{
    rebuildFrom(0);
}

void VectorTable::append(const Embedding& vector)
{
    m_vectors.append(vector);
    if (m_regularCount == 0 && !vector.isEmpty() && vector.size() != m_dimension) {
        rebuildFrom(0);
        return;
    }
    const qsizetype position = m_vectors.size() - 1;
    if (position % laneCount == 0) {
        auto block = std::make_shared<Block>();
        block->values.assign(static_cast<size_t>(m_dimension * laneCount), 0.0f);
        m_blocks.push_back(std::move(block));
    }
    storeLane(position);
}

void VectorTable::replace(qsizetype position, const Embedding& vector)
{
    const bool wasRegular = block(position / laneCount).regular[static_cast<size_t>(position % laneCount)];
    m_vectors[position] = vector;
    if (wasRegular)
        --m_regularCount;
    if (m_regularCount == 0 && !vector.isEmpty() && vector.size() != m_dimension) {
        rebuildFrom(0);
        return;
    }
    storeLane(position);
}

void VectorTable::removeAt(qsizetype position)
{
    m_vectors.removeAt(position);
    rebuildFrom(position - position % laneCount);
}

void VectorTable::clear()
{
    m_vectors.clear();
    rebuildFrom(0);
}

void VectorTable::rebuildFrom(qsizetype position)
{
    qsizetype keptRegular = 0;
    for (qsizetype index = 0; index < position / laneCount; ++index)
        for (bool regular : block(index).regular)
            keptRegular += regular ? 1 : 0;
    // Without a regular lane in front, the first non-empty vector sets the dimension of all blocks anew.
    if (keptRegular == 0)
        position = 0;
    m_blocks.resize(static_cast<size_t>(position / laneCount));
    m_regularCount = keptRegular;
    if (position == 0) {
        m_dimension = 0;
        for (qsizetype i = 0; i < m_vectors.size() && m_dimension == 0; ++i)
            m_dimension = m_vectors.at(i).size();
    }
    for (qsizetype i = position; i < m_vectors.size(); i += laneCount) {
        auto fresh = std::make_shared<Block>();
        fresh->values.assign(static_cast<size_t>(m_dimension * laneCount), 0.0f);
        m_blocks.push_back(std::move(fresh));
    }
    for (qsizetype i = position; i < m_vectors.size(); ++i)
        storeLane(i);
}

VectorTable::Block& VectorTable::writableBlock(qsizetype index)
{
    auto& held = m_blocks[static_cast<size_t>(index)];
    // A snapshot still holds this block: give the table its own copy and leave the snapshot's as it was.
    if (held.use_count() > 1)
        held = std::make_shared<Block>(*held);
    return *held;
}

void VectorTable::storeLane(qsizetype position)
{
    const Embedding& vector = m_vectors.at(position);
    Block& target = writableBlock(position / laneCount);
    const auto lane = static_cast<size_t>(position % laneCount);
    const bool regular = vector.size() == m_dimension && m_dimension > 0;
    for (qsizetype element = 0; element < m_dimension; ++element)
        target.values[static_cast<size_t>(element * laneCount) + lane] = regular ? vector.at(element) : 0.0f;
    target.squaredNorms[lane] = squaredNorm(vector);
    target.regular[lane] = regular;
    m_regularCount += regular ? 1 : 0;
}

} // namespace vectorvault
