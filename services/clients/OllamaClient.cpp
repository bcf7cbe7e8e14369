#include "services/clients/OllamaClient.h"

#include "services/network/JsonHttp.h"

#include <QJsonArray>

namespace quillwork {

namespace {

constexpr std::chrono::milliseconds reachabilityTimeout{std::chrono::seconds(5)};

ChatReply::Message lineMessage(const QJsonObject& line)
{
    ChatReply::Message message;
    const QJsonValue error = line.value(QStringLiteral("error"));
    if (error.isString()) {
        message.error = error.toString();
        return message;
    }
    message.last = line.value(QStringLiteral("done")).toBool();
    const QJsonValue content = line.value(QStringLiteral("message")).toObject().value(QStringLiteral("content"));
    // The closing line repeats an empty message: it marks the end and adds no piece.
    if (content.isString() && !(message.last && content.toString().isEmpty()))
        message.text = content.toString();
    return message;
}

} // namespace

OllamaClient::OllamaClient(QNetworkAccessManager& network, QUrl baseUrl, RequestTimeouts timeouts)
    : m_network(network)
    , m_baseUrl(std::move(baseUrl))
    , m_timeouts(timeouts)
{}

QUrl OllamaClient::baseUrlFrom(const QString& setting)
{
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    const bool usable = url.isValid() && !url.host().isEmpty() &&
                        (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
    return usable ? url : QUrl();
}

HttpExchange* OllamaClient::checkReachable(QObject* parent) const
{
    return new HttpExchange(m_network, QNetworkRequest(JsonHttp::endpoint(m_baseUrl, QStringLiteral("/"))), "GET", {},
                            RequestTimeouts{std::min(m_timeouts.idle, reachabilityTimeout),
                                            std::min(m_timeouts.overall, reachabilityTimeout)},
                            HttpExchange::Delivery::WholeBody, parent);
}

ChatReply* OllamaClient::chat(const QString& model, const QString& prompt, QObject* parent) const
{
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("user")},
                              {QStringLiteral("content"), prompt},
                              {QStringLiteral("images"), QJsonArray()}};
    const QJsonObject body{{QStringLiteral("model"), model},
                           {QStringLiteral("messages"), QJsonArray{message}},
                           {QStringLiteral("stream"), true}};
    auto* exchange = new HttpExchange(m_network, request(QStringLiteral("/api/chat")), "POST", JsonHttp::encode(body),
                                      m_timeouts, HttpExchange::Delivery::Streamed, nullptr);
    return new ChatReply(exchange, ChatReply::Framing::JsonLines, lineMessage, parent);
}

QNetworkRequest OllamaClient::request(const QString& path) const
{
    return JsonHttp::request(JsonHttp::endpoint(m_baseUrl, path));
}

const RequestTimeouts& OllamaClient::timeouts() const
{
    return m_timeouts;
}

} // namespace quillwork
