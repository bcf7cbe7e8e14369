#pragma once

#include "base/BuildSettings.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace quillwork {

// Asks the product site which build is the newest ("/downloads/current", a plain-text file) and publishes whether
// it differs from the running build. A check runs only when a view asks for one; with no product site configured
// no check is made and nothing leaves the machine.
class VersionChecker final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VersionChecker)

public:
    // The product site configured at build time; empty when none is.
    static QUrl configuredProductSite();
    // The running build's version, or "n/a" when the build has none.
    static QString currentVersion();

    // `buildVersion` is the running build's version as the build gives it (empty: the build has none).
    explicit VersionChecker(QNetworkAccessManager& network, QUrl productSite = configuredProductSite(),
                            QString buildVersion = QString::fromUtf8(buildSettings::buildVersion),
                            QObject* parent = nullptr);

    std::optional<QString> latestVersion() const { return m_latestVersion; }
    bool isUpdateAvailable() const { return m_isUpdateAvailable; }

    // Fetches the newest version and publishes it; a failed fetch changes nothing. The future ends either way.
    QFuture<void> checkVersion();

Q_SIGNALS:
    // Sent after the published fields changed.
    void changed();

private:
    void setLatestVersion(const QString& version);
    bool differsFromCurrentVersion(const QString& version) const;

    QNetworkAccessManager& m_network;
    QUrl m_productSite;
    QString m_buildVersion;
    std::optional<QString> m_latestVersion;
    bool m_isUpdateAvailable = false;
};

} // namespace quillwork
