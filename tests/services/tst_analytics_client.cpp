#include "services/AnalyticsClient.h"
#include "services/ApplicationLifecycleEvents.h"
#include "tests/support/FakeBackendServer.h"
#include "tests/support/TemporarySettings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTest>
#include <QTimer>

using namespace quillwork;
using namespace std::chrono_literals;
using quillwork::testing::FakeBackendServer;
using quillwork::testing::TemporarySettings;

namespace {

const QString writeKey = QStringLiteral("0123456789abcdefABCDEF0123456789");

QJsonArray batchOf(const quillwork::testing::RecordedRequest& request)
{
    return request.jsonBody().value(QStringLiteral("batch")).toArray();
}

// Counts the requests the client makes at the moment it makes them, before any byte is on its way.
class CountingNetwork final : public QNetworkAccessManager {
public:
    int requestsMade = 0;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* body) override
    {
        ++requestsMade;
        return QNetworkAccessManager::createRequest(operation, request, body);
    }
};

// Runs the event loop until a timer of `span`, started now, has fired: every timer due before it has fired too.
void letTimersRun(std::chrono::milliseconds span)
{
    QObject context;
    bool fired = false;
    QTimer::singleShot(span, Qt::PreciseTimer, &context, [&fired] { fired = true; });
    QTRY_VERIFY_WITH_TIMEOUT(fired, 60000);
}

} // namespace

class AnalyticsClientTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void withoutEndpointOrKeyNothingLeaves_data();
    void withoutEndpointOrKeyNothingLeaves();
    void sendsABatchOfThree();
    void identifyCarriesTheUserAndItsTraitsInOrder();
    void flushesWhatWaitsOnTheInterval();
    void anUndeliveredBatchIsSentAgain();
    void launchesAreTrackedAsLifecycleEvents_data();
    void launchesAreTrackedAsLifecycleEvents();
    void lifecycleEventsOnlyWhenAskedForAndOn_data();
    void lifecycleEventsOnlyWhenAskedForAndOn();

private:
    CountingNetwork m_network;
    FakeBackendServer m_server;
};

void AnalyticsClientTest::init()
{
    if (!m_server.port()) {
        QVERIFY(m_server.listen());
    }
    m_server.reset();
}

void AnalyticsClientTest::withoutEndpointOrKeyNothingLeaves_data()
{
    QTest::addColumn<bool>("withEndpoint");
    QTest::addColumn<bool>("withKey");
    QTest::newRow("neither") << false << false;
    QTest::newRow("no key") << true << false;
    QTest::newRow("no endpoint") << false << true;
}

void AnalyticsClientTest::withoutEndpointOrKeyNothingLeaves()
{
    QFETCH(bool, withEndpoint);
    QFETCH(bool, withKey);
    AnalyticsClient client(withEndpoint ? m_server.baseUrl() : QUrl(), withKey ? writeKey : QString(), m_network, 50ms);
    QVERIFY(!client.isEnabled());
    client.identify(QStringLiteral("USER"), UserTraits{QStringLiteral("1"), false});
    client.screen(QStringLiteral("MenuBar"));
    client.track(QStringLiteral("copied"));
    client.track(QStringLiteral("error"));
    const int before = m_network.requestsMade;
    client.flush();
    letTimersRun(200ms); // four flush intervals
    QCOMPARE(m_network.requestsMade, before);
}

void AnalyticsClientTest::sendsABatchOfThree()
{
    AnalyticsClient client(m_server.baseUrl(), writeKey, m_network);
    const int before = m_network.requestsMade;
    client.screen(QStringLiteral("MenuBar"));
    client.track(QStringLiteral("copied"));
    QCoreApplication::processEvents();
    QCOMPARE(m_network.requestsMade, before); // two events wait
    client.track(QStringLiteral("error"));
    QTRY_COMPARE(m_server.requestsTo("/v1/batch").size(), 1);
    const auto request = m_server.requestsTo("/v1/batch").first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.header("authorization"), "Basic " + (writeKey.toUtf8() + ':').toBase64());
    const QJsonArray batch = batchOf(request);
    QCOMPARE(batch.size(), 3);
    QCOMPARE(batch.at(0)[QStringLiteral("type")].toString(), QStringLiteral("screen"));
    QCOMPARE(batch.at(0)[QStringLiteral("name")].toString(), QStringLiteral("MenuBar"));
    QCOMPARE(batch.at(1)[QStringLiteral("event")].toString(), QStringLiteral("copied"));
    QCOMPARE(batch.at(2)[QStringLiteral("event")].toString(), QStringLiteral("error"));
    QVERIFY(!batch.at(0)[QStringLiteral("messageId")].toString().isEmpty());
}

void AnalyticsClientTest::identifyCarriesTheUserAndItsTraitsInOrder()
{
    AnalyticsClient client(m_server.baseUrl(), writeKey, m_network);
    client.identify(QStringLiteral("2F1B0C9E-0000-4000-8000-00000000ABCD"), UserTraits{QStringLiteral("42"), false});
    client.screen(QStringLiteral("MenuBar"));
    client.openedURL(QUrl(QStringLiteral("https://example.org/a")));
    QTRY_COMPARE(m_server.requestsTo("/v1/batch").size(), 1);
    const auto request = m_server.requestsTo("/v1/batch").first();
    QVERIFY2(request.body.contains("\"traits\":{\"version\":\"42\",\"dev\":false}"), request.body.constData());
    const QJsonArray batch = batchOf(request);
    QCOMPARE(batch.at(0)[QStringLiteral("type")].toString(), QStringLiteral("identify"));
    for (const QJsonValue& event : batch) {
        QCOMPARE(event[QStringLiteral("userId")].toString(), QStringLiteral("2F1B0C9E-0000-4000-8000-00000000ABCD"));
    }
    QCOMPARE(batch.at(2)[QStringLiteral("properties")][QStringLiteral("url")].toString(),
             QStringLiteral("https://example.org/a"));
}

void AnalyticsClientTest::flushesWhatWaitsOnTheInterval()
{
    AnalyticsClient client(m_server.baseUrl(), writeKey, m_network, 300ms);
    client.screen(QStringLiteral("Settings"));
    QTRY_COMPARE(m_server.requestsTo("/v1/batch").size(), 1);
    QCOMPARE(batchOf(m_server.requestsTo("/v1/batch").first()).size(), 1);
    const int made = m_network.requestsMade;
    letTimersRun(900ms); // three intervals: nothing waits, so no empty batches
    QCOMPARE(m_network.requestsMade, made);
    QCOMPARE(m_server.requestsTo("/v1/batch").size(), 1);
}

void AnalyticsClientTest::anUndeliveredBatchIsSentAgain()
{
    m_server.failWith("/v1/batch", 500);
    AnalyticsClient client(m_server.baseUrl(), writeKey, m_network, 300ms);
    client.screen(QStringLiteral("QA"));
    QTRY_COMPARE(m_server.requestsTo("/v1/batch").size(), 1);
    m_server.clearBehaviours();
    client.track(QStringLiteral("copied"));
    QTRY_COMPARE(m_server.requestsTo("/v1/batch").size(), 2);
    const QJsonArray batch = batchOf(m_server.requestsTo("/v1/batch").last());
    QCOMPARE(batch.size(), 2);
    QCOMPARE(batch.at(0)[QStringLiteral("name")].toString(), QStringLiteral("QA"));
    QCOMPARE(batch.at(1)[QStringLiteral("event")].toString(), QStringLiteral("copied"));
}

void AnalyticsClientTest::launchesAreTrackedAsLifecycleEvents_data()
{
    QTest::addColumn<QString>("previousBuild");
    QTest::addColumn<QStringList>("events");
    const QString opened = QStringLiteral("Application Opened");
    QTest::newRow("first launch") << QString() << QStringList{QStringLiteral("Application Installed"), opened};
    QTest::newRow("same build again") << UserTraits::currentVersion() << QStringList{opened};
    QTest::newRow("another build") << QStringLiteral("0") << QStringList{QStringLiteral("Application Updated"), opened};
}

void AnalyticsClientTest::launchesAreTrackedAsLifecycleEvents()
{
    QFETCH(QString, previousBuild);
    QFETCH(QStringList, events);
    const TemporarySettings store;
    if (!previousBuild.isEmpty()) {
        QSettings state(ApplicationLifecycleEvents::stateFilePath(), QSettings::IniFormat);
        state.setValue(QStringLiteral("version"), previousBuild);
        state.setValue(QStringLiteral("build"), previousBuild);
    }
    AnalyticsClient client(m_server.baseUrl(), writeKey, m_network, 50ms, AnalyticsClient::LifecycleEvents::Tracked);
    // The launch is over once the event loop turns: what the start-up sends comes first.
    client.identify(QStringLiteral("USER"), UserTraits{UserTraits::currentVersion(), false});
    QTRY_COMPARE(m_server.requestsTo("/v1/batch").size(), 1);
    const QJsonArray batch = batchOf(m_server.requestsTo("/v1/batch").first());
    QCOMPARE(batch.size(), 1 + events.size());
    QCOMPARE(batch.at(0)[QStringLiteral("type")].toString(), QStringLiteral("identify"));
    const QString build = UserTraits::currentVersion();
    for (qsizetype i = 0; i < events.size(); ++i) {
        const QJsonValue event = batch.at(i + 1);
        QCOMPARE(event[QStringLiteral("type")].toString(), QStringLiteral("track"));
        QCOMPARE(event[QStringLiteral("userId")].toString(), QStringLiteral("USER"));
        QCOMPARE(event[QStringLiteral("event")].toString(), events.at(i));
        QCOMPARE(event[QStringLiteral("properties")][QStringLiteral("version")].toString(), build);
        QCOMPARE(event[QStringLiteral("properties")][QStringLiteral("build")].toString(), build);
    }
    const QJsonValue last = batch.at(batch.size() - 1);
    QCOMPARE(last[QStringLiteral("properties")][QStringLiteral("from_background")], QJsonValue(false));
    if (events.first() == QStringLiteral("Application Updated")) {
        QCOMPARE(batch.at(1)[QStringLiteral("properties")][QStringLiteral("previous_build")].toString(), previousBuild);
        QCOMPARE(batch.at(1)[QStringLiteral("properties")][QStringLiteral("previous_version")].toString(),
                 previousBuild);
    }
    // The next launch knows this build.
    QCOMPARE(QSettings(ApplicationLifecycleEvents::stateFilePath(), QSettings::IniFormat)
                 .value(QStringLiteral("build"))
                 .toString(),
             build);
}

void AnalyticsClientTest::lifecycleEventsOnlyWhenAskedForAndOn_data()
{
    QTest::addColumn<bool>("withEndpoint");
    QTest::addColumn<bool>("tracked");
    QTest::newRow("not asked for") << true << false;
    QTest::newRow("analytics off") << false << true;
}

void AnalyticsClientTest::lifecycleEventsOnlyWhenAskedForAndOn()
{
    QFETCH(bool, withEndpoint);
    QFETCH(bool, tracked);
    const TemporarySettings store;
    AnalyticsClient client(withEndpoint ? m_server.baseUrl() : QUrl(), writeKey, m_network, 50ms,
                           tracked ? AnalyticsClient::LifecycleEvents::Tracked
                                   : AnalyticsClient::LifecycleEvents::Untracked);
    letTimersRun(200ms); // the launch is long over
    client.screen(QStringLiteral("MenuBar"));
    client.flush();
    if (withEndpoint) {
        QTRY_COMPARE(m_server.requestsTo("/v1/batch").size(), 1);
        QCOMPARE(batchOf(m_server.requestsTo("/v1/batch").first()).size(), 1);
    }
    // Nothing is kept on disk for it either.
    QVERIFY(!QFile::exists(ApplicationLifecycleEvents::stateFilePath()));
}

QTEST_GUILESS_MAIN(AnalyticsClientTest)
#include "tst_analytics_client.moc"
