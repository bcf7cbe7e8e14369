#include "tests/support/FakeGeminiAnswers.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quillwork::testing {

namespace {

QJsonObject responseWith(const QString& text)
{
    const QJsonObject content{{QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), text}}}},
                              {QStringLiteral("role"), QStringLiteral("model")}};
    const QJsonObject candidate{{QStringLiteral("content"), content},
                                {QStringLiteral("finishReason"), QStringLiteral("STOP")},
                                {QStringLiteral("index"), 0}};
    return {{QStringLiteral("candidates"), QJsonArray{candidate}}};
}

} // namespace

FakeResponse FakeGeminiAnswers::generateContent(const FakeBackendAnswers& answers)
{
    return FakeResponse::json(responseWith(answers.chatPieces.join(QString())));
}

FakeResponse FakeGeminiAnswers::streamGenerateContent(const FakeBackendAnswers& answers)
{
    QList<QByteArray> events;
    for (const QString& piece : answers.chatPieces)
        events.append("data: " + QJsonDocument(responseWith(piece)).toJson(QJsonDocument::Compact) + "\r\n\r\n");
    // Like the service, an answer without text still ends with an event that gives the finish reason.
    if (events.isEmpty()) {
        QJsonObject finished = responseWith(QString());
        QJsonObject candidate = finished.value(QStringLiteral("candidates")).toArray().first().toObject();
        candidate.insert(QStringLiteral("content"), QJsonObject{{QStringLiteral("parts"), QJsonArray()}});
        finished.insert(QStringLiteral("candidates"), QJsonArray{candidate});
        events.append("data: " + QJsonDocument(finished).toJson(QJsonDocument::Compact) + "\r\n\r\n");
    }
    return FakeResponse::stream(events, "text/event-stream");
}

} // namespace quillwork::testing
