// The tray icon's busy symbol and the windows by identifier, through the real program's objects (the tray's menu is
// tried in tests/menu).
#include "app/ui/QuillworkProgram.h"
#include "services/AnalyticsClient.h"
#include "services/platform/NullNotificationCenter.h"
#include "tests/support/FakeBackendServer.h"
#include "tests/support/StandInViews.h"
#include "tests/support/TemporarySettings.h"
#include "widgets/symbols/TrayIconArt.h"

#include <QApplication>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace quillwork;
using namespace std::chrono_literals;
using quillwork::testing::FakeBackendServer;
using quillwork::testing::TemporarySettings;

class TrayAndWindowsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void theIconShowsTheBusySymbolWhileEitherFlagIsSet();
    void everyWindowOpensByItsIdentifier_data();
    void everyWindowOpensByItsIdentifier();
    void openingAgainRaisesTheSameWindow();
    void aClosedWindowIsBuiltAnew();
    void escapeAndCtrlWCloseEveryWindow_data();
    void escapeAndCtrlWCloseEveryWindow();
    void settingsAskForTheirWindowWithoutWidgets();
    void anUnknownIdentifierOpensNothing();

private:
    QStringList screenEvents() const;

    FakeBackendServer m_server;
    QNetworkAccessManager m_network;
    NullNotificationCenter m_center;
    std::unique_ptr<TemporarySettings> m_store;
    std::unique_ptr<AnalyticsClient> m_analytics;
    std::unique_ptr<QuillworkProgram> m_program;
};

void TrayAndWindowsTest::initTestCase()
{
    QVERIFY(m_server.listen());
}

void TrayAndWindowsTest::init()
{
    m_server.reset();
    m_store = std::make_unique<TemporarySettings>();
    m_analytics = std::make_unique<AnalyticsClient>(m_server.baseUrl(), QStringLiteral("key"), m_network, 50ms);
    m_program = std::make_unique<QuillworkProgram>(
        *m_analytics, m_center, [](const auto&) {}, testing::standInViews());
    m_program->start();
}

void TrayAndWindowsTest::cleanup()
{
    m_program.reset();
    m_analytics.reset();
    m_store.reset();
}

QStringList TrayAndWindowsTest::screenEvents() const
{
    QStringList titles;
    for (const auto& request : m_server.requestsTo("/v1/batch")) {
        for (const QJsonValue& event : request.jsonBody().value(QStringLiteral("batch")).toArray()) {
            if (event[QStringLiteral("type")].toString() == QStringLiteral("screen")) {
                titles.append(event[QStringLiteral("name")].toString());
            }
        }
    }
    return titles;
}

void TrayAndWindowsTest::theIconShowsTheBusySymbolWhileEitherFlagIsSet()
{
    TrayIcon& tray = m_program->tray();
    QuillworkApp& app = m_program->app();
    const QImage idle = idleTrayIcon().pixmap(32).toImage();
    const QImage busy = busyTrayIcon().pixmap(32).toImage();
    QVERIFY(idle != busy);
    auto shown = [&tray] { return tray.systemTrayIcon().icon().pixmap(32).toImage(); };
    QVERIFY(!tray.showsBusySymbol());
    QCOMPARE(shown(), idle);

    app.setShowLoading(true); // a menu action runs
    QVERIFY(tray.showsBusySymbol());
    QCOMPARE(shown(), busy);
    app.appSettings().setLoading(true); // and a shortcut action
    app.setShowLoading(false);
    QTRY_VERIFY(app.appSettings().isLoading());
    QVERIFY(tray.showsBusySymbol());
    app.appSettings().setLoading(false);
    QTRY_VERIFY(!tray.showsBusySymbol());
    QCOMPARE(shown(), idle);

    // Another settings instance's flag is not the application's.
    AppSettings other;
    other.setLoading(true);
    QTRY_VERIFY(other.isLoading());
    QCoreApplication::sendPostedEvents();
    QVERIFY(!tray.showsBusySymbol());
}

void TrayAndWindowsTest::everyWindowOpensByItsIdentifier_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("resizable");
    QTest::newRow("qa") << "qa-window"
                        << "Q&A prompt" << true;
    QTest::newRow("manager") << "manager-window"
                             << "Manage your Quillwork" << true;
    QTest::newRow("content") << "content-window"
                             << "Add to your Quillwork" << false;
    QTest::newRow("search") << "search-window"
                            << "Query your Quillwork" << true;
    QTest::newRow("voice") << "voice-window"
                           << "Dictate to Quillwork" << true;
    QTest::newRow("settings") << "settings-window"
                              << "Settings" << false;
}

void TrayAndWindowsTest::everyWindowOpensByItsIdentifier()
{
    QFETCH(QString, id);
    QFETCH(QString, title);
    QFETCH(bool, resizable);
    m_program->windows().openWindow(id);
    QWidget* window = m_program->windows().window(id);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(window->objectName(), id);
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->minimumSize() != window->maximumSize(), resizable);
    auto* content = window->findChild<QWidget*>(QStringLiteral("standInContent"));
    QVERIFY(content);
    if (id == QStringLiteral("settings-window")) {
        QCOMPARE(content->width(), 470);
    }
}

void TrayAndWindowsTest::openingAgainRaisesTheSameWindow()
{
    WindowRegistry& windows = m_program->windows();
    windows.openWindow(QStringLiteral("qa-window"));
    QWidget* qa = windows.window(QStringLiteral("qa-window"));
    QVERIFY(QTest::qWaitForWindowActive(qa));
    windows.openWindow(QStringLiteral("voice-window"));
    QVERIFY(QTest::qWaitForWindowActive(windows.window(QStringLiteral("voice-window"))));
    windows.openWindow(QStringLiteral("qa-window"));
    QCOMPARE(windows.window(QStringLiteral("qa-window")), qa);
    QVERIFY(QTest::qWaitForWindowActive(qa));
    int topLevelsNamedQa = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        topLevelsNamedQa += widget->objectName() == QStringLiteral("qa-window") ? 1 : 0;
    }
    QCOMPARE(topLevelsNamedQa, 1);
}

void TrayAndWindowsTest::aClosedWindowIsBuiltAnew()
{
    WindowRegistry& windows = m_program->windows();
    windows.openWindow(QStringLiteral("settings-window"));
    QVERIFY(QTest::qWaitForWindowExposed(windows.window(QStringLiteral("settings-window"))));
    windows.window(QStringLiteral("settings-window"))->close();
    QTRY_VERIFY(!windows.window(QStringLiteral("settings-window")));
    windows.openWindow(QStringLiteral("settings-window"));
    QVERIFY(QTest::qWaitForWindowExposed(windows.window(QStringLiteral("settings-window"))));
    // The settings content sends its screen event each time it is built.
    QTRY_COMPARE(screenEvents().count(QStringLiteral("Settings")), 2);
}

void TrayAndWindowsTest::escapeAndCtrlWCloseEveryWindow_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("keys");
    for (const char* id :
         {"qa-window", "manager-window", "content-window", "search-window", "voice-window", "settings-window"}) {
        QTest::addRow("%s, Escape", id) << QString::fromLatin1(id) << "Escape";
        QTest::addRow("%s, Ctrl+W", id) << QString::fromLatin1(id) << "ctrl+w";
    }
}

// Real key presses on the focused window, as the desktop delivers them.
void TrayAndWindowsTest::escapeAndCtrlWCloseEveryWindow()
{
    QFETCH(QString, id);
    QFETCH(QString, keys);
    WindowRegistry& windows = m_program->windows();
    windows.openWindow(id);
    QVERIFY(QTest::qWaitForWindowActive(windows.window(id)));
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}), 0);
    QTRY_VERIFY(!windows.window(id));
}

void TrayAndWindowsTest::settingsAskForTheirWindowWithoutWidgets()
{
    AppSettings settings;
    settings.showWindow(QStringLiteral("search-window"));
    QVERIFY(!m_program->windows().window(QStringLiteral("search-window")));
    QTRY_VERIFY(m_program->windows().window(QStringLiteral("search-window")));
    QVERIFY(QTest::qWaitForWindowActive(m_program->windows().window(QStringLiteral("search-window"))));
}

void TrayAndWindowsTest::anUnknownIdentifierOpensNothing()
{
    const qsizetype before = QApplication::topLevelWidgets().size();
    m_program->windows().openWindow(QStringLiteral("about-window"));
    QCOMPARE(QApplication::topLevelWidgets().size(), before);
    QCOMPARE(m_program->windows().identifiers(), (QStringList{"qa-window", "manager-window", "content-window",
                                                              "search-window", "voice-window", "settings-window"}));
}

QTEST_MAIN(TrayAndWindowsTest)
#include "tst_tray_and_windows.moc"
