#pragma once

#include <QWidget>

class QLabel;

namespace quillwork {

// A coloured dot followed by a short text: the settings window's way of showing a live state (the Ollama server,
// its test chat, accessibility access).
class StatusLight final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusLight)

public:
    explicit StatusLight(QWidget* parent = nullptr);

    void setState(const QColor& colour, const QString& text);
    QString text() const;
    QColor colour() const;

private:
    QLabel* m_dot;
    QLabel* m_text;
    QColor m_colour;
};

} // namespace quillwork
