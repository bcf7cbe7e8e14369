#include "tests/support/RecordedRequest.h"

#include <QJsonDocument>

namespace quillwork::testing {

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    return headers.value(name.toLower());
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    return headers.contains(name.toLower());
}

QJsonObject RecordedRequest::jsonBody() const
{
    return QJsonDocument::fromJson(body).object();
}

QJsonObject RecordedRequest::toJson() const
{
    QJsonObject headerObject;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        headerObject.insert(QString::fromLatin1(it.key()), QString::fromLatin1(it.value()));
    return {
        {QStringLiteral("method"), QString::fromLatin1(method)}, {QStringLiteral("path"), QString::fromLatin1(path)},
        {QStringLiteral("query"), QString::fromLatin1(query)},   {QStringLiteral("headers"), headerObject},
        {QStringLiteral("body"), QString::fromUtf8(body)},
    };
}

} // namespace quillwork::testing
