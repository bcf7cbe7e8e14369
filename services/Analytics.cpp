#include "services/Analytics.h"

#include "base/BuildSettings.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

namespace quillwork {

AnalyticsClient& analytics()
{
    static AnalyticsClient* const client = [] {
        Q_ASSERT(QCoreApplication::instance());
        auto* network = new QNetworkAccessManager(QCoreApplication::instance());
        return new AnalyticsClient(QUrl(QString::fromUtf8(buildSettings::analyticsEndpoint)),
                                   QString::fromUtf8(buildSettings::analyticsWriteKey), *network,
                                   AnalyticsClient::flushInterval, AnalyticsClient::LifecycleEvents::Tracked, network);
    }();
    return *client;
}

} // namespace quillwork
