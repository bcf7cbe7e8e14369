#include "settings/SecretField.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace quillwork {

SecretField::SecretField(const QString& placeholder, QWidget* parent)
    : QWidget(parent)
    , m_lineEdit(new QLineEdit(this))
    , m_reveal(new QToolButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_lineEdit, 1);
    row->addWidget(m_reveal);

    m_lineEdit->setPlaceholderText(placeholder);
    m_lineEdit->setAccessibleName(placeholder);
    m_lineEdit->setEchoMode(QLineEdit::Password);
    // A pasted key keeps its characters exactly: no completion, no prediction.
    m_lineEdit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                    Qt::ImhNoAutoUppercase);
    m_reveal->setText(tr("Show"));
    m_reveal->setCheckable(true);
    m_reveal->setToolTip(tr("Show or hide the token"));
    connect(m_reveal, &QToolButton::toggled, this, [this](bool shown) {
        m_lineEdit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        m_reveal->setText(shown ? tr("Hide") : tr("Show"));
    });
}

} // namespace quillwork
