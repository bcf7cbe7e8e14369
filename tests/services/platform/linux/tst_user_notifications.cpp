// Notifications from the sender through the freedesktop centre to a recording notification service on the
// session bus of the test desktop.
#include "services/UserNotificationSender.h"
#include "services/platform/linux/FreedesktopNotificationCenter.h"
#include "tests/support/FakeNotificationDaemon.h"
#include "vectorvault/VectorvaultLog.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace std::chrono_literals;
using quillwork::FreedesktopNotificationCenter;
using quillwork::UserNotificationSender;
using quillwork::testing::FakeNotificationDaemon;

class TestUserNotifications final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void postsTitleMessageAndSoundHint_data();
    void postsTitleMessageAndSoundHint();
    void removesEachNotificationAfterItsOwnDelay();
    void removesAfterTenSecondsByDefault();
    void postsFromAWorkerThread();
    void withoutAServiceLogsAndDoesNotBlock();

private:
    QStringList m_log;
    // When each "=> Notification removed" line was logged, on m_clock.
    QList<qint64> m_removedAtNs;
    QElapsedTimer m_clock;
    vectorvault::LogSink m_previousSink;
};

void TestUserNotifications::init()
{
    m_log.clear();
    m_removedAtNs.clear();
    m_clock.start();
    m_previousSink = vectorvault::setLogSink([this](const QString& line) {
        m_log.append(line);
        if (line.startsWith(QStringLiteral("=> Notification removed: "))) {
            m_removedAtNs.append(m_clock.nsecsElapsed());
        }
    });
}

void TestUserNotifications::cleanup()
{
    vectorvault::setLogSink(m_previousSink);
}

void TestUserNotifications::postsTitleMessageAndSoundHint_data()
{
    QTest::addColumn<bool>("playsSound");
    QTest::addRow("with sound") << true;
    QTest::addRow("silent") << false;
}

void TestUserNotifications::postsTitleMessageAndSoundHint()
{
    QFETCH(bool, playsSound);
    FakeNotificationDaemon daemon;
    QVERIFY(daemon.registerOn(QDBusConnection::sessionBus()));
    FreedesktopNotificationCenter center;
    UserNotificationSender sender(center, 200ms);

    sender.sendUserNotification(QStringLiteral("Quillwork error"), QStringLiteral("Something went wrong."), playsSound);

    QTRY_COMPARE(daemon.notifications().size(), 1);
    const auto& posted = daemon.notifications().constFirst();
    QCOMPARE(posted.appName, QStringLiteral("Quillwork"));
    // The application's icon, by its name in the icon theme, and the launcher entry it belongs to.
    QCOMPARE(posted.appIcon, QStringLiteral("io.quillwork.Quillwork"));
    QCOMPARE(posted.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("io.quillwork.Quillwork"));
    QCOMPARE(posted.summary, QStringLiteral("Quillwork error"));
    QCOMPARE(posted.body, QStringLiteral("Something went wrong."));
    QCOMPARE(posted.hints.contains(QStringLiteral("sound-name")), playsSound);
    QCOMPARE(posted.hints.value(QStringLiteral("suppress-sound")).toBool(), !playsSound);
    QVERIFY(m_log.contains(QStringLiteral("=> Notified: Quillwork error")));
    QTRY_COMPARE(daemon.closings().size(), 1);
    QCOMPARE(daemon.closings().constFirst().id, posted.id);
    QVERIFY(m_log.last().startsWith(QStringLiteral("=> Notification removed: ")));
}

void TestUserNotifications::removesEachNotificationAfterItsOwnDelay()
{
    FakeNotificationDaemon daemon;
    QVERIFY(daemon.registerOn(QDBusConnection::sessionBus()));
    FreedesktopNotificationCenter center;
    constexpr auto delay = 1500ms;
    UserNotificationSender sender(center, delay);

    const qint64 firstSentNs = m_clock.nsecsElapsed();
    sender.sendUserNotification(QStringLiteral("first"), QStringLiteral("one"), false);
    QTRY_COMPARE(daemon.notifications().size(), 1); // the first is on screen when the second comes
    const qint64 secondSentNs = m_clock.nsecsElapsed();
    sender.sendUserNotification(QStringLiteral("second"), QStringLiteral("two"), false);

    QTRY_COMPARE_WITH_TIMEOUT(daemon.closings().size(), 2, 30000);
    const auto& posted = daemon.notifications();
    QCOMPARE(posted.size(), 2);
    QVERIFY(posted[0].id != posted[1].id);
    const auto& closings = daemon.closings();
    QCOMPARE(closings[0].id, posted[0].id);
    QCOMPARE(closings[1].id, posted[1].id);
    // A precise timer never fires early: each stayed its full delay, counted from its own sending.
    QCOMPARE(m_removedAtNs.size(), 2);
    QVERIFY(m_removedAtNs[0] - firstSentNs >= std::chrono::nanoseconds(delay).count());
    QVERIFY(m_removedAtNs[1] - secondSentNs >= std::chrono::nanoseconds(delay).count());
    // Fresh identifiers per notification.
    const QStringList removals = m_log.filter(QStringLiteral("=> Notification removed: "));
    QCOMPARE(removals.size(), 2);
    QVERIFY(removals[0] != removals[1]);
}

void TestUserNotifications::removesAfterTenSecondsByDefault()
{
    FakeNotificationDaemon daemon;
    QVERIFY(daemon.registerOn(QDBusConnection::sessionBus()));
    FreedesktopNotificationCenter center;
    QCOMPARE(UserNotificationSender::defaultRemovalDelay, 10s);
    UserNotificationSender sender(center);

    const qint64 sentNs = m_clock.nsecsElapsed();
    sender.sendUserNotification(QStringLiteral("Quillwork"), QStringLiteral("Memorized."), false);

    QTRY_COMPARE_WITH_TIMEOUT(daemon.closings().size(), 1, 60000);
    QCOMPARE(daemon.closings().constFirst().id, daemon.notifications().constFirst().id);
    QCOMPARE(m_removedAtNs.size(), 1);
    QVERIFY(m_removedAtNs[0] - sentNs >= std::chrono::nanoseconds(10s).count());
}

void TestUserNotifications::postsFromAWorkerThread()
{
    FakeNotificationDaemon daemon;
    QVERIFY(daemon.registerOn(QDBusConnection::sessionBus()));
    FreedesktopNotificationCenter center;
    UserNotificationSender sender(center, 200ms);

    QThread* worker = QThread::create(
        [&sender] { sender.sendUserNotification(QStringLiteral("from a task"), QStringLiteral("text"), true); });
    worker->start();
    QVERIFY(worker->wait(5000));
    delete worker;

    QTRY_COMPARE(daemon.notifications().size(), 1);
    QCOMPARE(daemon.notifications().constFirst().summary, QStringLiteral("from a task"));
    QTRY_COMPARE(daemon.closings().size(), 1);
}

void TestUserNotifications::withoutAServiceLogsAndDoesNotBlock()
{
    FreedesktopNotificationCenter center;
    UserNotificationSender sender(center, 200ms);

    sender.sendUserNotification(QStringLiteral("nobody listens"), QStringLiteral("text"), false);

    // The call has returned before the bus answered: the failure is logged later, from the event loop.
    QVERIFY(m_log.filter(QStringLiteral("=> Notification not shown")).isEmpty());
    QTRY_VERIFY(m_log.filter(QStringLiteral("=> Notification not shown")).size() == 1);
    QTRY_VERIFY(m_log.last().startsWith(QStringLiteral("=> Notification removed: ")));
}

QTEST_GUILESS_MAIN(TestUserNotifications)
#include "tst_user_notifications.moc"
