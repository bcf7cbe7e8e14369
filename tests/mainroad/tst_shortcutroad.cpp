// The global-shortcut road end to end on the test desktop: real key presses (xdotool) reach the X11 grabs, the
// handlers open windows or run the clean-text action, which reads another program's selection through AT-SPI and
// reports through the notification service on the session bus.
#include "app/AppSettings.h"
#include "app/CleanTextAction.h"
#include "app/ShortcutRoad.h"
#include "app/WindowOpener.h"
#include "services/platform/linux/AtspiSelectedTextBackend.h"
#include "services/platform/linux/FreedesktopNotificationCenter.h"
#include "services/platform/linux/XcbGlobalShortcutBackend.h"
#include "tests/mainroad/TargetProgram.h"
#include "tests/support/FakeNotificationDaemon.h"
#include "tests/support/TemporarySettings.h"
#include "vectorvault/VectorvaultLog.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace quillwork;
using namespace quillwork::testing;

namespace {

class RecordingWindowOpener final : public WindowOpener {
public:
    void openWindow(const QString& id) override { opened.append(id); }
    QStringList opened;
};

void pressKeys(const QString& keys) {
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}), 0);
}

const QString noSelectionMessage =
    QStringLiteral("Cannot get selected text for cleaning. Try copy, clean, paste instead.");

} // namespace

class TestShortcutRoad final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void windowShortcutsOpenTheirWindows_data();
    void windowShortcutsOpenTheirWindows();
    void screenshotShortcutSaysItIsNotBuilt();
    void withoutSelectionTheUserIsNotified_data();
    void withoutSelectionTheUserIsNotified();
    void withoutBackEndTheSettingsWindowOpens();

private:
    // The program's objects for one test, as the composition root makes them.
    struct Road {
        TemporarySettings temporarySettings;
        AppSettings settings;
        RecordingWindowOpener windows;
        FakeNotificationDaemon notificationDaemon;
        FreedesktopNotificationCenter notificationCenter;
        XcbGlobalShortcutBackend shortcutBackend;
        AtspiSelectedTextBackend selectedText;
        int chatRequests = 0;
        int beeps = 0;
        ShortcutRoad shortcutRoad{settings,
                                  shortcutBackend,
                                  selectedText,
                                  notificationCenter,
                                  [this](const QString&, Model) {
                                      ++chatRequests;
                                      return QFuture<CleanTextAction::ChatAnswer>();
                                  },
                                  [this] { ++beeps; }};
        CleanTextAction& cleanText = shortcutRoad.cleanText();
    };

    std::unique_ptr<Road> m_road;
    QStringList m_log;
    vectorvault::LogSink m_previousSink;
};

void TestShortcutRoad::init() {
    m_log.clear();
    m_previousSink = vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
    m_road = std::make_unique<Road>();
    QVERIFY(m_road->notificationDaemon.registerOn(QDBusConnection::sessionBus()));
    WindowOpener::install(&m_road->windows);
    m_road->shortcutRoad.start();
}

void TestShortcutRoad::cleanup() {
    WindowOpener::install(nullptr);
    m_road.reset();
    vectorvault::setLogSink(m_previousSink);
}

void TestShortcutRoad::windowShortcutsOpenTheirWindows_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("window");
    QTest::addRow("memorize") << "super+alt+m"
                              << "content-window";
    QTest::addRow("recall") << "super+alt+r"
                            << "search-window";
    // The on-device speech model is available with the default settings.
    QTest::addRow("dictate") << "super+alt+d"
                             << "voice-window";
}

void TestShortcutRoad::windowShortcutsOpenTheirWindows() {
    QFETCH(QString, keys);
    QFETCH(QString, window);
    pressKeys(keys);
    QTRY_COMPARE(m_road->windows.opened, QStringList{window});
}

void TestShortcutRoad::screenshotShortcutSaysItIsNotBuilt() {
    pressKeys(QStringLiteral("super+alt+s"));
    QTRY_COMPARE(m_log.filter(QStringLiteral("SHORTCUT> screenshot")).size(), 1);
    QVERIFY(m_road->windows.opened.isEmpty());
}

void TestShortcutRoad::withoutSelectionTheUserIsNotified_data() {
    QTest::addColumn<QStringList>("targetArguments");
    QTest::addColumn<bool>("playSounds");
    QTest::addRow("a focused button") << QStringList{"--focus-button", "some text", "0", "4"} << true;
    QTest::addRow("a caret, no selection, silent") << QStringList{"--multiline", "some text", "4", "4"} << false;
}

void TestShortcutRoad::withoutSelectionTheUserIsNotified() {
    QFETCH(QStringList, targetArguments);
    QFETCH(bool, playSounds);
    Road& road = *m_road;
    road.settings.setOpenAIToken(QStringLiteral("sk-test"));
    // Notifications off in the settings: this one is posted all the same.
    road.settings.setShowNotifications(false);
    road.settings.setPlaySounds(playSounds);
    TargetProgram target(TargetProgram::qtProgram(), targetArguments);
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);
    QSignalSpy settingsChanged(&road.settings, &AppSettings::changed);

    pressKeys(QStringLiteral("super+alt+t"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QTRY_COMPARE(road.notificationDaemon.notifications().size(), 1);
    const auto& notification = road.notificationDaemon.notifications().constFirst();
    QCOMPARE(notification.summary, QStringLiteral("Quillwork error"));
    QCOMPARE(notification.body, noSelectionMessage);
    QCOMPARE(notification.hints.contains(QStringLiteral("sound-name")), playSounds);
    QCOMPARE(road.beeps, playSounds ? 1 : 0);
    QCOMPARE(road.chatRequests, 0);
    QVERIFY(m_log.contains(QStringLiteral("SHORTCUT> \\\\ clean text")));
    QVERIFY(m_log.contains(QStringLiteral("SHORTCUT> cannot get selected text")));
    QTRY_VERIFY(!road.settings.isLoading());
    QVERIFY(settingsChanged.size() >= 2); // set, then released
    QVERIFY(road.windows.opened.isEmpty());
}

void TestShortcutRoad::withoutBackEndTheSettingsWindowOpens() {
    Road& road = *m_road;
    TargetProgram target(TargetProgram::qtProgram(), {"hello wrold", "6", "11"});
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);
    QSignalSpy settingsChanged(&road.settings, &AppSettings::changed);

    pressKeys(QStringLiteral("super+alt+t"));

    QTRY_COMPARE(finished.size(), 1);
    QTRY_COMPARE(road.windows.opened, QStringList{QStringLiteral("settings-window")});
    const QStringList expectedLog{QStringLiteral("SHORTCUT> \\\\ clean text"),
                                  QStringLiteral("=> No keys found, show settings window."),
                                  QStringLiteral("SHORTCUT> \\\\ fail")};
    QCOMPARE(m_log.mid(m_log.size() - 3), expectedLog);
    QCOMPARE(road.chatRequests, 0);
    QTest::qWait(100);
    QCOMPARE(settingsChanged.size(), 0); // the busy flag was never touched
    QCOMPARE(target.lastText(), QString());
}

QTEST_MAIN(TestShortcutRoad)
#include "tst_shortcutroad.moc"
