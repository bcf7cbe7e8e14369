#include "vectorvault/tokenizers/WordpieceTokenizer.h"

#include <QChar>

namespace vectorvault {
namespace {

qsizetype codePointCount(std::u16string_view text)
{
    qsizetype count = 0;
    for (const char16_t unit : text)
        count += !QChar::isLowSurrogate(unit);
    return count;
}

} // namespace

WordpieceTokenizer::WordpieceTokenizer(std::shared_ptr<const BertVocabulary> vocabulary, qsizetype maxInputCharsPerWord)
    : m_vocabulary(std::move(vocabulary))
    , m_maxInputCharsPerWord(maxInputCharsPerWord)
{}

QStringList WordpieceTokenizer::pieces(QStringView token) const
{
    std::vector<std::int32_t> ids;
    appendPieceIds(std::u16string_view(token.utf16(), static_cast<std::size_t>(token.size())), ids);
    QStringList result;
    result.reserve(static_cast<qsizetype>(ids.size()));
    for (const std::int32_t id : ids)
        result.append(m_vocabulary->token(id));
    return result;
}

void WordpieceTokenizer::appendPieceIds(std::u16string_view token, std::vector<std::int32_t>& ids) const
{
    if (token.empty())
        return;
    // The limit counts code points, as the reference does; a token of fewer units cannot exceed it.
    if (static_cast<qsizetype>(token.size()) > m_maxInputCharsPerWord &&
        codePointCount(token) > m_maxInputCharsPerWord) {
        ids.push_back(m_vocabulary->unknownId());
        return;
    }
    const std::size_t mark = ids.size();
    for (std::size_t start = 0; start < token.size();) {
        // The longest vocabulary entry from here is what trying ever shorter candidates would find first.
        const BertVocabulary::Match match = m_vocabulary->longestPrefix(token.substr(start), start > 0);
        if (match.length == 0) {
            ids.resize(mark);
            ids.push_back(m_vocabulary->unknownId());
            return;
        }
        ids.push_back(match.id);
        start += match.length;
    }
}

} // namespace vectorvault
