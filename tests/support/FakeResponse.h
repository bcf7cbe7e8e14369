#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>

namespace quillwork::testing {

// What the fake back-end sends for one request, before any misbehaviour is applied.
struct FakeResponse {
    int status = 200;
    QByteArray contentType;
    // The body in pieces. A streamed answer goes out piece by piece (with the pause its route asks for); any other
    // answer is sent whole. Both carry the whole body's Content-Length, so a cut shows as an error.
    QList<QByteArray> pieces;
    bool streamed = false;
    QByteArray location = {}; // a Location header, for redirects

    static FakeResponse json(const QJsonObject& object, int status = 200);
    static FakeResponse text(const QByteArray& body, const QByteArray& contentType, int status = 200);
    static FakeResponse stream(const QList<QByteArray>& pieces, const QByteArray& contentType);
    // The default error answer: {"error": {"code": status, "message": ...}}.
    static FakeResponse error(int status, const QByteArray& body = {});
};

} // namespace quillwork::testing
