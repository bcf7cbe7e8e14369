#include "widgets/MarkdownLabel.h"

#include <QLabel>
#include <QTextDocument>

namespace quillwork {

void setMarkdownText(QLabel& label, const QString& markdown)
{
    label.setTextFormat(Qt::MarkdownText);
    label.setText(markdown);
    QTextDocument shown;
    shown.setMarkdown(markdown);
    label.setAccessibleName(shown.toPlainText().trimmed());
}

} // namespace quillwork
