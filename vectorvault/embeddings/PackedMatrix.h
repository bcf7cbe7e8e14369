#pragma once

#include <QtGlobal>

#include <vector>

class QThreadPool;

namespace vectorvault {

// A weight matrix with its bias, laid out for the product x·W + b of a few rows x at a time: the columns are cut
// into panels of 16, each panel stored row after row, so the product streams every weight once per group of rows
// and needs no repacking per call. Immutable once built: one instance may serve several threads.
class PackedMatrix final {
public:
    PackedMatrix() = default;
    // weights: rows x columns, row-major; bias: columns values. The column count must be a multiple of 16.
    PackedMatrix(const float* weights, qsizetype rows, qsizetype columns, const float* bias);

    qsizetype rows() const { return m_rows; }
    qsizetype columns() const { return m_columns; }

    // y[r] = x[r]·W + b for the first `count` rows; rows are `xStride` and `yStride` floats apart. With a pool, the
    // panels are shared among its threads and the calling thread when the product is large enough.
    void multiply(const float* x, qsizetype xStride, qsizetype count, float* y, qsizetype yStride,
                  QThreadPool* pool) const;

    struct Panel {
        alignas(64) float values[16];
    };

private:
    void multiplyPanels(const float* x, qsizetype xStride, qsizetype count, float* y, qsizetype yStride,
                        qsizetype firstPanel, qsizetype endPanel) const;

    qsizetype m_rows = 0;
    qsizetype m_columns = 0;
    // Panel p's row k is m_panels[p * m_rows + k].
    std::vector<Panel> m_panels;
    std::vector<float> m_bias;
};

} // namespace vectorvault
