#include "tests/support/FakeResponse.h"

#include <QJsonDocument>

namespace quillwork::testing {

FakeResponse FakeResponse::json(const QJsonObject& object, int status)
{
    return text(QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json", status);
}

FakeResponse FakeResponse::text(const QByteArray& body, const QByteArray& contentType, int status)
{
    return FakeResponse{status, contentType, {body}, false};
}

FakeResponse FakeResponse::stream(const QList<QByteArray>& pieces, const QByteArray& contentType)
{
    return FakeResponse{200, contentType, pieces, true};
}

FakeResponse FakeResponse::error(int status, const QByteArray& body)
{
    if (!body.isEmpty())
        return text(body, "application/json", status);
    const QJsonObject error{{QStringLiteral("code"), status},
                            {QStringLiteral("message"), QStringLiteral("fake back-end error %1").arg(status)}};
    return json({{QStringLiteral("error"), error}}, status);
}

} // namespace quillwork::testing
