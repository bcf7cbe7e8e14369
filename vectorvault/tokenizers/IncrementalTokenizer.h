#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace vectorvault {

// What a tokenizer can offer a splitter so that splitting need not tokenize the same text over and over. Every
// answer must agree with what tokenizing whole texts gives.
class IncrementalTokenizer {
public:
    virtual ~IncrementalTokenizer() = default;

    // Appends the ids of a text's tokens, or of only its first maxTokens + 1 tokens when it has more; returns how
    // many it appended.
    virtual qsizetype appendTokenIds(QStringView text, qsizetype maxTokens, std::vector<std::int32_t>& ids) const = 0;
    // The token an id of appendTokenIds stands for.
    virtual QString tokenOf(std::int32_t id) const = 0;
    // Whether tokenize(before + text) is tokenize(before) followed by tokenize(text) for every text `before` that
    // ends with lastChar. Texts are joined between code points.
    virtual bool continuesIndependently(QChar lastChar, QStringView text) const = 0;
    // A bound no text's token count exceeds, that adds up when texts are joined between code points.
    virtual qsizetype tokenCountBound(QStringView text) const = 0;

protected:
    IncrementalTokenizer() = default;
    IncrementalTokenizer(const IncrementalTokenizer&) = default;
    IncrementalTokenizer& operator=(const IncrementalTokenizer&) = default;
};

} // namespace vectorvault
