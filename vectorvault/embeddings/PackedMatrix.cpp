#include "vectorvault/embeddings/PackedMatrix.h"

#include "vectorvault/embeddings/ParallelFor.h"

#include <QThreadPool>

#include <algorithm>
#include <cstring>

namespace vectorvault {
namespace {

constexpr qsizetype panelWidth = 16;
// Rows per tile: 6 rows of two 8-float accumulators fill the vector registers without spilling.
constexpr int tileRows = 6;
// Rows whose inputs stay in the L2 cache while the thread's panels stream past them.
constexpr qsizetype rowBlock = 48;
// Panel rows (16 KB) that stay in the L1 cache while every tile of a row block uses them: the weights, not the
// arithmetic, bound the speed for short texts, so each is read from memory once per row block.
constexpr qsizetype depthBlock = 256;
// Below this many multiply-adds a product is not worth handing to other threads.
constexpr qsizetype parallelWork = qsizetype(1) << 22;

// Eight floats in one vector register where the machine has 256-bit ones (two 128-bit ones otherwise).
using Lanes = float __attribute__((vector_size(32)));

Lanes loadLanes(const float* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void storeLanes(float* p, Lanes v)
{
    std::memcpy(p, &v, sizeof v);
}

// y[0..Rows) of one panel += x[0..Rows)·panel over the depth range [first, end); the first range starts from the
// bias instead of y.
template <int Rows>
void multiplyTile(const float* x, qsizetype xStride, const PackedMatrix::Panel* panel, qsizetype first, qsizetype end,
                  const float* bias, float* y, qsizetype yStride)
{
    Lanes low[Rows];
    Lanes high[Rows];
    for (int r = 0; r < Rows; ++r) {
        const float* start = first == 0 ? bias : y + r * yStride;
        low[r] = loadLanes(start);
        high[r] = loadLanes(start + 8);
    }
    for (qsizetype k = first; k < end; ++k) {
        const Lanes wLow = loadLanes(panel[k].values);
        const Lanes wHigh = loadLanes(panel[k].values + 8);
        for (int r = 0; r < Rows; ++r) {
            const float s = x[r * xStride + k];
            low[r] += s * wLow;
            high[r] += s * wHigh;
        }
    }
    for (int r = 0; r < Rows; ++r) {
        storeLanes(y + r * yStride, low[r]);
        storeLanes(y + r * yStride + 8, high[r]);
    }
}

using TileFunction = void (*)(const float*, qsizetype, const PackedMatrix::Panel*, qsizetype, qsizetype, const float*,
                              float*, qsizetype);
constexpr TileFunction tileOfRows[tileRows + 1] = {nullptr,         multiplyTile<1>, multiplyTile<2>, multiplyTile<3>,
                                                   multiplyTile<4>, multiplyTile<5>, multiplyTile<6>};

} // namespace

PackedMatrix::PackedMatrix(const float* weights, qsizetype rows, qsizetype columns, const float* bias)
    : m_rows(rows)
    , m_columns(columns)
    , m_panels(size_t(rows * (columns / panelWidth)))
    , m_bias(bias, bias + columns)
{
    Q_ASSERT(columns % panelWidth == 0);
    for (qsizetype p = 0; p < columns / panelWidth; ++p) {
        for (qsizetype k = 0; k < rows; ++k)
            std::memcpy(m_panels[size_t(p * rows + k)].values, weights + k * columns + p * panelWidth,
                        sizeof(Panel::values));
    }
}

void PackedMatrix::multiplyPanels(const float* x, qsizetype xStride, qsizetype count, float* y, qsizetype yStride,
                                  qsizetype firstPanel, qsizetype endPanel) const
{
    for (qsizetype blockStart = 0; blockStart < count; blockStart += rowBlock) {
        const qsizetype blockEnd = std::min(count, blockStart + rowBlock);
        for (qsizetype p = firstPanel; p < endPanel; ++p) {
            const Panel* panel = m_panels.data() + p * m_rows;
            for (qsizetype depthStart = 0; depthStart < m_rows; depthStart += depthBlock) {
                const qsizetype depthEnd = std::min(m_rows, depthStart + depthBlock);
                // Tiles of even height (14 rows: 5, 5, 4), since a low tile wastes most of its loads.
                const qsizetype blockRows = blockEnd - blockStart;
                const qsizetype tiles = (blockRows + tileRows - 1) / tileRows;
                for (qsizetype tile = 0; tile < tiles; ++tile) {
                    const qsizetype r = blockStart + blockRows * tile / tiles;
                    const int rows = int(blockStart + blockRows * (tile + 1) / tiles - r);
                    tileOfRows[rows](x + r * xStride, xStride, panel, depthStart, depthEnd,
                                     m_bias.data() + p * panelWidth, y + r * yStride + p * panelWidth, yStride);
                }
            }
        }
    }
}

void PackedMatrix::multiply(const float* x, qsizetype xStride, qsizetype count, float* y, qsizetype yStride,
                            QThreadPool* pool) const
{
    const qsizetype panels = m_columns / panelWidth;
    const qsizetype work = count * m_rows * m_columns;
    const int parts = (pool == nullptr || work < parallelWork)
                          ? 1
                          : int(std::min<qsizetype>(4 * (pool->maxThreadCount() + 1), panels));
    parallelFor(parts > 1 ? pool : nullptr, parts, [&](int part) {
        multiplyPanels(x, xStride, count, y, yStride, panels * part / parts, panels * (part + 1) / parts);
    });
}

} // namespace vectorvault
