#include "services/network/JsonHttp.h"

#include <QJsonDocument>

namespace quillwork::JsonHttp {

QUrl endpoint(const QUrl& base, const QString& path)
{
    QUrl url = base;
    QString basePath = base.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    return url;
}

QNetworkRequest request(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    return request;
}

QNetworkRequest authorizedRequest(const QUrl& url, const QByteArray& header, const QByteArray& secret)
{
    QNetworkRequest authorized = request(url);
    authorized.setRawHeader(header, secret);
    authorized.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return authorized;
}

QByteArray encode(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QJsonObject> decodeObject(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString serverErrorMessage(const QByteArray& body)
{
    const std::optional<QJsonObject> object = decodeObject(body);
    if (!object)
        return {};
    const QJsonValue error = object->value(QStringLiteral("error"));
    if (error.isString())
        return error.toString();
    if (error.isObject())
        return error.toObject().value(QStringLiteral("message")).toString();
    return object->value(QStringLiteral("message")).toString();
}

} // namespace quillwork::JsonHttp
