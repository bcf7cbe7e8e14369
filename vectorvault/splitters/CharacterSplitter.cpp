#include "vectorvault/splitters/CharacterSplitter.h"

#include "vectorvault/splitters/TextPieces.h"

#include <algorithm>

namespace vectorvault {

CharacterSplitter::CharacterSplitter(std::optional<QString> separator)
    : m_separator(separator.value_or(QString()))
{}

TextChunks CharacterSplitter::chunk(const QString& text, int chunkSize, int overlap) const
{
    const qsizetype kept = std::max(overlap, 0);
    QStringList chunks;
    QStringList current;
    for (const QString& piece : TextPieces::split(text, m_separator)) {
        if (current.size() < chunkSize) {
            current.append(piece);
            continue;
        }
        chunks.append(TextPieces::trimBlanks(current.join(m_separator)));
        current = current.mid(std::max<qsizetype>(current.size() - kept, 0));
        current.append(piece);
    }
    if (!current.isEmpty())
        chunks.append(TextPieces::trimBlanks(current.join(m_separator)));
    return {chunks, std::nullopt};
}

} // namespace vectorvault
