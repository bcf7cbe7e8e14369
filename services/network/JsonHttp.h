#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillwork::JsonHttp {

// The address of an endpoint under a base address, keeping any path the base has, so that a server behind a
// prefix ("http://host/ollama") is reached at "http://host/ollama/api/chat".
QUrl endpoint(const QUrl& base, const QString& path);

// A request that sends and accepts JSON.
QNetworkRequest request(const QUrl& url);
// A JSON request carrying a secret in a header. It follows redirects only on its own scheme, host and port, so the
// secret never reaches another server.
QNetworkRequest authorizedRequest(const QUrl& url, const QByteArray& header, const QByteArray& secret);

QByteArray encode(const QJsonObject& object);
// The object a body holds, or nothing when the body is not a JSON object.
std::optional<QJsonObject> decodeObject(const QByteArray& body);

// What an error body says, in the shapes the services use ({"error": {"message": ...}}, {"error": "..."},
// {"message": ...}); empty when it says nothing readable.
QString serverErrorMessage(const QByteArray& body);

} // namespace quillwork::JsonHttp
