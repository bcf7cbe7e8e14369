#include "vectorvault/splitters/PlainTokenChunker.h"

#include "vectorvault/splitters/RecursiveTokenSplitter.h"
#include "vectorvault/splitters/TextPieces.h"

namespace vectorvault {

PlainTokenChunker::PlainTokenChunker(const TokenizerProtocol& tokenizer)
    : m_tokenizer(tokenizer)
{}

TextChunks PlainTokenChunker::chunk(const QString& text, qsizetype limit) const
{
    for (const QString& separator : RecursiveTokenSplitter::separators) {
        const QStringList pieces =
            separator.isEmpty() ? TextPieces::characters(text) : TextPieces::split(text, separator);
        QList<QStringList> pieceTokens;
        pieceTokens.reserve(pieces.size());
        bool fits = true;
        for (const QString& piece : pieces) {
            QStringList tokens = m_tokenizer.tokenize(piece);
            if (tokens.size() > limit) {
                fits = false;
                break;
            }
            pieceTokens.append(std::move(tokens));
        }
        if (fits)
            return pack(pieces, pieceTokens, separator, limit);
    }
    return {QStringList(), QList<QStringList>()};
}

TextChunks PlainTokenChunker::pack(const QStringList& pieces, const QList<QStringList>& pieceTokens,
                                   const QString& separator, qsizetype limit) const
{
    TextChunks result{QStringList(), QList<QStringList>()};
    QString current;
    QStringList tokens;
    const auto emitChunk = [&] {
        result.chunks.append(TextPieces::trimBlanks(current));
        result.tokens->append(tokens);
    };
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (tokens.size() + pieceTokens.at(i).size() < limit) {
            tokens += pieceTokens.at(i);
            current += pieces.at(i) + separator;
            // Joined pieces can tokenize to more than their tokens apart; the chunk keeps the longer list.
            const QStringList whole = m_tokenizer.tokenize(current);
            if (tokens.size() < whole.size())
                tokens = whole;
        } else {
            emitChunk();
            current = pieces.at(i) + separator;
            tokens = pieceTokens.at(i);
        }
    }
    if (!current.isEmpty())
        emitChunk();
    return result;
}

} // namespace vectorvault
