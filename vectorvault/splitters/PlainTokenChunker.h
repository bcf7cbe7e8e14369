#pragma once

#include "vectorvault/TextSplitterProtocol.h"
#include "vectorvault/TokenizerProtocol.h"

namespace vectorvault {

// The recursive token splitter's algorithm for any tokenizer: every chunk text is tokenized again after each piece
// that joins it.
class PlainTokenChunker final {
public:
    explicit PlainTokenChunker(const TokenizerProtocol& tokenizer);

    TextChunks chunk(const QString& text, qsizetype limit) const;

private:
    TextChunks pack(const QStringList& pieces, const QList<QStringList>& pieceTokens, const QString& separator,
                    qsizetype limit) const;

    const TokenizerProtocol& m_tokenizer;
};

} // namespace vectorvault
