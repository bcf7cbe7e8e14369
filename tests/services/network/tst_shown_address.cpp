#include "services/network/ShownAddress.h"

#include <QTest>

// What a log line or a message shows of an address: never its user name, password, query or fragment.
class tst_ShownAddress final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leavesOutWhatMayBeSecret_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain address") << "http://localhost:11434"
                                       << "http://localhost:11434";
        QTest::newRow("path kept") << "https://example.org/ollama/"
                                   << "https://example.org/ollama/";
        QTest::newRow("user and password") << "http://quill:hunter2@127.0.0.1:11434"
                                           << "http://127.0.0.1:11434";
        QTest::newRow("user alone") << "https://quill@example.org/x"
                                    << "https://example.org/x";
        QTest::newRow("at sign in the password") << "http://quill:hun@ter2@example.org"
                                                 << "http://example.org";
        QTest::newRow("query and fragment") << "https://example.org/page?key=hunter2#top"
                                            << "https://example.org/page";
        QTest::newRow("blanks around") << "  http://quill:hunter2@host:1  "
                                       << "http://host:1";
        QTest::newRow("no scheme") << "quill:hunter2@127.0.0.1:11434/api"
                                   << "127.0.0.1:11434/api";
        QTest::newRow("no host") << "http://quill:hunter2@"
                                 << "http://";
        QTest::newRow("slash in the password") << "http://user:S3CRET/x@127.0.0.1:28699"
                                               << "http://127.0.0.1:28699";
        QTest::newRow("question mark in the password") << "http://user:S3C?RET@127.0.0.1:28699/api"
                                                       << "http://127.0.0.1:28699/api";
        QTest::newRow("hash in the password") << "https://user:S3C#RET@example.org"
                                              << "https://example.org";
        QTest::newRow("one slash after the scheme") << "http:/user:PW@host"
                                                    << "http:/host";
        QTest::newRow("three slashes after the scheme") << "http:///user:PW@host:11434"
                                                        << "http:///host:11434";
        QTest::newRow("query without a scheme") << "host:11434?key=S3CRET"
                                                << "host:11434";
        QTest::newRow("fragment without a scheme") << "localhost:11434/api#S3CRET"
                                                   << "localhost:11434/api";
        QTest::newRow("IPv6 host") << "http://user:PW@[::1]:11434/"
                                   << "http://[::1]:11434/";
        // A password may end in "/" after a port-like number: an "@" after a slash may close one.
        QTest::newRow("at sign after a slash") << "host:1/@name"
                                               << "name";
        QTest::newRow("longer than a line")
            << "http://host/" + QString(1000, u'p') << "http://host/" + QString(243, u'p') + QChar(0x2026);
        QTest::newRow("not an address") << "not an address"
                                        << "not an address";
        QTest::newRow("empty") << ""
                               << "";
    }
    void leavesOutWhatMayBeSecret()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(quillwork::shownAddress(typed), shown);
    }
};

QTEST_GUILESS_MAIN(tst_ShownAddress)
#include "tst_shown_address.moc"
