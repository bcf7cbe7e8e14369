#include "tests/support/MultipartParts.h"

#include <QRegularExpression>

namespace quillwork::testing {
namespace {

// The value of a parameter of a header: name="value" (with backslash escapes) or name=value.
std::optional<QByteArray> parameter(const QByteArray& header, const QByteArray& name)
{
    const QRegularExpression pattern(QStringLiteral("(?:^|;)\\s*%1=(?:\"((?:[^\"\\\\]|\\\\.)*)\"|([^;\\s]*))")
                                         .arg(QRegularExpression::escape(QString::fromLatin1(name))));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(header));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    if (match.capturedStart(1) >= 0) {
        QString value = match.captured(1);
        value.replace(QRegularExpression(QStringLiteral("\\\\(.)")), QStringLiteral("\\1"));
        return value.toUtf8();
    }
    return match.captured(2).toUtf8();
}

} // namespace

QList<MultipartPart> multipartParts(const QByteArray& contentType, const QByteArray& body)
{
    if (!contentType.trimmed().startsWith("multipart/form-data")) {
        return {};
    }
    const std::optional<QByteArray> boundary = parameter(contentType, "boundary");
    if (!boundary || boundary->isEmpty()) {
        return {};
    }
    const QByteArray delimiter = "--" + *boundary;
    QList<MultipartPart> parts;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        at += delimiter.size();
        if (body.mid(at, 2) == "--") {
            return parts;
        }
        const qsizetype headersStart = at + 2; // the line break after the delimiter
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", headersStart);
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersStart);
        if (headersEnd < 0 || next < 0 || headersEnd > next) {
            return {};
        }
        MultipartPart part;
        for (const QByteArray& line : body.mid(headersStart, headersEnd - headersStart).split('\n')) {
            const QByteArray header = line.trimmed();
            if (header.toLower().startsWith("content-disposition:")) {
                part.name = parameter(header.mid(20), "name").value_or(QByteArray());
                if (const std::optional<QByteArray> fileName = parameter(header.mid(20), "filename")) {
                    part.fileName = QString::fromUtf8(*fileName);
                }
            } else if (header.toLower().startsWith("content-type:")) {
                part.contentType = header.mid(13).trimmed();
            }
        }
        part.data = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.append(part);
        at = next + 2;
    }
    return {};
}

} // namespace quillwork::testing
