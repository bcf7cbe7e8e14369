#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace quillwork {

// A "multipart/form-data" request body: named text fields and files, in the order they were added, between
// boundaries that are random for each form.
class MultipartForm final {
public:
    MultipartForm();

    void addField(const QByteArray& name, const QByteArray& value);
    void addFile(const QByteArray& name, const QString& fileName, const QByteArray& contentType,
                 const QByteArray& bytes);

    // The request's Content-Type header, naming the boundary.
    QByteArray contentType() const;
    QByteArray body() const;

private:
    QByteArray m_boundary;
    QByteArray m_parts;
};

} // namespace quillwork
