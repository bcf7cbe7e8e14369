#include "services/embeddings/NilTokenizer.h"

namespace quillwork {

QStringList NilTokenizer::tokenize(const QString& text) const
{
    return {text};
}

QString NilTokenizer::detokenize(const QStringList& tokens) const
{
    return tokens.value(0);
}

} // namespace quillwork
