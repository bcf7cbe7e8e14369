#include "widgets/MarkdownHtml.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <QByteArray>

#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace quillwork {
namespace {

constexpr std::array<const char*, 5> extensionNames{"table", "strikethrough", "autolink", "tasklist", "tagfilter"};

// QTextBrowser draws no check boxes: task-list items show ballot boxes instead.
QString replaceTaskCheckboxes(QString html)
{
    html.replace(QStringLiteral("<input type=\"checkbox\" checked=\"\" disabled=\"\" /> "), QStringLiteral("\u2611 "));
    html.replace(QStringLiteral("<input type=\"checkbox\" disabled=\"\" /> "), QStringLiteral("\u2610 "));
    return html;
}

} // namespace

QString markdownToHtml(const QString& markdown)
{
    static std::once_flag registered;
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });

    const std::unique_ptr<cmark_parser, void (*)(cmark_parser*)> parser(cmark_parser_new(CMARK_OPT_DEFAULT),
                                                                        cmark_parser_free);
    for (const char* name : extensionNames) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) {
            cmark_parser_attach_syntax_extension(parser.get(), extension);
        }
    }
    const QByteArray utf8 = markdown.toUtf8();
    cmark_parser_feed(parser.get(), utf8.constData(), static_cast<size_t>(utf8.size()));
    const std::unique_ptr<cmark_node, void (*)(cmark_node*)> document(cmark_parser_finish(parser.get()),
                                                                      cmark_node_free);
    const std::unique_ptr<char, void (*)(void*)> html(
        cmark_render_html(document.get(), CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser.get())),
        std::free);
    return replaceTaskCheckboxes(QString::fromUtf8(html.get()));
}

} // namespace quillwork
