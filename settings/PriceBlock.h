#pragma once

#include "app/ModelPriceRows.h"

#include <QWidget>

class QGridLayout;

namespace quillwork {

// The figures under a model picker: labels in a right-aligned column, values beside them, indented and gray.
class PriceBlock final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PriceBlock)

public:
    explicit PriceBlock(QWidget* parent = nullptr);

    void setRows(const QList<PriceRow>& rows);
    QList<PriceRow> rows() const { return m_rows; }

private:
    QGridLayout* m_grid;
    QList<PriceRow> m_rows;
};

} // namespace quillwork
