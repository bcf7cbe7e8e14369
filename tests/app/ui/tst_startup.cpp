// A real start of the program's object graph on the test desktop: settings in a temporary folder, the analytics
// endpoint and the notification service faked at the edge.
#include "app/AppSettings.h"
#include "app/BusyFlag.h"
#include "app/SingleInstance.h"
#include "app/linux/NotificationServerCheck.h"
#include "app/ui/QuillworkProgram.h"
#include "services/AnalyticsClient.h"
#include "services/platform/linux/FreedesktopNotificationCenter.h"
#include "tests/support/BackendTestCase.h"
#include "tests/support/FakeNotificationDaemon.h"
#include "tests/support/StandInViews.h"
#include "tests/support/TargetProgram.h"
#include "vectorvault/VectorvaultLog.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace quillwork;
using namespace std::chrono_literals;
using quillwork::testing::FakeNotificationDaemon;
using quillwork::testing::TargetProgram;

namespace {

const QString writeKey = QStringLiteral("test-write-key");

} // namespace

class StartupTest final : public QObject, private testing::BackendTestCase {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartCreatesTheUserIdAndIdentifiesIt();
    void aSecondStartKeepsTheUserId_data();
    void aSecondStartKeepsTheUserId();
    void launchWorkFollowsTheFirstTurnOfTheEventLoop();
    void withoutANotificationServiceTheReasonIsLogged();
    void menuOutcomesAreReportedAndCleared_data();
    void menuOutcomesAreReportedAndCleared();
    void theLifecycleIsTrackedFromTheEndOfTheLaunch();
    void aUrlHandedOverIsReportedWhileTheSettingsAreShown();

private:
    std::unique_ptr<QuillworkProgram> startProgram();
    QList<QJsonObject> analyticsEvents() const;

    QNetworkAccessManager m_network;
    std::unique_ptr<AppSettings> m_settings;
    BusyFlag m_shortcutBusy;
    std::unique_ptr<FakeNotificationDaemon> m_daemon;
    std::unique_ptr<FreedesktopNotificationCenter> m_center;
    std::unique_ptr<AnalyticsClient> m_analytics;
    QStringList m_log;
};

void StartupTest::initTestCase()
{
    QVERIFY(startBackend());
}

void StartupTest::init()
{
    m_log.clear();
    vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
    beginBackendTest();
    m_settings = std::make_unique<AppSettings>();
    m_daemon = std::make_unique<FakeNotificationDaemon>();
    QVERIFY(m_daemon->registerOn(QDBusConnection::sessionBus()));
    m_center = std::make_unique<FreedesktopNotificationCenter>();
    m_analytics = std::make_unique<AnalyticsClient>(m_server.baseUrl(), writeKey, m_network, 50ms);
}

void StartupTest::cleanup()
{
    m_analytics.reset();
    // A batch still on its way would be recorded in the next test: every request is answered first.
    QTRY_VERIFY_WITH_TIMEOUT(std::ranges::all_of(m_network.findChildren<QNetworkReply*>(),
                                                 [](const QNetworkReply* reply) { return reply->isFinished(); }),
                             30000);
    m_center.reset();
    m_daemon.reset();
    m_settings.reset();
    endBackendTest();
    vectorvault::setLogSink({});
}

std::unique_ptr<QuillworkProgram> StartupTest::startProgram()
{
    return std::make_unique<QuillworkProgram>(*m_settings, m_shortcutBusy, *m_analytics, *m_center,
                                              sessionBusNotificationAuthorization(), testing::standInViews());
}

QList<QJsonObject> StartupTest::analyticsEvents() const
{
    QList<QJsonObject> events;
    for (const auto& request : m_server.requestsTo("/v1/batch")) {
        for (const QJsonValue& event : request.jsonBody().value(QStringLiteral("batch")).toArray()) {
            events.append(event.toObject());
        }
    }
    return events;
}

void StartupTest::firstStartCreatesTheUserIdAndIdentifiesIt()
{
    QVERIFY(AppSettings().userId().isEmpty());
    const auto program = startProgram();
    const QString userId = AppSettings().userId();
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                 .match(userId)
                 .hasMatch(),
             qPrintable(userId));

    QTRY_COMPARE(analyticsEvents().size(), 2);
    const QList<QJsonObject> events = analyticsEvents();
    QCOMPARE(events.at(0).value("type").toString(), QStringLiteral("identify"));
    QCOMPARE(events.at(0).value("userId").toString(), userId);
    QCOMPARE(events.at(0).value("traits").toObject().value("version").toString(), UserTraits::currentVersion());
    QCOMPARE(events.at(0).value("traits").toObject().value("dev").toBool(true), false);
    QVERIFY(m_server.requestsTo("/v1/batch").first().body.contains("\"traits\":{\"version\":"));
    QCOMPARE(events.at(1).value("type").toString(), QStringLiteral("screen"));
    QCOMPARE(events.at(1).value("name").toString(), QStringLiteral("MenuBar"));
}

void StartupTest::aSecondStartKeepsTheUserId_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("from a first start") << QString();
    QTest::newRow("not a UUID") << QStringLiteral("someone");
}

void StartupTest::aSecondStartKeepsTheUserId()
{
    QFETCH(QString, stored);
    if (!stored.isEmpty()) {
        AppSettings().setUserId(stored);
    }
    QString firstId;
    {
        const auto first = startProgram();
        firstId = AppSettings().userId();
    }
    QVERIFY(stored.isEmpty() || firstId == stored);
    const auto second = startProgram();
    QCOMPARE(AppSettings().userId(), firstId);
    QTRY_COMPARE(analyticsEvents().size(), 4);
    QCOMPARE(analyticsEvents().at(2).value("userId").toString(), firstId);
}

void StartupTest::launchWorkFollowsTheFirstTurnOfTheEventLoop()
{
    const auto program = startProgram();
    program->start();
    QVERIFY(!m_log.contains(QStringLiteral("#> Delegate.applicationDidFinishLaunching")));
    QTRY_VERIFY(m_log.contains(QStringLiteral("+> Notifications enabled")));
    const qsizetype launched = m_log.indexOf(QStringLiteral("#> Delegate.applicationDidFinishLaunching"));
    QVERIFY(launched >= 0);
    QVERIFY(launched < m_log.indexOf(QStringLiteral("+> Notifications enabled")));
    QCOMPARE(m_log.count(QStringLiteral("#> Delegate.applicationDidFinishLaunching")), 1);
}

void StartupTest::withoutANotificationServiceTheReasonIsLogged()
{
    m_daemon.reset();
    const auto program = startProgram();
    program->start();
    QTRY_VERIFY(m_log.size() >= 2);
    QCOMPARE(m_log.first(), QStringLiteral("#> Delegate.applicationDidFinishLaunching"));
    QVERIFY(!m_log.last().isEmpty());
    QVERIFY(!m_log.contains(QStringLiteral("+> Notifications enabled")));
}

void StartupTest::menuOutcomesAreReportedAndCleared_data()
{
    QTest::addColumn<bool>("success");
    QTest::addColumn<bool>("notifications");
    QTest::addColumn<bool>("sounds");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("shownText");
    const QString copied = QStringLiteral("Text transformed and copied to clipboard.");
    QTest::newRow("success, notified silently") << true << true << false << copied << "copied" << copied;
    QTest::newRow("success, notified with sound") << true << true << true << copied << "copied" << copied;
    QTest::newRow("success, notifications off") << true << false << true << copied << "copied" << QString();
    QTest::newRow("error, notified") << false << true << false << QStringLiteral("No text in the clipboard.") << "error"
                                     << QStringLiteral(
                                            "An error occurred. Please try again. \nNo text in the clipboard.");
    QTest::newRow("error, notifications off")
        << false << false << false << QStringLiteral("Oops") << "error" << QString();
}

void StartupTest::menuOutcomesAreReportedAndCleared()
{
    QFETCH(bool, success);
    QFETCH(bool, notifications);
    QFETCH(bool, sounds);
    QFETCH(QString, message);
    QFETCH(QString, event);
    QFETCH(QString, shownText);
    const auto program = startProgram();
    QuillworkApp& app = program->app();
    app.appSettings().setShowNotifications(notifications);
    app.appSettings().setPlaySounds(sounds);
    QTRY_COMPARE(analyticsEvents().size(), 2); // the start-up's

    if (success) {
        app.setShowSuccessAlert(message);
    } else {
        app.setShowErrorAlert(message);
    }
    QVERIFY(!app.showSuccessAlert());
    QVERIFY(!app.showErrorAlert());
    QTRY_COMPARE(analyticsEvents().size(), 3);
    QCOMPARE(analyticsEvents().last().value("event").toString(), event);

    if (shownText.isEmpty()) {
        // Messages on one bus connection arrive in order: a notification of the outcome would come before this.
        m_center->add({QStringLiteral("marker"), QStringLiteral("marker"), QString(), false});
        QTRY_COMPARE(m_daemon->notifications().size(), 1);
        QCOMPARE(m_daemon->notifications().first().summary, QStringLiteral("marker"));
        return;
    }
    QTRY_COMPARE(m_daemon->notifications().size(), 1);
    const auto& shown = m_daemon->notifications().first();
    QCOMPARE(shown.summary, QStringLiteral("Quillwork"));
    QCOMPARE(shown.body, shownText);
    QCOMPARE(shown.hints.contains(QStringLiteral("sound-name")), sounds);

    // The message was cleared, so the same text set again is reported again.
    app.setShowSuccessAlert(message);
    QTRY_COMPARE(analyticsEvents().size(), 4);
}

// With the analytics client's lifecycle events on, as the program has it: the launch, then the moves out of and
// back into the foreground, which a tray program is in while one of its windows has the focus.
void StartupTest::theLifecycleIsTrackedFromTheEndOfTheLaunch()
{
    m_analytics = std::make_unique<AnalyticsClient>(m_server.baseUrl(), writeKey, m_network, 50ms,
                                                    AnalyticsClient::LifecycleEvents::Tracked);
    const auto program = startProgram();
    program->start();
    QTRY_COMPARE(analyticsEvents().size(), 4);
    QList<QJsonObject> events = analyticsEvents();
    QCOMPARE(events.at(0).value("type").toString(), QStringLiteral("identify"));
    QCOMPARE(events.at(1).value("name").toString(), QStringLiteral("MenuBar"));
    QCOMPARE(events.at(2).value("event").toString(), QStringLiteral("Application Installed"));
    QCOMPARE(events.at(3).value("event").toString(), QStringLiteral("Application Opened"));
    QCOMPARE(events.at(3).value("properties").toObject().value("from_background"), QJsonValue(false));
    QCOMPARE(events.at(3).value("userId").toString(), AppSettings().userId());

    WindowRegistry& windows = program->windows();
    windows.openWindow(QStringLiteral("qa-window"));
    QWidget* window = windows.window(QStringLiteral("qa-window"));
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_COMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
    {
        // The user turns to another application.
        TargetProgram other(TargetProgram::qtProgram(),
                            {QStringLiteral("another application"), QStringLiteral("0"), QStringLiteral("0")});
        QVERIFY(other.waitUntilReady());
        QTRY_COMPARE_WITH_TIMEOUT(analyticsEvents().size(), 5, 10000);
        QCOMPARE(analyticsEvents().last().value("event").toString(), QStringLiteral("Application Backgrounded"));
    }
    windows.openWindow(QStringLiteral("qa-window"));
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_COMPARE_WITH_TIMEOUT(analyticsEvents().size(), 6, 10000);
    events = analyticsEvents();
    QCOMPARE(events.last().value("event").toString(), QStringLiteral("Application Opened"));
    QCOMPARE(events.last().value("properties").toObject().value("from_background"), QJsonValue(true));
    window->close();
}

// The road of a URL the desktop opens: a second start of the program hands it to the running one, whose settings
// content reports it while it is shown; otherwise nothing is done with it.
void StartupTest::aUrlHandedOverIsReportedWhileTheSettingsAreShown()
{
    QTemporaryDir runtime;
    QVERIFY(QFile::setPermissions(runtime.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
    const auto restoreRuntime = qScopeGuard([&runtimeBefore] { qputenv("XDG_RUNTIME_DIR", runtimeBefore); });
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    const auto program = startProgram();
    SingleInstance instance;
    QVERIFY(instance.claim());
    connect(&instance, &SingleInstance::urlOpened, &program->app(), &QuillworkApp::openURL);
    QSignalSpy handedOver(&instance, &SingleInstance::urlOpened);
    QTRY_COMPARE(analyticsEvents().size(), 2); // the start-up's
    const QUrl unseen(QStringLiteral("quillwork:unseen"));
    const QUrl seen(QStringLiteral("quillwork://settings?tab=about"));

    QVERIFY(!SingleInstance().claim(unseen));
    QTRY_COMPARE(handedOver.size(), 1);
    WindowRegistry& windows = program->windows();
    windows.openWindow(QStringLiteral("settings-window"));
    QVERIFY(QTest::qWaitForWindowExposed(windows.window(QStringLiteral("settings-window"))));
    QVERIFY(!SingleInstance().claim(seen));
    QTRY_COMPARE(analyticsEvents().size(), 4);
    QList<QJsonObject> events = analyticsEvents();
    QCOMPARE(events.at(2).value("name").toString(), QStringLiteral("Settings"));
    QCOMPARE(events.at(3).value("type").toString(), QStringLiteral("track"));
    QCOMPARE(events.at(3).value("event").toString(), QStringLiteral("Deep Link Opened"));
    QCOMPARE(events.at(3).value("properties").toObject().value("url").toString(), seen.toString());

    // Closed again, the settings report nothing; opened anew, they do.
    windows.window(QStringLiteral("settings-window"))->close();
    QVERIFY(!SingleInstance().claim(unseen));
    QTRY_COMPARE(handedOver.size(), 3);
    windows.openWindow(QStringLiteral("settings-window"));
    QVERIFY(QTest::qWaitForWindowExposed(windows.window(QStringLiteral("settings-window"))));
    QVERIFY(!SingleInstance().claim(seen));
    QTRY_COMPARE(analyticsEvents().size(), 6);
    events = analyticsEvents();
    QCOMPARE(events.at(4).value("name").toString(), QStringLiteral("Settings"));
    QCOMPARE(events.at(5).value("properties").toObject().value("url").toString(), seen.toString());
    windows.window(QStringLiteral("settings-window"))->close();
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
