#include "settings/PriceBlock.h"

#include "settings/SettingsStyle.h"
#include "widgets/MarkdownLabel.h"

#include <QGridLayout>
#include <QLabel>

namespace quillwork {

PriceBlock::PriceBlock(QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(8, 0, 0, 0);
    m_grid->setVerticalSpacing(0);
    m_grid->setColumnStretch(2, 1);
}

void PriceBlock::setRows(const QList<PriceRow>& rows)
{
    if (rows == m_rows)
        return;
    m_rows = rows;
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int row = 0; row < rows.size(); ++row) {
        auto* label = SettingsStyle::grayLabel(QString(), this);
        setMarkdownText(*label, rows[row].label);
        m_grid->addWidget(label, row, 0, Qt::AlignRight);
        auto* value = SettingsStyle::grayLabel(rows[row].value, this);
        value->setTextFormat(Qt::PlainText);
        m_grid->addWidget(value, row, 1, Qt::AlignLeft);
    }
}

} // namespace quillwork
