#pragma once

#include "vectorvault/Embedding.h"

#include <QFuture>
#include <QString>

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
    virtual QFuture<std::optional<Embedding>> encode(const QString& text) = 0;
};

} // namespace vectorvault
