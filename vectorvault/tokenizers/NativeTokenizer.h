#pragma once

#include "vectorvault/TokenizerProtocol.h"

namespace vectorvault {

// Words of a text by Unicode word segmentation (ICU): only word segments are reported, never the spaces or
// punctuation between them; case and diacritics are kept.
class NativeTokenizer final : public TokenizerProtocol {
public:
    QStringList tokenize(const QString& text) const override;
    // The tokens joined with one space.
    QString detokenize(const QStringList& tokens) const override;
};

} // namespace vectorvault
