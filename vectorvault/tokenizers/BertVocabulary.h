#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace vectorvault {

// A WordPiece vocabulary: one token per line, ids by position among the non-empty lines. Immutable once read, so
// every tokenizer of the process shares one.
class BertVocabulary final {
public:
    struct Loaded {
        std::shared_ptr<const BertVocabulary> vocabulary; // null on error
        QString error;
    };

    // The vocabulary of the library's resource bundle, read and parsed once per process. Stops the process when the
    // bundle's file is missing or unusable: the installation is damaged.
    static std::shared_ptr<const BertVocabulary> shared();
    // Reads a vocabulary file. One without "[UNK]", "[CLS]" or "[SEP]" is an error.
    static Loaded fromFile(const QString& path);
    static Loaded fromText(const QString& text);

    qsizetype size() const { return m_tokens.size(); }
    // The id of a token (the later one of a token listed twice), or -1.
    std::int32_t id(const QString& token) const { return m_ids.value(token, -1); }
    const QString& token(std::int32_t id) const { return m_tokens.at(id); }
    std::int32_t unknownId() const { return m_unknownId; }
    std::int32_t classifierId() const { return m_classifierId; }
    std::int32_t separatorId() const { return m_separatorId; }

    // Greedy longest match: the id and length (in UTF-16 units) of the longest token that starts `text`, looked up
    // among the continuation pieces ("##…") when `continuation` is set. Length 0 when none matches.
    struct Match {
        std::int32_t id;
        std::size_t length;
    };
    Match longestPrefix(std::u16string_view text, bool continuation) const
    {
        std::int32_t node = continuation ? m_continuationRoot : 0;
        Match best{-1, 0};
        for (std::size_t i = 0; i < text.size() && node >= 0; ++i) {
            node = child(node, text[i]);
            if (node >= 0 && m_nodeIds[static_cast<std::size_t>(node)] >= 0)
                best = {m_nodeIds[static_cast<std::size_t>(node)], i + 1};
        }
        return best;
    }

private:
    BertVocabulary() = default;
    void build(const QStringList& tokens);
    std::int32_t addChild(std::int32_t node, char16_t unit);
    void grow();

    static std::uint64_t slotKey(std::int32_t node, char16_t unit)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(node)) << 16 | unit) + 1;
    }
    static std::size_t slotHash(std::uint64_t key)
    {
        return static_cast<std::size_t>(key * 0x9E3779B97F4A7C15ULL >> 20);
    }
    std::int32_t child(std::int32_t node, char16_t unit) const
    {
        const std::uint64_t key = slotKey(node, unit);
        for (std::size_t slot = slotHash(key) & m_mask;; slot = (slot + 1) & m_mask) {
            const Slot& candidate = m_slots[slot];
            if (candidate.key == key)
                return candidate.child;
            if (candidate.key == 0)
                return -1;
        }
    }

    struct Slot {
        std::uint64_t key; // 0: empty
        std::int32_t child;
    };

    QStringList m_tokens;
    QHash<QString, std::int32_t> m_ids;
    // A trie over the tokens' UTF-16 units: its edges in an open-addressing table, the id ending at each node.
    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_edges = 0;
    std::vector<std::int32_t> m_nodeIds;
    std::int32_t m_continuationRoot = -1;
    std::int32_t m_unknownId = -1;
    std::int32_t m_classifierId = -1;
    std::int32_t m_separatorId = -1;
};

} // namespace vectorvault
