#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quillwork::testing {

// One part of a "multipart/form-data" body.
struct MultipartPart {
    QByteArray name;
    std::optional<QString> fileName;
    QByteArray contentType;
    QByteArray data;
};

// The parts of a form upload, read as a server reads them; empty when the body is not one.
QList<MultipartPart> multipartParts(const QByteArray& contentType, const QByteArray& body);

} // namespace quillwork::testing
