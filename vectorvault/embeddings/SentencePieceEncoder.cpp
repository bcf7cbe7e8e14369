#include "vectorvault/embeddings/SentencePieceEncoder.h"

#include "vectorvault/VectorvaultLog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace vectorvault {
namespace {

// Ids below this are reserved (unknown, sentence marks, spare tokens) and never matched as pieces.
constexpr int reservedIds = 6;
constexpr char32_t wordStart = U'\u2581';

quint64 childKey(int node, char32_t codePoint)
{
    return (quint64(quint32(node)) << 32) | codePoint;
}

} // namespace

std::optional<SentencePieceEncoder> SentencePieceEncoder::load(const QString& vocabularyPath)
{
    QFile file(vocabularyPath);
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("Failed to read the sentence encoder's vocabulary %1: %2")
                .arg(vocabularyPath, file.errorString()));
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isArray() || document.array().size() <= reservedIds) {
        log(QStringLiteral("Failed to read the sentence encoder's vocabulary %1: not a list of pieces")
                .arg(vocabularyPath));
        return std::nullopt;
    }
    SentencePieceEncoder encoder;
    const QJsonArray pieces = document.array();
    encoder.m_scores.reserve(pieces.size());
    encoder.m_lengths.reserve(pieces.size());
    for (qsizetype id = 0; id < pieces.size(); ++id) {
        const QJsonArray entry = pieces.at(id).toArray();
        const QList<uint> codePoints = entry.at(0).toString().toUcs4();
        // A null score counts as 0; scores stay doubles, since a float would change tie-breaks.
        encoder.m_scores.append(entry.at(1).toDouble(0.0));
        // Backtracking steps over the chosen piece; the unknown id covers one character.
        encoder.m_lengths.append(id == unknownId ? 1 : int(codePoints.size()));
        if (id < reservedIds || codePoints.isEmpty())
            continue;
        int node = 0;
        for (const uint codePoint : codePoints)
            node = encoder.addChild(node, char32_t(codePoint));
        // A piece listed twice keeps its last id.
        encoder.m_pieceAtNode[node] = int(id);
    }
    return encoder;
}

int SentencePieceEncoder::childOf(int node, char32_t codePoint) const
{
    return m_children.value(childKey(node, codePoint), -1);
}

int SentencePieceEncoder::addChild(int node, char32_t codePoint)
{
    const int existing = childOf(node, codePoint);
    if (existing >= 0)
        return existing;
    const int child = int(m_pieceAtNode.size());
    m_pieceAtNode.append(-1);
    m_children.insert(childKey(node, codePoint), child);
    return child;
}

QList<int> SentencePieceEncoder::encode(const QString& text) const
{
    const QString normalized = text.normalized(QString::NormalizationForm_KC);
    if (normalized.isEmpty())
        return {};
    QList<char32_t> symbols;
    symbols.reserve(normalized.size() + 1);
    symbols.append(wordStart);
    for (const uint codePoint : normalized.toUcs4())
        symbols.append(codePoint == U' ' ? wordStart : char32_t(codePoint));
    const qsizetype n = symbols.size();

    // The best path reaches each position by the edges that end there, taken in ascending start order: walking the
    // starts in order and scoring each edge as the trie finds it does that, and keeps no list of edges, whose
    // thousands of small blocks per chunk made the embedding threads queue for the allocator. A best total of
    // exactly 0 counts as "nothing yet", and a tie goes to the later edge: the published tokenizer does both, and
    // the ids must match it.
    QList<double> best(n + 1, 0.0);
    QList<int> word(n + 1, unknownId);
    const auto reach = [&best, &word](qsizetype start, qsizetype end, double score, int id) {
        const double total = score + best.at(start);
        if (best.at(end) == 0.0 || total >= best.at(end)) {
            best[end] = total;
            word[end] = id;
        }
    };
    for (qsizetype start = 0; start < n; ++start) {
        bool matched = false;
        int node = 0;
        for (qsizetype end = start; end < n; ++end) {
            node = childOf(node, symbols.at(end));
            if (node < 0)
                break;
            const int id = m_pieceAtNode.at(node);
            if (id >= 0) {
                reach(start, end + 1, m_scores.at(id), id);
                matched = true;
            }
        }
        if (!matched)
            reach(start, start + 1, 0.0, unknownId);
    }

    QList<int> reversed;
    for (qsizetype end = n; end > 0; end -= m_lengths.at(word.at(end)))
        reversed.append(word.at(end));
    QList<int> ids;
    ids.reserve(reversed.size());
    for (auto it = reversed.crbegin(); it != reversed.crend(); ++it) {
        // A run of unknown characters becomes one unknown id.
        if (*it == unknownId && !ids.isEmpty() && ids.constLast() == unknownId)
            continue;
        ids.append(*it);
    }
    return ids;
}

} // namespace vectorvault
