#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vectorvault {

// The sentence encoder's tokenizer: NFKC, "▁" before the text and in place of every space, then the segmentation
// into scored pieces with the best total score. It reproduces the published model's own tokenizer id for id,
// including its tie-breaking, since the ids decide the embedding.
class SentencePieceEncoder final {
public:
    // Reads the JSON list of [piece, score] pairs; no value when the file cannot be read or is not such a list.
    static std::optional<SentencePieceEncoder> load(const QString& vocabularyPath);

    // The token ids of a text; id 0 stands for a run of characters that no piece covers. Empty text, no ids.
    QList<int> encode(const QString& text) const;
    // The number of ids, reserved ones included.
    qsizetype size() const { return m_scores.size(); }

    static constexpr int unknownId = 0;

private:
    SentencePieceEncoder() = default;

    // A trie over the pieces' code points: node 0 is the root, m_children maps (node, code point) to a node.
    int childOf(int node, char32_t codePoint) const;
    int addChild(int node, char32_t codePoint);

    QHash<quint64, int> m_children;
    QList<int> m_pieceAtNode{-1};
    QList<double> m_scores;
    QList<int> m_lengths;
};

} // namespace vectorvault
