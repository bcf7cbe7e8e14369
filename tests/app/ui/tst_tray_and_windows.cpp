// The tray icon's busy symbol and the windows by identifier, through the real program's objects (the tray's menu is
// tried in tests/menu).
#include "app/AppSettings.h"
#include "app/BusyFlag.h"
#include "app/WindowOpener.h"
#include "app/ui/QuillworkProgram.h"
#include "app/ui/WindowRegistry.h"
#include "services/AnalyticsClient.h"
#include "services/platform/NullNotificationCenter.h"
#include "tests/support/BackendTestCase.h"
#include "tests/support/StandInViews.h"
#include "widgets/symbols/TrayIconArt.h"

#include <QApplication>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace quillwork;
using namespace std::chrono_literals;

namespace {

// A window content with parts to turn to, as the settings view's tabs.
class SectionedContent final : public QWidget {
    Q_OBJECT

public:
    Q_INVOKABLE void showSection(const QString& section) { shown.append(section); }
    QStringList shown;
};

} // namespace

class TrayAndWindowsTest final : public QObject, private testing::BackendTestCase {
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
    void codeWithoutWidgetsAsksForItsWindow();
    void anUnknownIdentifierOpensNothing();
    void openingAtASectionTurnsTheContentToIt();
    void aWindowStaysWholeOnTheScreen_data();
    void aWindowStaysWholeOnTheScreen();
    void fittedFrames_data();
    void fittedFrames();

private:
    QStringList screenEvents() const;

    QNetworkAccessManager m_network;
    NullNotificationCenter m_center;
    std::unique_ptr<AppSettings> m_settings;
    BusyFlag m_shortcutBusy;
    std::unique_ptr<AnalyticsClient> m_analytics;
    std::unique_ptr<QuillworkProgram> m_program;
};

void TrayAndWindowsTest::initTestCase()
{
    QVERIFY(startBackend());
}

void TrayAndWindowsTest::init()
{
    beginBackendTest();
    m_settings = std::make_unique<AppSettings>();
    m_analytics = std::make_unique<AnalyticsClient>(m_server.baseUrl(), QStringLiteral("key"), m_network, 50ms);
    m_program = std::make_unique<QuillworkProgram>(
        *m_settings, m_shortcutBusy, *m_analytics, m_center, [](const auto&) {}, testing::standInViews());
    m_program->start();
}

void TrayAndWindowsTest::cleanup()
{
    m_program.reset();
    m_analytics.reset();
    m_settings.reset();
    endBackendTest();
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
    app.shortcutBusy().setLoading(true); // and a shortcut action
    app.setShowLoading(false);
    QTRY_VERIFY(app.shortcutBusy().isLoading());
    QVERIFY(tray.showsBusySymbol());
    app.shortcutBusy().setLoading(false);
    QTRY_VERIFY(!tray.showsBusySymbol());
    QCOMPARE(shown(), idle);

    // Another busy flag is not the application's.
    BusyFlag other;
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

void TrayAndWindowsTest::codeWithoutWidgetsAsksForItsWindow()
{
    WindowOpener::showWindow(QStringLiteral("search-window"));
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

void TrayAndWindowsTest::openingAtASectionTurnsTheContentToIt()
{
    WindowRegistry registry;
    QPointer<SectionedContent> content;
    registry.addWindow(QStringLiteral("sectioned"), QStringLiteral("Sectioned"), WindowRegistry::Sizing::FitContent,
                       [&content] { return content = new SectionedContent; });
    registry.addWindow(QStringLiteral("plain"), QStringLiteral("Plain"), WindowRegistry::Sizing::FitContent,
                       [] { return new QWidget; });
    registry.openWindowAt(QStringLiteral("sectioned"), QStringLiteral("tokens"));
    QVERIFY(content);
    QCOMPARE(content->shown, QStringList{QStringLiteral("tokens")});
    // Open already: raised and turned again.
    registry.openWindowAt(QStringLiteral("sectioned"), QStringLiteral("about"));
    QCOMPARE(content->shown, (QStringList{QStringLiteral("tokens"), QStringLiteral("about")}));
    // A content without parts just opens.
    registry.openWindowAt(QStringLiteral("plain"), QStringLiteral("tokens"));
    QVERIFY(registry.window(QStringLiteral("plain")));
    registry.window(QStringLiteral("sectioned"))->close();
    registry.window(QStringLiteral("plain"))->close();
}

namespace {

// A window of the registry whose content the test sizes, as a view whose content grows after showing.
struct SizedContent {
    QWidget* content = nullptr;
    WindowRegistry::ContentFactory factory()
    {
        return [this] {
            content = new QWidget;
            content->setMinimumSize(400, 300);
            return content;
        };
    }
};

bool wholeOnItsScreen(const QWidget* window)
{
    return window->screen()->availableGeometry().contains(window->frameGeometry());
}

} // namespace

// On the test desktop's 1920x1080 screen, with its window manager: a window shown partly past the bottom or right
// edge (placed by a window manager that goes by another size, or reopened where it was), one whose content grows
// after showing, and one the user makes taller than the screen all end whole on the screen.
void TrayAndWindowsTest::aWindowStaysWholeOnTheScreen_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("shown partly below the bottom edge") << "shown below";
    QTest::newRow("shown partly past the right edge") << "shown right";
    QTest::newRow("content grows at the bottom edge") << "grows";
    QTest::newRow("made taller than the screen") << "taller";
}

void TrayAndWindowsTest::aWindowStaysWholeOnTheScreen()
{
    QFETCH(QString, change);
    WindowRegistry windows;
    SizedContent sized;
    windows.addWindow(QStringLiteral("sized-window"), QStringLiteral("Sized"), WindowRegistry::Sizing::AtLeastContent,
                      sized.factory());
    windows.openWindow(QStringLiteral("sized-window"));
    QWidget* window = windows.window(QStringLiteral("sized-window"));
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_VERIFY(wholeOnItsScreen(window));
    const QRect screen = window->screen()->availableGeometry();
    QVERIFY2(screen.height() >= 1000, "the test desktop's screen is 1920x1080");

    if (change.startsWith(QStringLiteral("shown"))) {
        window->hide();
        window->move(change.endsWith(QStringLiteral("below")) ? QPoint(100, screen.bottom() - 120)
                                                              : QPoint(screen.right() - 150, 100));
        windows.openWindow(QStringLiteral("sized-window"));
    } else if (change == QStringLiteral("grows")) {
        window->move(100, screen.bottom() - window->frameGeometry().height());
        QTRY_VERIFY(wholeOnItsScreen(window));
        // At the bottom edge, as the window manager's borders allow.
        QTRY_VERIFY(window->frameGeometry().bottom() >= screen.bottom() - 8);
        sized.content->setMinimumHeight(window->height() + 200);
        QTRY_VERIFY(window->height() >= sized.content->minimumHeight());
    } else {
        window->resize(window->width(), screen.height() + 300);
    }
    QTRY_VERIFY2(wholeOnItsScreen(window), qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                                          .arg(window->frameGeometry().x())
                                                          .arg(window->frameGeometry().y())
                                                          .arg(window->frameGeometry().width())
                                                          .arg(window->frameGeometry().height())));
    QVERIFY(window->height() >= sized.content->minimumHeight());
}

void TrayAndWindowsTest::fittedFrames_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("fitted");
    const QSize small(100, 100);
    QTest::newRow("inside stays") << QRect(10, 10, 500, 400) << small << QRect(10, 10, 500, 400);
    QTest::newRow("past the bottom moves up") << QRect(100, 739, 550, 326) << small << QRect(100, 698, 550, 326);
    QTest::newRow("past the right moves left") << QRect(1000, 10, 500, 400) << small << QRect(780, 10, 500, 400);
    QTest::newRow("above the top moves down") << QRect(10, -30, 500, 400) << small << QRect(10, 0, 500, 400);
    QTest::newRow("taller than the screen shrinks") << QRect(10, 300, 500, 1500) << small << QRect(10, 0, 500, 1024);
    QTest::newRow("but not below its least size, top left shown")
        << QRect(10, 300, 500, 1500) << QSize(100, 1200) << QRect(10, 0, 500, 1200);
}

void TrayAndWindowsTest::fittedFrames()
{
    QFETCH(QRect, frame);
    QFETCH(QSize, minimum);
    QFETCH(QRect, fitted);
    QCOMPARE(WindowRegistry::fittedFrame(frame, QRect(0, 0, 1280, 1024), minimum), fitted);
}

QTEST_MAIN(TrayAndWindowsTest)
#include "tst_tray_and_windows.moc"
