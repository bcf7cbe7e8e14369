#include "services/web/WebLinks.h"

#include <QTest>

class tst_WebLinks final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void isWebAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("web");
        QTest::newRow("https") << "https://example.com/a?b=c" << true;
        QTest::newRow("http in capitals") << "HTTP://example.com" << true;
        QTest::newRow("file") << "file:///home/user/.ssh/id_rsa" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "steam://run/1" << false;
        QTest::newRow("no host") << "http:///path" << false;
        QTest::newRow("relative") << "example.com" << false;
        QTest::newRow("empty") << "" << false;
    }
    void isWebAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, web);
        QCOMPARE(quillwork::isWebAddress(QUrl(address)), web);
    }
};

QTEST_GUILESS_MAIN(tst_WebLinks)
#include "tst_web_links.moc"
