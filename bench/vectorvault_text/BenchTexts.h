#pragma once

#include <QString>

// Deterministic texts of a given size for the throughput measurements.
class BenchTexts final {
public:
    BenchTexts() = delete;

    // English prose: sentences of common and long words, commas, paragraphs and line breaks.
    static QString english(qsizetype bytes);
    // English, Russian, German and Vietnamese with accents, Chinese, Japanese, Korean, emoji and symbols.
    static QString mixedScript(qsizetype bytes);
    // The same text with every line break made a blank.
    static QString withoutLineBreaks(QString text);
    // Chinese prose without any line break, full stop or blank.
    static QString unbrokenChinese(qsizetype bytes);
};
