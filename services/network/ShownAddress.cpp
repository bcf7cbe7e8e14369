#include "services/network/ShownAddress.h"

namespace quillwork {

QString shownAddress(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QString shownAddress(const QString& typed)
{
    QString text = typed.trimmed();
    const QUrl url(text);
    if (url.isValid() && !url.host().isEmpty())
        return shownAddress(url);
    // Not an address QUrl reads ("user:secret@host:11434" has no scheme): cut by hand what would be user info.
    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    const qsizetype hostStart = schemeEnd < 0 ? 0 : schemeEnd + 3;
    qsizetype hostEnd = hostStart;
    while (hostEnd < text.size() && !QStringView(u"/?#").contains(text.at(hostEnd)))
        ++hostEnd;
    const qsizetype at = QStringView(text).mid(hostStart, hostEnd - hostStart).lastIndexOf(u'@');
    if (at >= 0)
        text.remove(hostStart, at + 1);
    return text;
}

} // namespace quillwork
