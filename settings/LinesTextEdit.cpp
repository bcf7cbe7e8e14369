#include "settings/LinesTextEdit.h"

#include <QEvent>
#include <QTextDocument>

namespace quillwork {

LinesTextEdit::LinesTextEdit(int lines, const QString& placeholder, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_lines(lines)
{
    setPlaceholderText(placeholder);
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // The panel behind the field shows through.
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    fixHeight();
}

void LinesTextEdit::showText(const QString& text)
{
    if (toPlainText() != text)
        setPlainText(text);
}

void LinesTextEdit::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fixHeight();
}

void LinesTextEdit::fixHeight()
{
    const QMargins margins = contentsMargins();
    const int height = fontMetrics().lineSpacing() * m_lines + 2 * int(document()->documentMargin()) + margins.top() +
                       margins.bottom();
    setFixedHeight(height);
}

} // namespace quillwork
