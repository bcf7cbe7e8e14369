#pragma once

#include <QPlainTextEdit>

namespace quillwork {

// A borderless multi-line text field that is always exactly the given number of lines tall, however much text it
// holds; longer text scrolls inside it. Typing is never corrected.
class LinesTextEdit final : public QPlainTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinesTextEdit)

public:
    LinesTextEdit(int lines, const QString& placeholder, QWidget* parent = nullptr);

    int lines() const { return m_lines; }
    // Replaces the text only when it differs, so that a refresh from the settings leaves the cursor alone.
    void showText(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fixHeight();

    int m_lines;
};

} // namespace quillwork
