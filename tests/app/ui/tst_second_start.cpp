// One instance per user, with the real program on the test desktop: a second start brings the running
// instance's menu up at the pointer, says so on its terminal and ends at once.
#include "tests/support/ProgramWindows.h"
#include "tests/support/TemporarySettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using quillwork::testing::TemporarySettings;
using quillwork::testing::visibleWindows;

class SecondStartTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSecondStartShowsTheRunningInstancesMenu();
};

void SecondStartTest::aSecondStartShowsTheRunningInstancesMenu()
{
    TemporarySettings store;
    QTemporaryDir runtime;
    QVERIFY(QFile::setPermissions(runtime.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QProcessEnvironment environment = store.environment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/quillwork");

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(first.processId()), 1, 10000); // the tray icon
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(program, {});
    QVERIFY(second.waitForFinished(5000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // Started from a terminal, it says why nothing new appears.
    QVERIFY(second.readAllStandardOutput().split('\n').contains("Quillwork is already running"));
    QCOMPARE(first.state(), QProcess::Running);
    QTRY_COMPARE(visibleWindows(first.processId()), 2); // and its menu

    first.terminate();
    QVERIFY(first.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(SecondStartTest)
#include "tst_second_start.moc"
