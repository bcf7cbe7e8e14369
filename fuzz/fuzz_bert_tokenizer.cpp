// The BERT tokenizer on arbitrary text (UTF-8, or raw UTF-16 with lone surrogates): no crash, every token a
// vocabulary entry or a special token, and the shortcuts the splitter takes agree with tokenizing whole texts.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const vectorvault::BertTokenizer tokenizer;
    const auto* bytes = reinterpret_cast<const char*>(data) + 2;
    const auto length = static_cast<qsizetype>(size - 2);
    const QString text =
        (data[0] & 1) ? QString::fromUtf8(bytes, length) : QString(reinterpret_cast<const QChar*>(bytes), length / 2);

    const QStringList tokens = tokenizer.tokenize(text);
    for (const QString& token : tokens) {
        bool special = false;
        for (const std::u16string_view name : vectorvault::BasicTokenizer::neverSplit)
            special = special || QStringView(name.data(), static_cast<qsizetype>(name.size())) == token;
        check(tokenizer.vocabulary().id(token) >= 0 || special);
    }
    const QList<qint64> ids = tokenizer.ids(tokens);
    check(ids.size() == tokens.size());
    for (const qint64 id : ids)
        check(id >= 0 && id < tokenizer.vocabulary().size());
    check(tokenizer.tokenCountBound(text) >= tokens.size());
    check(tokenizer.modelTokenIDs(text).size() == vectorvault::BertTokenizer::maxLen);

    // Split the text where the second byte says: independent continuation must match, the bound must add up.
    qsizetype at = text.isEmpty() ? 0 : data[1] % (text.size() + 1);
    // Texts are joined between code points.
    if (at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate())
        ++at;
    const QString before = text.left(at);
    const QString after = text.mid(at);
    if (!before.isEmpty() && tokenizer.continuesIndependently(before.back(), after))
        check(tokenizer.tokenize(before) + tokenizer.tokenize(after) == tokens);
    check(tokenizer.tokenCountBound(before) + tokenizer.tokenCountBound(after) == tokenizer.tokenCountBound(text));

    std::vector<std::int32_t> limited;
    const qsizetype maximum = data[1] % 16;
    const qsizetype count = tokenizer.appendTokenIds(text, maximum, limited);
    check(count == std::min(tokens.size(), maximum + 1));
    for (qsizetype i = 0; i < count; ++i)
        check(tokenizer.tokenOf(limited[static_cast<std::size_t>(i)]) == tokens.at(i));
    return 0;
}
