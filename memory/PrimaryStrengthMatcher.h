#pragma once

#include <QString>

#include <memory>

struct UCollator;
struct UStringSearch;

namespace quillwork {

// Whether a search text occurs in a text when case and accents are ignored ("CAFE" occurs in "Le café"): the
// locale's collation at primary strength decides. The collation search is slow on long texts, so a text is first
// screened by a plain search of the pattern in the text's folded form (compatibility decomposition without marks
// or ignorable characters, decimal digits as ASCII digits, full case folding); only a text that passes is searched
// by collation, and that search stops at the first match. Not thread-safe: one matcher per thread; it only reads
// the pattern and the texts it is given, so threads may share them.
class PrimaryStrengthMatcher final {
public:
    // `locale` is an ICU locale name ("en_US"); empty means the root collation.
    PrimaryStrengthMatcher(const QString& pattern, const QString& locale);
    ~PrimaryStrengthMatcher();
    Q_DISABLE_COPY_MOVE(PrimaryStrengthMatcher)

    // True for every text when the pattern is empty.
    bool matches(const QString& text);

    // The form in which the screen compares texts.
    static QString folded(const QString& text);

private:
    struct CollatorClose {
        void operator()(UCollator* collator) const;
    };
    struct SearchClose {
        void operator()(UStringSearch* search) const;
    };

    QString m_pattern;
    QString m_foldedPattern;
    std::unique_ptr<UCollator, CollatorClose> m_collator;
    std::unique_ptr<UStringSearch, SearchClose> m_search;
};

} // namespace quillwork
