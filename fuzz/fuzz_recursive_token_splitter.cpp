// The memory's chunker on arbitrary text and chunk sizes: no crash, every chunk within the limit plus its separator
// (with BERT tokens, at most one), no text lost
// (the chunks hold every character of the text but blanks and tabs, in order), and the same chunks as the plain
// algorithm that tokenizes every chunk text again.
#include "vectorvault/splitters/RecursiveTokenSplitter.h"
#include "vectorvault/splitters/TextPieces.h"
#include "vectorvault/tokenizers/BertTokenizer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The BERT tokens without the incremental shortcuts, so the splitter takes its plain road.
class PlainTokenizer final : public vectorvault::TokenizerProtocol {
public:
    explicit PlainTokenizer(std::shared_ptr<const vectorvault::BertTokenizer> bert)
        : m_bert(std::move(bert))
    {}
    QStringList tokenize(const QString& text) const override { return m_bert->tokenize(text); }
    QString detokenize(const QStringList& tokens) const override { return m_bert->detokenize(tokens); }

private:
    std::shared_ptr<const vectorvault::BertTokenizer> m_bert;
};

QString withoutBlanks(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        if (c != u'\t' && c.category() != QChar::Separator_Space)
            result.append(c);
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const auto bert = std::make_shared<const vectorvault::BertTokenizer>();
    static const vectorvault::RecursiveTokenSplitter splitter(bert);
    static const vectorvault::RecursiveTokenSplitter plainSplitter(std::make_shared<PlainTokenizer>(bert));
    // Small limits reach every separator with short inputs; 710 is what the memory asks for.
    const int chunkSize = data[0] == 255 ? 710 : data[0] % 40 + 1;
    const int limit = std::min(chunkSize, vectorvault::RecursiveTokenSplitter::hardTokenLimit);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));

    const vectorvault::TextChunks result = splitter.chunk(text, chunkSize, 10);
    check(result.tokens.has_value() && result.tokens->size() == result.chunks.size());
    const vectorvault::TextChunks plain = plainSplitter.chunk(text, chunkSize, 10);
    check(plain.chunks == result.chunks && plain.tokens == result.tokens);

    if (result.chunks.isEmpty()) {
        // Only a character with more tokens than the limit leaves nothing to cut.
        bool tooLong = false;
        for (const QString& character : vectorvault::TextPieces::characters(text))
            tooLong = tooLong || bert->tokenize(character).size() > limit;
        check(tooLong);
        return 0;
    }
    QString joined;
    for (qsizetype i = 0; i < result.chunks.size(); ++i) {
        check(result.tokens->at(i).size() <= limit + 1);
        check(bert->tokenize(result.chunks.at(i)).size() <= limit + 1);
        joined += result.chunks.at(i);
    }
    const QString kept = withoutBlanks(joined);
    qsizetype at = 0;
    for (const QChar c : withoutBlanks(text)) {
        at = kept.indexOf(c, at);
        check(at >= 0);
        ++at;
    }
    return 0;
}
