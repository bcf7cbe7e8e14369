#include "vectorvault/files/PdfText.h"

#include <QFile>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <memory>

namespace vectorvault {

namespace {

// poppler writes its complaints about a damaged file to standard error; the caller's one line says it instead.
void ignorePopplerMessage(const std::string&, void*)
{}

} // namespace

std::optional<QString> PdfText::read(const QString& path)
{
    static const bool quiet = [] {
        poppler::set_debug_error_function(ignorePopplerMessage, nullptr);
        return true;
    }();
    Q_UNUSED(quiet);
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_file(QFile::encodeName(path).toStdString()));
    if (!document || document->is_locked())
        return std::nullopt;
    QString text;
    for (int index = 0; index < document->pages(); ++index) {
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        if (!page)
            continue;
        const poppler::byte_array utf8 = page->text().to_utf8();
        text += QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }
    return text;
}

} // namespace vectorvault
