#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QComboBox;
class QLabel;

namespace quillwork {

// A titled pop-up choice of one setting: one row per choice, with help text, the current value's row chosen.
// Choosing a row reports its value; rows without a value (placeholders) change nothing.
class PickerView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickerView)

public:
    struct Row {
        QString label;
        QString helpText;
        QVariant value; // invalid for a placeholder row
        bool enabled = true;
    };

    QComboBox* comboBox() const { return m_combo; }
    QString title() const;
    // The rows shown, in order.
    QList<Row> rows() const { return m_rows; }

Q_SIGNALS:
    void chosen(const QVariant& value);

protected:
    PickerView(const QString& title, QWidget* parent);
    // Replaces the rows; the row whose value equals `current` is chosen, none when no row has it.
    void setRows(const QList<Row>& rows, const QVariant& current);

private:
    QLabel* m_title;
    QComboBox* m_combo;
    QList<Row> m_rows;
    bool m_filling = false;
};

} // namespace quillwork
