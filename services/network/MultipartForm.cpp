#include "services/network/MultipartForm.h"

#include <QUuid>

namespace quillwork {
namespace {

// A name inside the quotes of a header parameter: quotes and line breaks would end the header early.
QByteArray quoted(const QByteArray& text)
{
    QByteArray safe = text;
    safe.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', ' ').replace('\n', ' ');
    return '"' + safe + '"';
}

} // namespace

MultipartForm::MultipartForm()
    : m_boundary("quillwork-" + QUuid::createUuid().toByteArray(QUuid::Id128))
{}

void MultipartForm::addField(const QByteArray& name, const QByteArray& value)
{
    m_parts +=
        "--" + m_boundary + "\r\nContent-Disposition: form-data; name=" + quoted(name) + "\r\n\r\n" + value + "\r\n";
}

void MultipartForm::addFile(const QByteArray& name, const QString& fileName, const QByteArray& contentType,
                            const QByteArray& bytes)
{
    m_parts += "--" + m_boundary + "\r\nContent-Disposition: form-data; name=" + quoted(name) +
               "; filename=" + quoted(fileName.toUtf8()) + "\r\nContent-Type: " + contentType + "\r\n\r\n" + bytes +
               "\r\n";
}

QByteArray MultipartForm::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

QByteArray MultipartForm::body() const
{
    return m_parts + "--" + m_boundary + "--\r\n";
}

} // namespace quillwork
