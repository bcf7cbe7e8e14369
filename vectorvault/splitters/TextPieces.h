#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace vectorvault {

// Cutting and trimming shared by the splitters.
class TextPieces final {
public:
    TextPieces() = delete;

    struct Range {
        qsizetype start;
        qsizetype length;
        qsizetype end() const { return start + length; }
    };

    // The pieces between occurrences of a separator, empty pieces included; the whole text for the empty separator.
    static std::vector<Range> splitRanges(const QString& text, const QString& separator);
    static QStringList split(const QString& text, const QString& separator);
    // The user-perceived characters (grapheme clusters) of a text.
    static std::vector<Range> characterRanges(const QString& text);
    static QStringList characters(const QString& text);
    static qsizetype characterCount(const QString& text);
    // The text without spaces (Unicode space separators) and tabs at either end; line feeds stay.
    static QString trimBlanks(QStringView text);

private:
    static QStringList textsOf(const QString& text, const std::vector<Range>& ranges);
};

} // namespace vectorvault
