#pragma once

#include <QString>
#include <QStringList>

namespace vectorvault {

// A tokenizer. Implementations are immutable after construction, so one instance may serve several threads.
class TokenizerProtocol {
public:
    virtual ~TokenizerProtocol() = default;

    // The tokens of a text, in text order.
    virtual QStringList tokenize(const QString& text) const = 0;
    // One text made from a list of tokens.
    virtual QString detokenize(const QStringList& tokens) const = 0;
};

} // namespace vectorvault
