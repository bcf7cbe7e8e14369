#pragma once

#include "vectorvault/TokenizerProtocol.h"
#include "vectorvault/tokenizers/BasicTokenizer.h"
#include "vectorvault/tokenizers/BertVocabulary.h"
#include "vectorvault/tokenizers/IncrementalTokenizer.h"
#include "vectorvault/tokenizers/ModelInputs.h"
#include "vectorvault/tokenizers/WordpieceTokenizer.h"

#include <QList>

#include <memory>
#include <vector>

namespace vectorvault {

// WordPiece tokenization for uncased BERT vocabularies, equal to the reference BERT tokenizer (basic tokenizer and
// WordPiece), with the model inputs of a BERT model. Immutable: one instance may serve several threads.
class BertTokenizer final : public TokenizerProtocol, public IncrementalTokenizer {
public:
    // The model's sequence length: the length of every modelTokenIDs result.
    static constexpr qsizetype maxLen = 512;

    // On the library's vocabulary, read once per process and shared by every instance.
    BertTokenizer();
    explicit BertTokenizer(std::shared_ptr<const BertVocabulary> vocabulary);

    QStringList tokenize(const QString& text) const override;
    // Joins the tokens with spaces, gluing each "##" continuation to the token before it.
    QString detokenize(const QStringList& tokens) const override;

    // The vocabulary ids of tokens; a token outside the vocabulary gets the id of "[UNK]".
    QList<qint64> ids(const QStringList& tokens) const;
    // "[CLS]", the ids of the text's tokens (at most 510), "[SEP]", then zeros up to maxLen.
    QList<qint64> modelTokenIDs(const QString& text) const;
    // The ids and their attention mask (1 where the id is not 0) as arrays of shape [1, n].
    ModelInputs modelInputs(const QList<qint64>& ids) const;
    // As modelInputs, with segment ids: 0 before the first "[SEP]", 1 from it on.
    ModelInputsWithSegments modelInputsWithSegments(const QList<qint64>& ids) const;

    // The vocabulary ids of a text's tokens, without building the token strings.
    std::vector<std::int32_t> tokenIds(QStringView text) const;

    qsizetype appendTokenIds(QStringView text, qsizetype maxTokens, std::vector<std::int32_t>& ids) const override;
    QString tokenOf(std::int32_t id) const override;
    bool continuesIndependently(QChar lastChar, QStringView text) const override;
    qsizetype tokenCountBound(QStringView text) const override;

    const BasicTokenizer& basicTokenizer() const { return m_basicTokenizer; }
    const WordpieceTokenizer& wordpieceTokenizer() const { return m_wordpieceTokenizer; }
    const BertVocabulary& vocabulary() const { return *m_vocabulary; }

private:
    // Appends the ids of the tokens, a special token outside the vocabulary as -1 - its index in neverSplit. Stops
    // after maxTokens + 1 tokens.
    void appendIds(QStringView text, bool atPieceStart, std::vector<std::int32_t>& ids, std::size_t maxTokens) const;

    std::shared_ptr<const BertVocabulary> m_vocabulary;
    BasicTokenizer m_basicTokenizer;
    WordpieceTokenizer m_wordpieceTokenizer;
};

} // namespace vectorvault
