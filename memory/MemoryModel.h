#pragma once

#include <QString>

#include <memory>

namespace vectorvault {
class EmbeddingsProtocol;
}

namespace quillwork {

// The embedding provider the memory uses for the whole run, and the labels every stored chunk carries for it.
struct MemoryModel {
    std::shared_ptr<vectorvault::EmbeddingsProtocol> provider;
    // The "provider" metadata: "NativeEmbeddings", "openai" or "ollama".
    QString providerLabel;
    // The "model" metadata: the raw value of the embedding model the provider was made for ("native", ...).
    QString modelName;
};

} // namespace quillwork
