#include "vectorvault/splitters/RecursiveCharacterSplitter.h"

#include "vectorvault/splitters/TextPieces.h"

#include <array>

namespace vectorvault {
namespace {

const std::array<QString, 4> separators{QStringLiteral("\n\n"), QStringLiteral("\n"), QStringLiteral("."),
                                        QStringLiteral(" ")};

} // namespace

TextChunks RecursiveCharacterSplitter::chunk(const QString& text, int chunkSize, int /*overlap*/) const
{
    for (const QString& separator : separators) {
        const QStringList pieces = TextPieces::split(text, separator);
        QList<qsizetype> pieceCounts;
        bool fits = true;
        for (const QString& piece : pieces) {
            pieceCounts.append(m_characterSplitter.chunk(piece, chunkSize, 0).chunks.size());
            if (TextPieces::characterCount(piece) > chunkSize) {
                fits = false;
                break;
            }
        }
        if (!fits)
            continue;

        QStringList chunks;
        QList<QStringList> chunkPieces;
        QString current;
        qsizetype running = 0;
        const auto emitChunk = [&] {
            chunks.append(TextPieces::trimBlanks(current));
            chunkPieces.append(m_characterSplitter.chunk(current, chunkSize, 0).chunks);
        };
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const qsizetype count = pieceCounts.at(i);
            if (running + count < chunkSize) {
                current += pieces.at(i) + separator;
                running += count;
            } else {
                emitChunk();
                current = pieces.at(i) + separator;
                running = count;
            }
        }
        if (!current.isEmpty())
            emitChunk();
        return {chunks, chunkPieces};
    }
    return {QStringList(), QList<QStringList>()};
}

} // namespace vectorvault
