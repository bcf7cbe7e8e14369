#include "vectorvault/splitters/TextPieces.h"

#include <QTextBoundaryFinder>

namespace vectorvault {
namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

std::vector<TextPieces::Range> TextPieces::splitRanges(const QString& text, const QString& separator)
{
    if (separator.isEmpty())
        return {Range{0, text.size()}};
    std::vector<Range> ranges;
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, start)) {
        ranges.push_back({start, at - start});
        start = at + separator.size();
    }
    ranges.push_back({start, text.size() - start});
    return ranges;
}

QStringList TextPieces::split(const QString& text, const QString& separator)
{
    return textsOf(text, splitRanges(text, separator));
}

std::vector<TextPieces::Range> TextPieces::characterRanges(const QString& text)
{
    std::vector<Range> ranges;
    ranges.reserve(static_cast<std::size_t>(text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        // Qt 6.4 puts a boundary inside a surrogate pair after Thai text; a character is never cut in half.
        if (end < text.size() && text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate())
            continue;
        ranges.push_back({start, end - start});
        start = end;
    }
    return ranges;
}

QStringList TextPieces::characters(const QString& text)
{
    return textsOf(text, characterRanges(text));
}

qsizetype TextPieces::characterCount(const QString& text)
{
    return static_cast<qsizetype>(characterRanges(text).size());
}

QString TextPieces::trimBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start).toString();
}

QStringList TextPieces::textsOf(const QString& text, const std::vector<Range>& ranges)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(ranges.size()));
    for (const Range& range : ranges)
        texts.append(text.mid(range.start, range.length));
    return texts;
}

} // namespace vectorvault
