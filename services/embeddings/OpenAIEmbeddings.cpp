#include "services/embeddings/OpenAIEmbeddings.h"

#include "services/clients/OpenAIClient.h"
#include "services/embeddings/NilTokenizer.h"
#include "services/network/HttpExchange.h"
#include "services/network/JsonHttp.h"

#include <QJsonArray>
#include <QJsonObject>

namespace quillwork {

OpenAIEmbeddings::OpenAIEmbeddings(QString apiToken, QString model, QNetworkAccessManager& network, QUrl baseUrl,
                                   std::chrono::milliseconds transferTimeout)
    : m_tokenizer(std::make_shared<NilTokenizer>())
    , m_requests(
          QStringLiteral("OpenAIEmbeddings"),
          [&network, apiToken = std::move(apiToken), model = std::move(model), baseUrl = std::move(baseUrl),
           transferTimeout](const QString& text, QObject* parent, QString*) {
              // A new client per request, as each request stands alone.
              const OpenAIClient client(network, baseUrl, apiToken, RequestTimeouts{transferTimeout});
              const QJsonObject body{{QStringLiteral("model"), model}, {QStringLiteral("input"), text}};
              return new HttpExchange(network, client.request(QStringLiteral("/v1/embeddings")), "POST",
                                      JsonHttp::encode(body), client.timeouts(), HttpExchange::Delivery::WholeBody,
                                      parent);
          },
          &OpenAIEmbeddings::readAnswer)
{}

std::shared_ptr<const vectorvault::TokenizerProtocol> OpenAIEmbeddings::tokenizer() const
{
    return m_tokenizer;
}

std::any OpenAIEmbeddings::model() const
{
    return &m_requests;
}

QFuture<std::optional<vectorvault::Embedding>> OpenAIEmbeddings::encode(const QString& text)
{
    return m_requests.enqueue(text);
}

SerialEmbeddingRequests::Answer OpenAIEmbeddings::readAnswer(const QByteArray& body)
{
    const std::optional<QJsonObject> answer = JsonHttp::decodeObject(body);
    if (!answer)
        return {std::nullopt, QStringLiteral("the answer is not a JSON object")};
    const QJsonArray data = answer->value(QStringLiteral("data")).toArray();
    if (data.isEmpty())
        return {std::nullopt, QStringLiteral("the answer holds no embedding")};
    const QJsonValue numbers = data.first().toObject().value(QStringLiteral("embedding"));
    if (!numbers.isArray())
        return {std::nullopt, QStringLiteral("the answer's first entry holds no embedding")};
    return SerialEmbeddingRequests::Answer::fromNumbers(numbers.toArray());
}

} // namespace quillwork
