#pragma once

#include <QList>
#include <QStringList>

#include <optional>

namespace vectorvault {

// The chunks of a text in text order and, for the splitters that count tokens, each chunk's tokens.
struct TextChunks {
    QStringList chunks;
    std::optional<QList<QStringList>> tokens;
};

// A text splitter. Splitters keep no shared mutable state and may be called from any thread.
class TextSplitterProtocol {
public:
    virtual ~TextSplitterProtocol() = default;

    virtual TextChunks chunk(const QString& text, int chunkSize, int overlap) const = 0;
};

} // namespace vectorvault
