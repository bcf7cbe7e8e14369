#include "vectorvault/splitters/TokenSplitter.h"

#include "vectorvault/splitters/TextPieces.h"

#include <algorithm>

namespace vectorvault {

TokenSplitter::TokenSplitter(std::shared_ptr<const TokenizerProtocol> tokenizer)
    : m_tokenizer(std::move(tokenizer))
{}

TextChunks TokenSplitter::chunk(const QString& text, int chunkSize, int /*overlap*/) const
{
    QStringList chunks;
    QList<QStringList> windows;
    if (TextPieces::trimBlanks(text).isEmpty())
        return {chunks, windows};
    // A window of no tokens would never advance.
    const qsizetype limit = std::clamp(chunkSize, 1, hardTokenLimit);
    const QStringList tokens = m_tokenizer->tokenize(text);
    for (qsizetype start = 0; start < tokens.size();) {
        const QStringList window = tokens.mid(start, std::min(limit, tokens.size() - start));
        QString windowText = m_tokenizer->detokenize(window);
        if (TextPieces::trimBlanks(windowText).isEmpty()) {
            start += window.size();
            continue;
        }
        qsizetype sentenceEnd = -1;
        for (const QChar mark : {QLatin1Char('.'), QLatin1Char('?'), QLatin1Char('!'), QLatin1Char('\n')})
            sentenceEnd = std::max(sentenceEnd, windowText.lastIndexOf(mark));
        if (sentenceEnd >= 0)
            windowText.truncate(sentenceEnd + 1);
        const QString chunkText = TextPieces::trimBlanks(windowText.replace(QLatin1Char('\n'), QLatin1Char(' ')));
        chunks.append(chunkText);
        windows.append(window);
        // The tokens after the window's last sentence end start the next window. A chunk that tokenizes to nothing
        // consumes its whole window, so the loop always advances.
        const qsizetype consumed = m_tokenizer->tokenize(chunkText).size();
        start += consumed > 0 ? std::min(consumed, tokens.size() - start) : window.size();
    }
    return {chunks, windows};
}

} // namespace vectorvault
