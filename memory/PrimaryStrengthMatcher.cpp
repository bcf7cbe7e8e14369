#include "memory/PrimaryStrengthMatcher.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/unorm2.h>
#include <unicode/usearch.h>
#include <unicode/ustring.h>

namespace quillwork {

namespace {

// Through a view, so that reading a string never reallocates it: QString::utf16() does that to a literal or raw
// characters to add a terminator, under the other search threads reading the same string. Every ICU call here is
// given the length, so none needs the terminator.
const UChar* uchars(QStringView text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

QString decomposed(QStringView text)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfkd = unorm2_getNFKDInstance(&status);
    // Compatibility decomposition rarely grows a text more than threefold; a longer result is asked for again.
    QString result(text.size() * 3 + 16, Qt::Uninitialized);
    int32_t length = unorm2_normalize(nfkd, uchars(text), int32_t(text.size()), reinterpret_cast<UChar*>(result.data()),
                                      int32_t(result.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        result.resize(length);
        length = unorm2_normalize(nfkd, uchars(text), int32_t(text.size()), reinterpret_cast<UChar*>(result.data()),
                                  int32_t(result.size()), &status);
    }
    if (U_FAILURE(status))
        return text.toString();
    result.resize(length);
    return result;
}

QString withoutMarks(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text.at(i).unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        }
        i += width;
        const int8_t type = u_charType(UChar32(c));
        if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK ||
            u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
            continue;
        if (type == U_DECIMAL_DIGIT_NUMBER) {
            result.append(QChar(u'0' + u_charDigitValue(UChar32(c))));
            continue;
        }
        if (width == 2)
            result.append(QChar::fromUcs4(c));
        else
            result.append(QChar(char16_t(c)));
    }
    return result;
}

QString caseFolded(QStringView text)
{
    UErrorCode status = U_ZERO_ERROR;
    QString result(text.size() * 3 + 16, Qt::Uninitialized);
    const int32_t length = u_strFoldCase(reinterpret_cast<UChar*>(result.data()), int32_t(result.size()), uchars(text),
                                         int32_t(text.size()), U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status))
        return text.toString();
    result.resize(length);
    return result;
}

bool isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

void PrimaryStrengthMatcher::CollatorClose::operator()(UCollator* collator) const
{
    ucol_close(collator);
}

void PrimaryStrengthMatcher::SearchClose::operator()(UStringSearch* search) const
{
    usearch_close(search);
}

PrimaryStrengthMatcher::PrimaryStrengthMatcher(const QString& pattern, const QString& locale)
    : m_pattern(pattern)
    , m_foldedPattern(folded(pattern))
{
    if (pattern.isEmpty())
        return;
    UErrorCode status = U_ZERO_ERROR;
    m_collator.reset(ucol_open(locale.toUtf8().constData(), &status));
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        m_collator.reset(ucol_open("", &status));
    }
    ucol_setStrength(m_collator.get(), UCOL_PRIMARY);
    // The search needs some text to start with; each match gives it the text to search.
    static const UChar space = u' ';
    m_search.reset(usearch_openFromCollator(uchars(m_pattern), int32_t(m_pattern.size()), &space, 1, m_collator.get(),
                                            nullptr, &status));
    if (U_FAILURE(status))
        m_search.reset();
}

PrimaryStrengthMatcher::~PrimaryStrengthMatcher() = default;

bool PrimaryStrengthMatcher::matches(const QString& text)
{
    if (m_pattern.isEmpty())
        return true;
    if (!folded(text).contains(m_foldedPattern))
        return false;
    if (!m_search || text.isEmpty())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    usearch_setText(m_search.get(), uchars(text), int32_t(text.size()), &status);
    const int32_t found = usearch_first(m_search.get(), &status);
    return U_SUCCESS(status) && found != USEARCH_DONE;
}

QString PrimaryStrengthMatcher::folded(const QString& text)
{
    if (isAscii(text))
        return text.toLower();
    return caseFolded(withoutMarks(decomposed(text)));
}

} // namespace quillwork
