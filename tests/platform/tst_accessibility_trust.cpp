// Accessibility trust on the test desktop: the accessibility bus switch (org.a11y.Status.IsEnabled) read, asked
// for, and watched by the one-second poll while someone else flips it.
#include "services/PermissionsService.h"
#include "services/platform/linux/AtspiBusStatus.h"
#include "vectorvault/VectorvaultLog.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using quillwork::AtspiBusStatus;
using quillwork::PermissionsService;

namespace {

// What a screen reader or the desktop's own settings do: flip the switch from outside the program.
void setAccessibilityEnabled(bool enabled)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    call << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
         << QVariant::fromValue(QDBusVariant(enabled));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
}

} // namespace

class TestAccessibilityTrust final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void followsTheAccessibilityBusSwitch();
    void requestTurnsAccessibilityOn();
    void pollNoticesTrustWithinASecond();

private:
    QStringList m_log;
    vectorvault::LogSink m_previousSink;
};

void TestAccessibilityTrust::init()
{
    m_log.clear();
    m_previousSink = vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
    setAccessibilityEnabled(false);
}

void TestAccessibilityTrust::cleanup()
{
    // The rest of the test desktop expects accessibility on.
    setAccessibilityEnabled(true);
    vectorvault::setLogSink(m_previousSink);
}

void TestAccessibilityTrust::followsTheAccessibilityBusSwitch()
{
    AtspiBusStatus status;
    QVERIFY(!status.isTrusted());
    setAccessibilityEnabled(true);
    QVERIFY(status.isTrusted());
}

void TestAccessibilityTrust::requestTurnsAccessibilityOn()
{
    AtspiBusStatus status;
    PermissionsService permissions(status);
    QVERIFY(!permissions.isTrusted());

    permissions.requestAccessibility();

    QCOMPARE(m_log, QStringList{QStringLiteral("+> AX permissions enabled")});
    QVERIFY(status.isTrusted());
    // Only the poll changes the published state.
    QVERIFY(!permissions.isTrusted());
}

void TestAccessibilityTrust::pollNoticesTrustWithinASecond()
{
    AtspiBusStatus status;
    PermissionsService permissions(status);
    QSignalSpy trustChanged(&permissions, &PermissionsService::isTrustedChanged);
    permissions.scheduleTrustCheck();
    QTest::qWait(2500); // two checks find it off and keep polling
    QCOMPARE(trustChanged.size(), 0);

    QElapsedTimer sinceGranted;
    sinceGranted.start();
    setAccessibilityEnabled(true);

    QTRY_COMPARE_WITH_TIMEOUT(trustChanged.size(), 1, 3000);
    QVERIFY2(sinceGranted.elapsed() <= 1300, qPrintable(QString::number(sinceGranted.elapsed())));
    QVERIFY(permissions.isTrusted());
    QTest::qWait(1500); // the chain ended with the first check that found it on
    QCOMPARE(trustChanged.size(), 1);
}

QTEST_GUILESS_MAIN(TestAccessibilityTrust)
#include "tst_accessibility_trust.moc"
