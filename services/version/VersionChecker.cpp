#include "services/version/VersionChecker.h"

#include "base/Log.h"
#include "services/web/UrlContents.h"
#include "vectorvault/Continuation.h"

namespace quillwork {

QUrl VersionChecker::configuredProductSite()
{
    return QUrl(QString::fromUtf8(buildSettings::productSite));
}

QString VersionChecker::currentVersion()
{
    const QString version = QString::fromUtf8(buildSettings::buildVersion);
    return version.isEmpty() ? QStringLiteral("n/a") : version;
}

VersionChecker::VersionChecker(QNetworkAccessManager& network, QUrl productSite, QString buildVersion, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_productSite(std::move(productSite))
    , m_buildVersion(std::move(buildVersion))
{}

QFuture<void> VersionChecker::checkVersion()
{
    if (m_productSite.isEmpty()) {
        return QtFuture::makeReadyFuture();
    }
    QUrl current = m_productSite;
    current.setPath(current.path().chopped(current.path().endsWith(QLatin1Char('/')) ? 1 : 0) +
                    QStringLiteral("/downloads/current"));
    return vectorvault::continueOn(this, getUrlContents(m_network, current))
        .then([this](const std::optional<QString>& text) {
            if (text) {
                setLatestVersion(text->trimmed());
            }
        });
}

void VersionChecker::setLatestVersion(const QString& version)
{
    m_latestVersion = version;
    m_isUpdateAvailable = differsFromCurrentVersion(version);
    logLine(QStringLiteral("=> checkVersion: %1 ?= %2 %3")
                .arg(m_buildVersion.isEmpty() ? QStringLiteral("n/a") : m_buildVersion, version,
                     m_isUpdateAvailable ? QStringLiteral("true") : QStringLiteral("false")));
    Q_EMIT changed();
}

bool VersionChecker::differsFromCurrentVersion(const QString& version) const
{
    return !m_buildVersion.isEmpty() && m_buildVersion != version;
}

} // namespace quillwork
