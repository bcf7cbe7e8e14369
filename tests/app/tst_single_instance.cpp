#include "app/ProgramUrl.h"
#include "app/SingleInstance.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillwork;

// The instances of one user meet in the user's runtime folder; here a temporary one.
class SingleInstanceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void theFirstStartIsTheInstance();
    void aSecondStartAsksForTheMenuAndGivesWay();
    void aCrashedInstancesSocketIsTakenOver();
    void theSocketIsTheUsersOnly();
    void aSecondStartHandsItsUrlOver();
    void whatIsNotARequestIsDropped_data();
    void whatIsNotARequestIsDropped();
    void aSilentConnectionIsNotKept();
    void theProgramsUrlsAreTakenFromTheArguments_data();
    void theProgramsUrlsAreTakenFromTheArguments();

private:
    QTemporaryDir m_runtime;
};

void SingleInstanceTest::initTestCase()
{
    QVERIFY(QFile::setPermissions(m_runtime.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QVERIFY(SingleInstance::socketPath().startsWith(m_runtime.path()));
}

void SingleInstanceTest::theFirstStartIsTheInstance()
{
    SingleInstance first;
    QVERIFY(first.claim());
    QVERIFY(QFile::exists(SingleInstance::socketPath()));
}

void SingleInstanceTest::aSecondStartAsksForTheMenuAndGivesWay()
{
    SingleInstance first;
    QVERIFY(first.claim());
    QSignalSpy menuRequested(&first, &SingleInstance::menuRequested);
    SingleInstance second;
    QVERIFY(!second.claim());
    QTRY_COMPARE(menuRequested.size(), 1);
    SingleInstance third;
    QVERIFY(!third.claim());
    QTRY_COMPARE(menuRequested.size(), 2);
}

void SingleInstanceTest::aCrashedInstancesSocketIsTakenOver()
{
    {
        QFile leftOver(SingleInstance::socketPath());
        QVERIFY(leftOver.open(QIODevice::WriteOnly));
    }
    SingleInstance next;
    QVERIFY(next.claim());
    QSignalSpy menuRequested(&next, &SingleInstance::menuRequested);
    SingleInstance another;
    QVERIFY(!another.claim());
    QTRY_COMPARE(menuRequested.size(), 1);
}

void SingleInstanceTest::theSocketIsTheUsersOnly()
{
    SingleInstance instance;
    QVERIFY(instance.claim());
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    QCOMPARE(QFile::permissions(SingleInstance::socketPath()) & others, QFileDevice::Permissions());
}

void SingleInstanceTest::aSecondStartHandsItsUrlOver()
{
    SingleInstance first;
    QVERIFY(first.claim());
    QSignalSpy menuRequested(&first, &SingleInstance::menuRequested);
    QSignalSpy urlOpened(&first, &SingleInstance::urlOpened);
    const QUrl url(QStringLiteral("quillwork://settings/about?from=Caf%C3%A9%20menu"));
    SingleInstance second;
    QVERIFY(!second.claim(url));
    QTRY_COMPARE(urlOpened.size(), 1);
    QCOMPARE(urlOpened.first().first().toUrl(), url);
    // A URL is not a request for the menu.
    SingleInstance third;
    QVERIFY(!third.claim());
    QTRY_COMPARE(menuRequested.size(), 1);
    QCOMPARE(urlOpened.size(), 1);
}

void SingleInstanceTest::whatIsNotARequestIsDropped_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("another scheme") << QByteArray("open-url https://example.org/\n");
    QTest::newRow("not a URL") << QByteArray("open-url quillwork://a b\n");
    QTest::newRow("no URL") << QByteArray("open-url \n");
    QTest::newRow("unknown request") << QByteArray("quit\n");
    QTest::newRow("too long") << "open-url quillwork:" + QByteArray(programUrl::maximumLength, 'a') + '\n';
    QTest::newRow("endless line") << "open-url quillwork:" + QByteArray(4 * programUrl::maximumLength, 'a');
}

// The instance closes the connection once it has read the line (or seen too much), after acting on it.
void SingleInstanceTest::whatIsNotARequestIsDropped()
{
    QFETCH(QByteArray, request);
    SingleInstance instance;
    QVERIFY(instance.claim());
    QSignalSpy menuRequested(&instance, &SingleInstance::menuRequested);
    QSignalSpy urlOpened(&instance, &SingleInstance::urlOpened);
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::socketPath());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(request);
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 3000);
    QCOMPARE(urlOpened.size(), 0);
    QCOMPARE(menuRequested.size(), 0);
}

void SingleInstanceTest::aSilentConnectionIsNotKept()
{
    SingleInstance instance;
    QVERIFY(instance.claim());
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::socketPath());
    QVERIFY(socket.waitForConnected(5000));
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 30000);
}

void SingleInstanceTest::theProgramsUrlsAreTakenFromTheArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("url");
    const QString program = QStringLiteral("/usr/bin/quillwork");
    QTest::newRow("none") << QStringList{program} << QString();
    QTest::newRow("the launcher's URL") << QStringList{program, QStringLiteral("quillwork://open?x=1")}
                                        << QStringLiteral("quillwork://open?x=1");
    QTest::newRow("upper-case scheme") << QStringList{program, QStringLiteral("QUILLWORK:settings")}
                                       << QStringLiteral("quillwork:settings");
    QTest::newRow("the first of the program's")
        << QStringList{program, QStringLiteral("--verbose"), QStringLiteral("https://example.org/"),
                       QStringLiteral("quillwork:a"), QStringLiteral("quillwork:b")}
        << QStringLiteral("quillwork:a");
    QTest::newRow("a file") << QStringList{program, QStringLiteral("/tmp/quillwork:x")} << QString();
    QTest::newRow("too long") << QStringList{program, QStringLiteral("quillwork:") +
                                                          QString(programUrl::maximumLength, QLatin1Char('a'))}
                              << QString();
    QTest::newRow("the program's name") << QStringList{QStringLiteral("quillwork:self")} << QString();
}

void SingleInstanceTest::theProgramsUrlsAreTakenFromTheArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, url);
    const std::optional<QUrl> found = programUrl::fromArguments(arguments);
    QCOMPARE(found.has_value(), !url.isEmpty());
    if (found) {
        QCOMPARE(found->toString(), url);
    }
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
