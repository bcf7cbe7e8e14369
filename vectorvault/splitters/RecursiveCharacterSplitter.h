#pragma once

#include "vectorvault/TextSplitterProtocol.h"
#include "vectorvault/splitters/CharacterSplitter.h"

namespace vectorvault {

// Cuts a text at the coarsest separator (paragraph, line, full stop, blank) that leaves no piece longer than the
// chunk size in characters, and packs consecutive pieces into chunks.
class RecursiveCharacterSplitter final : public TextSplitterProtocol {
public:
    RecursiveCharacterSplitter() = default;

    // The chunks, trimmed of blanks, and for each the inner character splitter's chunks of it. The overlap has no
    // effect.
    TextChunks chunk(const QString& text, int chunkSize, int overlap) const override;

private:
    CharacterSplitter m_characterSplitter;
};

} // namespace vectorvault
