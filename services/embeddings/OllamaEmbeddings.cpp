#include "services/embeddings/OllamaEmbeddings.h"

#include "services/clients/OllamaClient.h"
#include "services/embeddings/NilTokenizer.h"
#include "services/network/HttpExchange.h"
#include "services/network/JsonHttp.h"

#include <QJsonArray>
#include <QJsonObject>

namespace quillwork {

OllamaEmbeddings::OllamaEmbeddings(QString ollamaURL, QString model, QNetworkAccessManager& network,
                                   std::chrono::milliseconds transferTimeout)
    : m_tokenizer(std::make_shared<NilTokenizer>())
    , m_requests(
          QStringLiteral("OllamaEmbeddings"),
          [&network, ollamaURL = std::move(ollamaURL), model = std::move(model),
           transferTimeout](const QString& text, QObject* parent, QString* error) -> HttpExchange* {
              // A new client per request, on the address as the setting has it now.
              const QUrl baseUrl = OllamaClient::baseUrlFrom(ollamaURL);
              if (!baseUrl.isValid()) {
                  *error = QStringLiteral("the Ollama address is not a valid http(s) URL");
                  return nullptr;
              }
              const OllamaClient client(network, baseUrl, RequestTimeouts{transferTimeout});
              const QJsonObject body{{QStringLiteral("model"), model}, {QStringLiteral("prompt"), text}};
              return new HttpExchange(network, client.request(QStringLiteral("/api/embeddings")), "POST",
                                      JsonHttp::encode(body), client.timeouts(), HttpExchange::Delivery::WholeBody,
                                      parent);
          },
          &OllamaEmbeddings::readAnswer)
{}

std::shared_ptr<const vectorvault::TokenizerProtocol> OllamaEmbeddings::tokenizer() const
{
    return m_tokenizer;
}

std::any OllamaEmbeddings::model() const
{
    return &m_requests;
}

QFuture<std::optional<vectorvault::Embedding>> OllamaEmbeddings::encode(const QString& text)
{
    return m_requests.enqueue(text);
}

SerialEmbeddingRequests::Answer OllamaEmbeddings::readAnswer(const QByteArray& body)
{
    const std::optional<QJsonObject> answer = JsonHttp::decodeObject(body);
    if (!answer)
        return {std::nullopt, QStringLiteral("the answer is not a JSON object")};
    const QJsonValue numbers = answer->value(QStringLiteral("embedding"));
    if (!numbers.isArray())
        return {};
    return SerialEmbeddingRequests::Answer::fromNumbers(numbers.toArray());
}

} // namespace quillwork
