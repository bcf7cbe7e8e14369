// Accessibility trust on the test desktop: the accessibility bus switch (org.a11y.Status.IsEnabled) read, asked
// for, and watched by the poll while someone else flips it.
#include "services/PermissionsService.h"
#include "services/platform/linux/AtspiBusStatus.h"
#include "vectorvault/VectorvaultLog.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;
using quillwork::AccessibilityTrust;
using quillwork::AtspiBusStatus;
using quillwork::PermissionsService;

namespace {

// The real switch, counting how often it is read.
class CountingTrust final : public AccessibilityTrust {
public:
    explicit CountingTrust(AccessibilityTrust& trust)
        : m_trust(trust)
    {}

    int checks = 0;

    bool isTrusted() override
    {
        ++checks;
        return m_trust.isTrusted();
    }
    bool requestTrust() override { return m_trust.requestTrust(); }

private:
    AccessibilityTrust& m_trust;
};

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
    void pollNoticesTrustAndThenStops();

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

void TestAccessibilityTrust::pollNoticesTrustAndThenStops()
{
    QCOMPARE(PermissionsService::trustCheckInterval, 1000ms);
    constexpr auto interval = 20ms;
    AtspiBusStatus status;
    CountingTrust trust(status);
    PermissionsService permissions(trust, interval);
    const int checksAtStart = trust.checks;
    QSignalSpy trustChanged(&permissions, &PermissionsService::isTrustedChanged);
    permissions.scheduleTrustCheck();
    QTRY_VERIFY(trust.checks >= checksAtStart + 3); // checks that find it off keep polling
    QCOMPARE(trustChanged.size(), 0);

    setAccessibilityEnabled(true);

    QTRY_COMPARE_WITH_TIMEOUT(trustChanged.size(), 1, 30000);
    QVERIFY(permissions.isTrusted());
    const int checksWhenTrusted = trust.checks;
    // The chain ended with the check that found it on: a timer of many intervals, started now, fires after the
    // time any further check would have come.
    bool sentinelFired = false;
    QTimer::singleShot(interval * 10, this, [&sentinelFired] { sentinelFired = true; });
    QTRY_VERIFY(sentinelFired);
    QCOMPARE(trust.checks, checksWhenTrusted);
    QCOMPARE(trustChanged.size(), 1);
}

QTEST_GUILESS_MAIN(TestAccessibilityTrust)
#include "tst_accessibility_trust.moc"
