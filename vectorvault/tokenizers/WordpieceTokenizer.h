#pragma once

#include "vectorvault/tokenizers/BertVocabulary.h"

#include <QStringList>

#include <memory>
#include <string_view>
#include <vector>

namespace vectorvault {

// The second stage of BERT tokenization: cuts one basic token into the longest vocabulary pieces from its start,
// continuation pieces marked "##". A token with a part that no piece matches, or longer than the limit, is
// unknown as a whole.
class WordpieceTokenizer final {
public:
    WordpieceTokenizer(std::shared_ptr<const BertVocabulary> vocabulary, qsizetype maxInputCharsPerWord = 100);

    // The pieces of one basic token.
    QStringList pieces(QStringView token) const;
    // Appends the ids of the pieces of one basic token.
    void appendPieceIds(std::u16string_view token, std::vector<std::int32_t>& ids) const;

    const QString& unkToken() const { return m_vocabulary->token(m_vocabulary->unknownId()); }
    qsizetype maxInputCharsPerWord() const { return m_maxInputCharsPerWord; }

private:
    std::shared_ptr<const BertVocabulary> m_vocabulary;
    qsizetype m_maxInputCharsPerWord;
};

} // namespace vectorvault
