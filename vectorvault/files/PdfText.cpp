#include "vectorvault/files/PdfText.h"

#include <QDeadlineTimer>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <limits>
#include <memory>

namespace vectorvault {

namespace {

// poppler writes its complaints about a damaged file to standard error; the caller's one line says it instead.
void ignorePopplerMessage(const std::string&, void*)
{}

} // namespace

std::optional<PdfText> PdfText::read(const QByteArray& pdf, const Limits& limits)
{
    static const bool quiet = [] {
        poppler::set_debug_error_function(ignorePopplerMessage, nullptr);
        return true;
    }();
    Q_UNUSED(quiet);
    const QDeadlineTimer deadline(limits.time);
    if (pdf.size() > std::numeric_limits<int>::max())
        return std::nullopt;
    // poppler reads the bytes in place: `pdf` outlives the document.
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(pdf.constData(), int(pdf.size())));
    if (!document || document->is_locked())
        return std::nullopt;
    PdfText result;
    result.pageCount = document->pages();
    for (int index = 0; index < result.pageCount; ++index) {
        if (index >= limits.pages) {
            result.stop = Stop::PageLimit;
            break;
        }
        if (index > 0 && deadline.hasExpired()) {
            result.stop = Stop::TimeLimit;
            break;
        }
        ++result.pagesRead;
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        if (!page)
            continue;
        const poppler::byte_array utf8 =
            page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
        result.text += QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }
    return result;
}

} // namespace vectorvault
