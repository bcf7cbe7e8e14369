#pragma once

#include "vectorvault/Embedding.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <any>
#include <memory>
#include <optional>

namespace vectorvault {

class TokenizerProtocol;

// An embedding provider. `encode` never fails by an exception: no vector means the text could not be embedded.
// It may be called from several threads at once; a provider serialises its own work.
class EmbeddingsProtocol {
public:
    virtual ~EmbeddingsProtocol() = default;

    virtual std::shared_ptr<const TokenizerProtocol> tokenizer() const = 0;
    // The object that holds the provider's model, for a caller that knows the provider's type; each provider says
    // what it holds.
    virtual std::any model() const = 0;
    virtual QFuture<std::optional<Embedding>> encode(const QString& text) = 0;
    // One future per text, in the texts' order, each finished as soon as its own text is done. A provider that can
    // embed several texts side by side overrides it; by default the texts are encoded one after another.
    virtual QList<QFuture<std::optional<Embedding>>> encodeEach(const QStringList& texts)
    {
        QList<QFuture<std::optional<Embedding>>> vectors;
        vectors.reserve(texts.size());
        for (const QString& text : texts)
            vectors.append(encode(text));
        return vectors;
    }
};

} // namespace vectorvault
