#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace quillwork {

// The program's multi-line text input: monospaced, a grey placeholder while empty, keyboard focus when first shown,
// and a height that grows with the lines of the text (one line more than the text fills) up to a limit, after
// which it scrolls.
class CustomTextEditor final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomTextEditor)

public:
    static constexpr int lineHeight = 15;

    CustomTextEditor(const QString& placeholder, int scrollLineLimit, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // Shows a text the user did not type (the clipboard's) selected, so that the first key typed replaces it and a
    // send without typing sends it as it is.
    void offerText(const QString& text);
    bool isPlaceholderVisible() const { return m_isPlaceholderVisible; }
    QPlainTextEdit* editor() const { return m_editor; }

    // The editor's height for the current text: lineHeight times the line count, at most scrollLineLimit lines.
    int editorHeight() const;
    // The editor's font: 12 pixels, monospaced.
    static QFont editorFont();
    // The number of lines a text fills when laid out in a container of the given size, plus one (an empty text
    // counts 1). Counting stops at `stopAt`.
    static int visualLineCount(const QString& text, const QFont& font, QSize container, int stopAt);

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onTextChanged();
    void applyLook();

    QPlainTextEdit* m_editor;
    int m_scrollLineLimit;
    bool m_isPlaceholderVisible = true;
    bool m_focusedOnce = false;
};

} // namespace quillwork
