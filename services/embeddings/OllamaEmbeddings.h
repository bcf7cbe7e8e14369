#pragma once

#include "services/embeddings/SerialEmbeddingRequests.h"
#include "vectorvault/EmbeddingsProtocol.h"

#include <QString>

#include <chrono>

class QNetworkAccessManager;

namespace quillwork {

// Embeddings from an Ollama server (the "ollamaURL" and "ollamaModel" settings), one request at a time.
// Create it on the thread of the network access manager; `encode` may be called from any thread.
class OllamaEmbeddings final : public vectorvault::EmbeddingsProtocol {
public:
    OllamaEmbeddings(QString ollamaURL, QString model, QNetworkAccessManager& network,
                     std::chrono::milliseconds transferTimeout);

    std::shared_ptr<const vectorvault::TokenizerProtocol> tokenizer() const override;
    // The queue that serialises the requests to the server, a const SerialEmbeddingRequests*.
    std::any model() const override;
    // The answer's embedding as it comes (none when it holds none); none and one log line when the request fails.
    QFuture<std::optional<vectorvault::Embedding>> encode(const QString& text) override;

    static SerialEmbeddingRequests::Answer readAnswer(const QByteArray& body);

private:
    std::shared_ptr<const vectorvault::TokenizerProtocol> m_tokenizer;
    SerialEmbeddingRequests m_requests;
};

} // namespace quillwork
