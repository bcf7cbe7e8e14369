#pragma once

#include <QString>

#include <optional>

namespace vectorvault {

// The text of a PDF document through poppler: its pages' texts in order, without separators; none when the file
// cannot be opened as a PDF or is locked by a password.
class PdfText final {
public:
    PdfText() = delete;

    static std::optional<QString> read(const QString& path);
};

} // namespace vectorvault
