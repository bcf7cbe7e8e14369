#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace vectorvault {

// The text of a PDF document through poppler, in reading order: a page set in columns gives one column after the
// other. The text is pdftotext's by default, each page ending with a form feed, so the words of one page never run
// into those of the next.
struct PdfText {
    // Bounds on the work a document may ask for; a page is never cut short, so the time is checked between pages.
    struct Limits {
        int pages = 10000;
        std::chrono::milliseconds time = std::chrono::seconds(60);
    };
    enum class Stop { AtTheEnd, PageLimit, TimeLimit };

    QString text;
    int pagesRead = 0;
    int pageCount = 0;
    Stop stop = Stop::AtTheEnd;

    // The text of the document held in `pdf`, up to the limits (the time limit still lets the first page be read);
    // none when it is no PDF document or is locked by a password.
    static std::optional<PdfText> read(const QByteArray& pdf, const Limits& limits);
};

} // namespace vectorvault
