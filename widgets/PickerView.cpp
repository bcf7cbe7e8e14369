#include "widgets/PickerView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>

namespace quillwork {

PickerView::PickerView(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_combo(new QComboBox(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_title);
    row->addWidget(m_combo, 1);
    m_title->setBuddy(m_combo);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (m_filling || index < 0 || index >= m_rows.size()) {
            return;
        }
        const QVariant value = m_rows.at(index).value;
        if (value.isValid()) {
            Q_EMIT chosen(value);
        }
    });
}

QString PickerView::title() const
{
    return m_title->text();
}

void PickerView::setRows(const QList<Row>& rows, const QVariant& current)
{
    m_filling = true;
    m_rows = rows;
    m_combo->clear();
    int chosenIndex = -1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& row = rows.at(i);
        m_combo->addItem(row.label, row.value);
        m_combo->setItemData(static_cast<int>(i), row.helpText, Qt::ToolTipRole);
        if (!row.enabled) {
            if (auto* model = qobject_cast<QStandardItemModel*>(m_combo->model())) {
                model->item(static_cast<int>(i))->setEnabled(false);
            }
        }
        if (row.value.isValid() && row.value == current) {
            chosenIndex = static_cast<int>(i);
        }
    }
    // A placeholder row alone stays shown; otherwise a stored choice that is not offered shows no row chosen.
    m_combo->setCurrentIndex(chosenIndex >= 0 || rows.size() != 1 || rows.first().value.isValid() ? chosenIndex : 0);
    // The box keeps its rows whole: a combo box remembers the least width of its first rows ("Loading..."), and a
    // narrow window would cut the rows that came later.
    m_combo->setMinimumWidth(m_combo->sizeHint().width());
    m_filling = false;
}

} // namespace quillwork
