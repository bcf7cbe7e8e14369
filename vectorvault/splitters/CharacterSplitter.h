#pragma once

#include "vectorvault/TextSplitterProtocol.h"

#include <QString>

#include <optional>

namespace vectorvault {

// Cuts a text at one separator and groups the pieces, chunkSize pieces a chunk, the last `overlap` pieces of a
// chunk starting the next.
class CharacterSplitter final : public TextSplitterProtocol {
public:
    explicit CharacterSplitter(std::optional<QString> separator = std::nullopt);

    const QString& separator() const { return m_separator; }
    // The chunks, trimmed of blanks; no token lists. A negative overlap counts as none.
    TextChunks chunk(const QString& text, int chunkSize, int overlap) const override;

private:
    QString m_separator;
};

} // namespace vectorvault
