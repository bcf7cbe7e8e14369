#include "services/version/VersionChecker.h"
#include "tests/support/FakeBackendServer.h"
#include "vectorvault/VectorvaultLog.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using quillwork::VersionChecker;
using Response = quillwork::testing::FakePage;
Q_DECLARE_METATYPE(Response)

class tst_VersionChecker final : public QObject {
    Q_OBJECT

private:
    static void check(VersionChecker& checker)
    {
        QFuture<void> done = checker.checkVersion();
        QTRY_VERIFY_WITH_TIMEOUT(done.isFinished(), 10000);
    }

    QNetworkAccessManager m_network;

private Q_SLOTS:
    void init()
    {
        vectorvault::setLogSink([](const QString&) {});
    }
    void cleanup() { vectorvault::setLogSink({}); }

    void publishes_data()
    {
        QTest::addColumn<QString>("buildVersion");
        QTest::addColumn<QByteArray>("site");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<bool>("update");
        QTest::newRow("same version and a line break") << "57" << QByteArray("57\n") << "57" << false;
        QTest::newRow("newer version") << "57" << QByteArray("58") << "58" << true;
        QTest::newRow("older version also counts") << "57" << QByteArray(" 56 \n") << "56" << true;
        QTest::newRow("build without a version") << "" << QByteArray("58") << "58" << false;
    }
    void publishes()
    {
        QFETCH(QString, buildVersion);
        QFETCH(QByteArray, site);
        QFETCH(QString, latest);
        QFETCH(bool, update);
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        server.setPage("/downloads/current", Response{200, "text/plain", site});
        VersionChecker checker(m_network, server.baseUrl(), buildVersion);
        QSignalSpy changed(&checker, &VersionChecker::changed);
        check(checker);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(checker.latestVersion(), std::optional<QString>(latest));
        QCOMPARE(checker.isUpdateAvailable(), update);
    }

    void failedCheckChangesNothing()
    {
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        server.setPage("/downloads/current", Response{200, "text/plain", "58"});
        VersionChecker checker(m_network, server.baseUrl(), QStringLiteral("57"));
        check(checker);
        server.setPage("/downloads/current", Response{500, "text/plain", "59"});
        QSignalSpy changed(&checker, &VersionChecker::changed);
        check(checker);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(checker.latestVersion(), std::optional<QString>(QStringLiteral("58")));
        QVERIFY(checker.isUpdateAvailable());
    }

    // Without a product site nothing leaves the machine.
    void noSiteNoRequest()
    {
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        VersionChecker checker(m_network, QUrl(), QStringLiteral("57"));
        check(checker);
        QCOMPARE(server.requests().size(), 0);
        QCOMPARE(checker.latestVersion(), std::nullopt);
        QVERIFY(!checker.isUpdateAvailable());
    }
};

QTEST_GUILESS_MAIN(tst_VersionChecker)
#include "tst_version_checker.moc"
