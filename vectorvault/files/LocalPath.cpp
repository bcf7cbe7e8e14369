#include "vectorvault/files/LocalPath.h"

#include <QDir>
#include <QFile>

namespace vectorvault {

QByteArray LocalPath::of(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

QUrl LocalPath::url(const QByteArray& path)
{
    const QString text = QFile::decodeName(path);
    if (QFile::encodeName(text) == path)
        return QUrl::fromLocalFile(text);
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    url.setPath(QString::fromLatin1(path.toPercentEncoding("/")), QUrl::TolerantMode);
    return url;
}

QString LocalPath::name(const QByteArray& path)
{
    return QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
}

QByteArray LocalPath::cleaned(const QByteArray& path)
{
    // Latin-1 maps every byte to one character and back, and the separators and dots are ASCII.
    return QDir::cleanPath(QString::fromLatin1(path)).toLatin1();
}

QByteArray LocalPath::child(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace vectorvault
