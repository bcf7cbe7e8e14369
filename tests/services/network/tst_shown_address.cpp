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
        QTest::newRow("at sign in the path only") << "host:1/@name"
                                                  << "host:1/@name";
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
