#pragma once

#include <QString>

class QLabel;

namespace quillwork {

// Shows `markdown` rendered in the label, and names the label by the text it shows: Qt names a Markdown label by its
// source, so a screen reader would read "[OpenAI API keys](https://…)" for a link.
void setMarkdownText(QLabel& label, const QString& markdown);

} // namespace quillwork
