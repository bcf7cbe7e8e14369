#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace quillwork {

// A single-line field for a secret: hidden as typed, with a toggle that reveals it.
class SecretField final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SecretField)

public:
    explicit SecretField(const QString& placeholder, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_lineEdit; }
    QToolButton* revealButton() const { return m_reveal; }

private:
    QLineEdit* m_lineEdit;
    QToolButton* m_reveal;
};

} // namespace quillwork
