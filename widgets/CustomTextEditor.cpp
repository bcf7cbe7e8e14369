#include "widgets/CustomTextEditor.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace quillwork {
namespace {

// Space between the text and the editor's edge, above and below the lines.
constexpr int verticalMargin = 2;

int wrappedLines(const QString& paragraph, const QFont& font, qreal width, int stopAt)
{
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && lines < stopAt; line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

} // namespace

CustomTextEditor::CustomTextEditor(const QString& placeholder, int scrollLineLimit, QWidget* parent)
    : QWidget(parent)
    , m_editor(new QPlainTextEdit(this))
    , m_scrollLineLimit(scrollLineLimit)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor);
    m_editor->setObjectName(QStringLiteral("customTextEditor"));
    m_editor->setPlaceholderText(placeholder);
    // What the field is for, said to screen readers, which do not read a placeholder.
    m_editor->setAccessibleName(placeholder);
    m_editor->setFont(editorFont());
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setTabChangesFocus(true);
    m_editor->document()->setDocumentMargin(verticalMargin);
    m_editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &CustomTextEditor::onTextChanged);
    setFocusProxy(m_editor);
    applyLook();
}

QString CustomTextEditor::text() const
{
    return m_editor->toPlainText();
}

void CustomTextEditor::setText(const QString& text)
{
    if (text != this->text()) {
        m_editor->setPlainText(text);
    }
}

void CustomTextEditor::offerText(const QString& text)
{
    setText(text);
    QTextCursor cursor = m_editor->textCursor();
    cursor.select(QTextCursor::Document);
    m_editor->setTextCursor(cursor);
}

QFont CustomTextEditor::editorFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    return font;
}

int CustomTextEditor::editorHeight() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The container is as wide as the screen: the count follows the text's line breaks, not the editor's width.
    const QSize container = screen ? screen->availableSize() : QSize(0, 0);
    const int lines = visualLineCount(text(), editorFont(), container, m_scrollLineLimit);
    return lineHeight * std::min(m_scrollLineLimit, lines);
}

int CustomTextEditor::visualLineCount(const QString& text, const QFont& font, QSize container, int stopAt)
{
    int count = 1;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < paragraphs.size() && count < stopAt; ++i) {
        const bool last = i + 1 == paragraphs.size();
        // A line break belongs to the line it ends; the empty line after a final break holds no text.
        if (last && paragraphs[i].isEmpty()) {
            break;
        }
        count += std::max(1, wrappedLines(paragraphs[i], font, container.width(), stopAt - count));
    }
    return std::min(count, std::max(stopAt, 1));
}

void CustomTextEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        m_editor->setFocus(Qt::OtherFocusReason);
    }
}

void CustomTextEditor::onTextChanged()
{
    applyLook();
    Q_EMIT textChanged(text());
}

void CustomTextEditor::applyLook()
{
    m_isPlaceholderVisible = m_editor->document()->isEmpty();
    QPalette look = m_editor->palette();
    // The empty editor is drawn at a quarter of its opacity, so the placeholder reads as a hint.
    look.setColor(QPalette::Base, QColor(0, 0, 0, m_isPlaceholderVisible ? 64 : 255));
    look.setColor(QPalette::Text, QColor(235, 235, 235));
    look.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    m_editor->setPalette(look);
    m_editor->setFixedHeight(editorHeight() + 2 * verticalMargin);
}

} // namespace quillwork
