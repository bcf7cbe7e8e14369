#pragma once

#include <QString>

namespace quillwork {

// GitHub-flavoured Markdown (tables, strike-through, autolinks, task lists) as HTML that QTextBrowser can show.
// Raw HTML in the Markdown is not passed through: a model's answer is shown, never interpreted as markup.
QString markdownToHtml(const QString& markdown);

} // namespace quillwork
