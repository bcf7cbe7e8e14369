#include "services/web/WebLinks.h"

#include "base/Log.h"

#include <QDesktopServices>

namespace quillwork {

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool openWebLink(const QUrl& url)
{
    if (!isWebAddress(url)) {
        logLine(QStringLiteral("-> Refused to open a link that is not an http or https address"));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace quillwork
