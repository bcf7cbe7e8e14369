#include "tests/support/FakeOpenAIAnswers.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quillwork::testing {

namespace {

QJsonArray vectorJson(const QList<float>& vector)
{
    QJsonArray values;
    for (float value : vector)
        values.append(double(value));
    return values;
}

QByteArray event(const QJsonObject& chunk)
{
    return "data: " + QJsonDocument(chunk).toJson(QJsonDocument::Compact) + "\n\n";
}

QJsonObject chunkWith(const QString& model, const QJsonObject& delta, const QJsonValue& finishReason)
{
    const QJsonObject choice{{QStringLiteral("index"), 0},
                             {QStringLiteral("delta"), delta},
                             {QStringLiteral("finish_reason"), finishReason}};
    return {{QStringLiteral("id"), QStringLiteral("chatcmpl-fake")},
            {QStringLiteral("object"), QStringLiteral("chat.completion.chunk")},
            {QStringLiteral("created"), 1700000000},
            {QStringLiteral("model"), model},
            {QStringLiteral("choices"), QJsonArray{choice}}};
}

} // namespace

FakeResponse FakeOpenAIAnswers::chatCompletion(const RecordedRequest& request, const FakeBackendAnswers& answers)
{
    const QJsonObject body = request.jsonBody();
    const QString model = body.value(QStringLiteral("model")).toString();
    if (body.value(QStringLiteral("stream")).toBool()) {
        // Like the real service: a first chunk with the role only, the content pieces, an empty closing chunk.
        QList<QByteArray> events{
            event(chunkWith(model, {{QStringLiteral("role"), QStringLiteral("assistant")}}, QJsonValue::Null))};
        for (const QString& piece : answers.chatPieces)
            events.append(event(chunkWith(model, {{QStringLiteral("content"), piece}}, QJsonValue::Null)));
        events.append(event(chunkWith(model, {}, QStringLiteral("stop"))));
        events.append("data: [DONE]\n\n");
        return FakeResponse::stream(events, "text/event-stream");
    }
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("content"), answers.chatPieces.join(QString())}};
    const QJsonObject choice{{QStringLiteral("index"), 0},
                             {QStringLiteral("message"), message},
                             {QStringLiteral("finish_reason"), QStringLiteral("stop")}};
    return FakeResponse::json({{QStringLiteral("id"), QStringLiteral("chatcmpl-fake")},
                               {QStringLiteral("object"), QStringLiteral("chat.completion")},
                               {QStringLiteral("created"), 1700000000},
                               {QStringLiteral("model"), model},
                               {QStringLiteral("choices"), QJsonArray{choice}},
                               {QStringLiteral("usage"), QJsonObject{{QStringLiteral("prompt_tokens"), 1},
                                                                     {QStringLiteral("completion_tokens"), 1},
                                                                     {QStringLiteral("total_tokens"), 2}}}});
}

FakeResponse FakeOpenAIAnswers::embeddings(const RecordedRequest& request, const FakeBackendAnswers& answers)
{
    const QJsonObject body = request.jsonBody();
    const QJsonValue input = body.value(QStringLiteral("input"));
    const qsizetype count = input.isArray() ? input.toArray().size() : 1;
    QJsonArray data;
    for (qsizetype index = 0; index < count; ++index)
        data.append(QJsonObject{{QStringLiteral("object"), QStringLiteral("embedding")},
                                {QStringLiteral("index"), index},
                                {QStringLiteral("embedding"), vectorJson(answers.embedding)}});
    return FakeResponse::json({{QStringLiteral("object"), QStringLiteral("list")},
                               {QStringLiteral("data"), data},
                               {QStringLiteral("model"), body.value(QStringLiteral("model"))},
                               {QStringLiteral("usage"), QJsonObject{{QStringLiteral("prompt_tokens"), 1},
                                                                     {QStringLiteral("total_tokens"), 1}}}});
}

FakeResponse FakeOpenAIAnswers::transcription(const FakeBackendAnswers& answers)
{
    return FakeResponse::json({{QStringLiteral("text"), answers.transcription}});
}

} // namespace quillwork::testing
