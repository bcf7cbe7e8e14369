#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>

namespace quillwork::testing {

// One HTTP request as the fake back-end received it.
struct RecordedRequest {
    QByteArray method;
    QByteArray path;                      // without the query
    QByteArray query;                     // after '?', empty when none
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    // The value of a header, looked up case-insensitively; empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // The body parsed as a JSON object; empty when it is not one.
    QJsonObject jsonBody() const;
    // The whole request as JSON (body as text), for the control route of the standalone server.
    QJsonObject toJson() const;
};

} // namespace quillwork::testing
