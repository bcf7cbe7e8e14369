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
    vectorvault::LogSink m_previousSink;
};

void TestUserNotifications::init()
{
    m_log.clear();
    m_previousSink = vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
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
    UserNotificationSender sender(center, 1500ms);

    sender.sendUserNotification(QStringLiteral("first"), QStringLiteral("one"), false);
    QTest::qWait(700);
    sender.sendUserNotification(QStringLiteral("second"), QStringLiteral("two"), false);

    QTRY_COMPARE_WITH_TIMEOUT(daemon.closings().size(), 2, 5000);
    const auto& posted = daemon.notifications();
    QCOMPARE(posted.size(), 2);
    QVERIFY(posted[0].id != posted[1].id);
    const auto& closings = daemon.closings();
    QCOMPARE(closings[0].id, posted[0].id);
    QCOMPARE(closings[1].id, posted[1].id);
    for (int i = 0; i < 2; ++i) {
        const qint64 shownFor = posted[i].receivedAt.msecsTo(closings[i].receivedAt);
        QVERIFY2(shownFor >= 1400 && shownFor < 2500, qPrintable(QString::number(shownFor)));
    }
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
    UserNotificationSender sender(center);

    sender.sendUserNotification(QStringLiteral("Quillwork"), QStringLiteral("Memorized."), false);

    QTRY_COMPARE_WITH_TIMEOUT(daemon.closings().size(), 1, 15000);
    const qint64 shownFor =
        daemon.notifications().constFirst().receivedAt.msecsTo(daemon.closings().constFirst().receivedAt);
    QVERIFY2(shownFor >= 9800 && shownFor < 11500, qPrintable(QString::number(shownFor)));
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
    QElapsedTimer clock;
    clock.start();

    sender.sendUserNotification(QStringLiteral("nobody listens"), QStringLiteral("text"), false);

    QVERIFY(clock.elapsed() < 100);
    QTRY_VERIFY(m_log.filter(QStringLiteral("=> Notification not shown")).size() == 1);
    QTRY_VERIFY(m_log.last().startsWith(QStringLiteral("=> Notification removed: ")));
}

QTEST_GUILESS_MAIN(TestUserNotifications)
#include "tst_user_notifications.moc"
