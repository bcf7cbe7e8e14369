#include "vectorvault/splitters/RecursiveTokenSplitter.h"

#include "vectorvault/splitters/IncrementalTokenChunker.h"
#include "vectorvault/splitters/PlainTokenChunker.h"
#include "vectorvault/tokenizers/IncrementalTokenizer.h"

#include <algorithm>

namespace vectorvault {

const std::array<QString, 5> RecursiveTokenSplitter::separators{QStringLiteral("\n\n"), QStringLiteral("\n"),
                                                                QStringLiteral("."), QStringLiteral(" "), QString()};

RecursiveTokenSplitter::RecursiveTokenSplitter(std::shared_ptr<const TokenizerProtocol> tokenizer)
    : m_tokenizer(std::move(tokenizer))
{}

TextChunks RecursiveTokenSplitter::chunk(const QString& text, int chunkSize, int /*overlap*/) const
{
    const qsizetype limit = std::min(chunkSize, hardTokenLimit);
    if (const auto* incremental = dynamic_cast<const IncrementalTokenizer*>(m_tokenizer.get()))
        return IncrementalTokenChunker(*incremental).chunk(text, limit);
    return PlainTokenChunker(*m_tokenizer).chunk(text, limit);
}

} // namespace vectorvault
