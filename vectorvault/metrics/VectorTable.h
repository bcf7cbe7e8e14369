#pragma once

#include "vectorvault/Embedding.h"

#include <QList>

#include <array>
#include <memory>
#include <vector>

namespace vectorvault {

// A flat copy of an index's vectors, kept beside its records for the fast scan: records in blocks of `laneCount`,
// stored dimension by dimension, so that one SIMD register holds the same element of several records and each lane
// adds up its own record's terms in index order. Copying a table is cheap (blocks are shared) and a copy never
// changes when the original does, so a worker can scan a snapshot while its owner goes on changing the index.
class VectorTable {
public:
    static constexpr qsizetype laneCount = 16;

    struct Block {
        std::vector<float> values;                   // values[element * laneCount + lane]
        std::array<float, laneCount> squaredNorms{}; // each lane's sum of squares over its whole vector, in order
        std::array<bool, laneCount> regular{};       // the lane holds a vector of the table's dimension
    };

    VectorTable() = default;
    explicit VectorTable(const QList<Embedding>& vectors);

    void append(const Embedding& vector);
    void replace(qsizetype position, const Embedding& vector);
    void removeAt(qsizetype position);
    void clear();

    qsizetype size() const { return m_vectors.size(); }
    // The length of the vectors held in the blocks; vectors of another length are scored one by one.
    qsizetype dimension() const { return m_dimension; }
    const QList<Embedding>& vectors() const { return m_vectors; }
    qsizetype blockCount() const { return static_cast<qsizetype>(m_blocks.size()); }
    const Block& block(qsizetype index) const { return *m_blocks[static_cast<size_t>(index)]; }

private:
    void rebuildFrom(qsizetype position);
    Block& writableBlock(qsizetype index);
    void storeLane(qsizetype position);

    qsizetype m_dimension = 0;
    qsizetype m_regularCount = 0;
    QList<Embedding> m_vectors;
    std::vector<std::shared_ptr<Block>> m_blocks;
};

} // namespace vectorvault
