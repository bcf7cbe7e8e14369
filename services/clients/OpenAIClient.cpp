#include "services/clients/OpenAIClient.h"

#include "services/network/JsonHttp.h"
#include "services/network/MultipartForm.h"

#include <QJsonArray>

namespace quillwork {

namespace {

// The service reports a failure inside a successful stream as {"error": {"message": ...}}.
std::optional<QString> errorIn(const QJsonObject& message)
{
    const QJsonValue error = message.value(QStringLiteral("error"));
    if (error.isUndefined() || error.isNull())
        return std::nullopt;
    return error.toObject().value(QStringLiteral("message")).toString(QStringLiteral("OpenAI reported an error."));
}

std::optional<QString> firstChoiceContent(const QJsonObject& message, const QString& part)
{
    const QJsonArray choices = message.value(QStringLiteral("choices")).toArray();
    if (choices.isEmpty())
        return std::nullopt;
    const QJsonValue content = choices.first().toObject().value(part).toObject().value(QStringLiteral("content"));
    return content.isString() ? std::optional(content.toString()) : std::nullopt;
}

ChatReply::Message chunkMessage(const QJsonObject& chunk)
{
    return {firstChoiceContent(chunk, QStringLiteral("delta")), errorIn(chunk), false};
}

ChatReply::Message answerMessage(const QJsonObject& answer)
{
    return {firstChoiceContent(answer, QStringLiteral("message")), errorIn(answer), false};
}

} // namespace

OpenAIClient::OpenAIClient(QNetworkAccessManager& network, QUrl baseUrl, QString token, RequestTimeouts timeouts)
    : m_network(network)
    , m_baseUrl(std::move(baseUrl))
    , m_token(std::move(token))
    , m_timeouts(timeouts)
{}

ChatReply* OpenAIClient::chat(const QString& model, const QString& prompt, bool stream, QObject* parent) const
{
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), prompt}};
    QJsonObject body{{QStringLiteral("model"), model}, {QStringLiteral("messages"), QJsonArray{message}}};
    if (stream)
        body.insert(QStringLiteral("stream"), true);
    return completions(body, stream, parent);
}

ChatReply* OpenAIClient::chat(const QString& model, const QList<ImageMessage>& parts, int maxTokens,
                              QObject* parent) const
{
    QJsonArray content;
    for (const ImageMessage& part : parts)
        content.append(part.toJson());
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), content}};
    const QJsonObject body{{QStringLiteral("model"), model},
                           {QStringLiteral("messages"), QJsonArray{message}},
                           {QStringLiteral("max_tokens"), maxTokens}};
    return completions(body, false, parent);
}

ChatReply* OpenAIClient::completions(const QJsonObject& body, bool stream, QObject* parent) const
{
    auto* exchange = new HttpExchange(
        m_network, request(QStringLiteral("/v1/chat/completions")), "POST", JsonHttp::encode(body), m_timeouts,
        stream ? HttpExchange::Delivery::Streamed : HttpExchange::Delivery::WholeBody, nullptr);
    return stream ? new ChatReply(exchange, ChatReply::Framing::ServerSentEvents, chunkMessage, parent)
                  : new ChatReply(exchange, ChatReply::Framing::WholeJson, answerMessage, parent);
}

HttpExchange* OpenAIClient::transcribe(const QByteArray& audio, const QString& fileName, const QString& model,
                                       QObject* parent) const
{
    MultipartForm form;
    form.addFile("file", fileName, "audio/mp4", audio);
    form.addField("model", model.toUtf8());
    QNetworkRequest upload = request(QStringLiteral("/v1/audio/transcriptions"));
    upload.setHeader(QNetworkRequest::ContentTypeHeader, form.contentType());
    auto* exchange =
        new HttpExchange(m_network, upload, "POST", form.body(), m_timeouts, HttpExchange::Delivery::WholeBody, parent);
    exchange->setMaximumBodyBytes(maximumTranscriptionBytes);
    return exchange;
}

std::optional<QString> OpenAIClient::transcriptionText(const QByteArray& body)
{
    const std::optional<QJsonObject> answer = JsonHttp::decodeObject(body);
    if (!answer) {
        return std::nullopt;
    }
    const QJsonValue text = answer->value(QStringLiteral("text"));
    return text.isString() ? std::optional(text.toString()) : std::nullopt;
}

QNetworkRequest OpenAIClient::request(const QString& path) const
{
    return JsonHttp::authorizedRequest(JsonHttp::endpoint(m_baseUrl, path), "Authorization",
                                       "Bearer " + m_token.toUtf8());
}

const RequestTimeouts& OpenAIClient::timeouts() const
{
    return m_timeouts;
}

} // namespace quillwork
