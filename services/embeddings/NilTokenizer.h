#pragma once

#include "vectorvault/TokenizerProtocol.h"

namespace quillwork {

// The tokenizer of the remote embedding providers: the whole text is one token.
class NilTokenizer final : public vectorvault::TokenizerProtocol {
public:
    QStringList tokenize(const QString& text) const override;
    // The first token; an empty text for no tokens.
    QString detokenize(const QStringList& tokens) const override;
};

} // namespace quillwork
