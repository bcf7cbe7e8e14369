#include "services/clients/GeminiClient.h"

#include "services/network/JsonHttp.h"

#include <QJsonArray>
#include <QUrlQuery>

namespace quillwork {

namespace {

// The response's text: the text parts of the first candidate joined, absent when there is none.
ChatReply::Message responseMessage(const QJsonObject& response)
{
    ChatReply::Message message;
    const QJsonValue error = response.value(QStringLiteral("error"));
    if (error.isObject()) {
        message.error = error.toObject().value(QStringLiteral("message")).toString();
        return message;
    }
    const QJsonArray candidates = response.value(QStringLiteral("candidates")).toArray();
    if (candidates.isEmpty()) {
        const QString blockReason =
            response.value(QStringLiteral("promptFeedback")).toObject().value(QStringLiteral("blockReason")).toString();
        if (!blockReason.isEmpty())
            message.error = QStringLiteral("Gemini blocked the prompt: %1").arg(blockReason);
        return message;
    }
    // Gemini closes its stream after the message that gives the reason it stopped.
    message.whole = !candidates.first().toObject().value(QStringLiteral("finishReason")).toString().isEmpty();
    const QJsonArray parts = candidates.first()
                                 .toObject()
                                 .value(QStringLiteral("content"))
                                 .toObject()
                                 .value(QStringLiteral("parts"))
                                 .toArray();
    for (const QJsonValue& part : parts) {
        const QJsonValue text = part.toObject().value(QStringLiteral("text"));
        if (text.isString())
            message.text = message.text.value_or(QString()) + text.toString();
    }
    return message;
}

} // namespace

GeminiClient::GeminiClient(QNetworkAccessManager& network, QUrl baseUrl, QString apiKey, RequestTimeouts timeouts)
    : m_network(network)
    , m_baseUrl(std::move(baseUrl))
    , m_apiKey(std::move(apiKey))
    , m_timeouts(timeouts)
{}

ChatReply* GeminiClient::generateContent(const QString& model, const QString& prompt, bool stream,
                                         QObject* parent) const
{
    QUrl url = JsonHttp::endpoint(m_baseUrl, QStringLiteral("/v1/%1:%2")
                                                 .arg(model, stream ? QStringLiteral("streamGenerateContent")
                                                                    : QStringLiteral("generateContent")));
    if (stream)
        url.setQuery(QStringLiteral("alt=sse"));
    const QNetworkRequest request = JsonHttp::authorizedRequest(url, "x-goog-api-key", m_apiKey.toUtf8());
    const QJsonObject part{{QStringLiteral("text"), prompt}};
    const QJsonObject content{{QStringLiteral("role"), QStringLiteral("user")},
                              {QStringLiteral("parts"), QJsonArray{part}}};
    const QJsonObject body{{QStringLiteral("contents"), QJsonArray{content}}};
    auto* exchange =
        new HttpExchange(m_network, request, "POST", JsonHttp::encode(body), m_timeouts,
                         stream ? HttpExchange::Delivery::Streamed : HttpExchange::Delivery::WholeBody, nullptr);
    return new ChatReply(exchange, stream ? ChatReply::Framing::ServerSentEvents : ChatReply::Framing::WholeJson,
                         responseMessage, parent);
}

} // namespace quillwork
