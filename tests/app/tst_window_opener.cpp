#include "app/WindowOpener.h"
#include "tests/support/RecordingWindowOpener.h"

#include <QCoreApplication>
#include <QTest>

using namespace quillwork;

class WindowOpenerTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showWindowReachesTheOpenerAfterTheCaller();
};

void WindowOpenerTest::showWindowReachesTheOpenerAfterTheCaller()
{
    testing::RecordingWindowOpener opener;
    WindowOpener::install(&opener);
    WindowOpener::showWindow(QStringLiteral("settings-window"));
    WindowOpener::showWindow(QStringLiteral("qa-window"));
    QVERIFY(opener.opened.isEmpty());
    QTRY_COMPARE(opener.opened, (QStringList{"settings-window", "qa-window"}));
    WindowOpener::install(nullptr);
    WindowOpener::showWindow(QStringLiteral("qa-window")); // without a user interface nothing happens
    QCoreApplication::sendPostedEvents();
    QCOMPARE(opener.opened.size(), 2);
}

QTEST_GUILESS_MAIN(WindowOpenerTest)
#include "tst_window_opener.moc"
