#include "vectorvault/tokenizers/NativeTokenizer.h"

#include "vectorvault/VectorvaultLog.h"

#include <unicode/ubrk.h>

#include <memory>

namespace vectorvault {
namespace {

struct BreakIteratorCloser {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

} // namespace

QStringList NativeTokenizer::tokenize(const QString& text) const
{
    QStringList words;
    if (text.isEmpty())
        return words;
    UErrorCode status = U_ZERO_ERROR;
    // A fresh iterator per call keeps calls from different threads apart. The root locale still uses the
    // dictionaries for scripts written without spaces (Chinese, Japanese, Thai). The characters are read through a
    // view: QString::utf16() reallocates a literal or raw characters to add a terminator, under the other threads
    // that share the text; ICU is given the length and needs none.
    const std::unique_ptr<UBreakIterator, BreakIteratorCloser> iterator(
        ubrk_open(UBRK_WORD, "", reinterpret_cast<const UChar*>(QStringView(text).utf16()),
                  static_cast<int32_t>(text.size()), &status));
    if (U_FAILURE(status)) {
        log(QStringLiteral("Word segmentation is unavailable: %1").arg(QString::fromLatin1(u_errorName(status))));
        return words;
    }
    int32_t start = ubrk_first(iterator.get());
    for (int32_t end = ubrk_next(iterator.get()); end != UBRK_DONE; start = end, end = ubrk_next(iterator.get())) {
        // The rule status tells words (letters, numbers, kana, ideographs) from spaces and punctuation.
        if (ubrk_getRuleStatus(iterator.get()) >= UBRK_WORD_NONE_LIMIT)
            words.append(text.mid(start, end - start));
    }
    return words;
}

QString NativeTokenizer::detokenize(const QStringList& tokens) const
{
    return tokens.join(QLatin1Char(' '));
}

} // namespace vectorvault
