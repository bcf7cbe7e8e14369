#pragma once

#include "services/embeddings/SerialEmbeddingRequests.h"
#include "vectorvault/EmbeddingsProtocol.h"

#include <QString>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;

namespace quillwork {

// Embeddings from OpenAI's embeddings endpoint ("text-embedding-3-large" or "-small"), one request at a time.
// Create it on the thread of the network access manager; `encode` may be called from any thread.
class OpenAIEmbeddings final : public vectorvault::EmbeddingsProtocol {
public:
    OpenAIEmbeddings(QString apiToken, QString model, QNetworkAccessManager& network, QUrl baseUrl,
                     std::chrono::milliseconds transferTimeout);

    std::shared_ptr<const vectorvault::TokenizerProtocol> tokenizer() const override;
    // The queue that serialises the requests to the server, a const SerialEmbeddingRequests*.
    std::any model() const override;
    // The first embedding of the answer, as 32-bit floats; none (and one log line) when the request fails.
    QFuture<std::optional<vectorvault::Embedding>> encode(const QString& text) override;

    // The vector an embeddings answer holds, or why it holds none.
    static SerialEmbeddingRequests::Answer readAnswer(const QByteArray& body);

private:
    std::shared_ptr<const vectorvault::TokenizerProtocol> m_tokenizer;
    SerialEmbeddingRequests m_requests;
};

} // namespace quillwork
