#include "tests/support/FakeOllamaAnswers.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quillwork::testing {

namespace {

QJsonObject chatLine(const QString& model, const QString& content, bool done)
{
    QJsonObject line{{QStringLiteral("model"), model},
                     {QStringLiteral("created_at"), QStringLiteral("2024-01-01T00:00:00.000000Z")},
                     {QStringLiteral("message"), QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                                             {QStringLiteral("content"), content}}},
                     {QStringLiteral("done"), done}};
    if (done) {
        line.insert(QStringLiteral("total_duration"), 1000);
        line.insert(QStringLiteral("eval_count"), 1);
    }
    return line;
}

QByteArray jsonLine(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

FakeResponse FakeOllamaAnswers::root()
{
    return FakeResponse::text("Ollama is running", "text/plain; charset=utf-8");
}

FakeResponse FakeOllamaAnswers::tags(const FakeBackendAnswers& answers)
{
    QJsonArray models;
    for (const QString& name : answers.ollamaModels)
        models.append(
            QJsonObject{{QStringLiteral("name"), name},
                        {QStringLiteral("model"), name},
                        {QStringLiteral("modified_at"), QStringLiteral("2024-01-01T00:00:00Z")},
                        {QStringLiteral("size"), 3825819519LL},
                        {QStringLiteral("digest"), QStringLiteral("fe938a131f40")},
                        {QStringLiteral("details"), QJsonObject{{QStringLiteral("format"), QStringLiteral("gguf")}}}});
    return FakeResponse::json({{QStringLiteral("models"), models}});
}

FakeResponse FakeOllamaAnswers::chat(const RecordedRequest& request, const FakeBackendAnswers& answers)
{
    const QJsonObject body = request.jsonBody();
    const QString model = body.value(QStringLiteral("model")).toString();
    // Ollama streams unless the body says "stream": false.
    if (!body.value(QStringLiteral("stream")).toBool(true))
        return FakeResponse::json(chatLine(model, answers.chatPieces.join(QString()), true));
    QList<QByteArray> lines;
    for (const QString& piece : answers.chatPieces)
        lines.append(jsonLine(chatLine(model, piece, false)));
    lines.append(jsonLine(chatLine(model, QString(), true)));
    return FakeResponse::stream(lines, "application/x-ndjson");
}

FakeResponse FakeOllamaAnswers::embeddings(const FakeBackendAnswers& answers)
{
    QJsonArray values;
    for (float value : answers.embedding)
        values.append(double(value));
    return FakeResponse::json({{QStringLiteral("embedding"), values}});
}

} // namespace quillwork::testing
