#include "memory/MemorizeInput.h"

#include <QTest>

using quillwork::MemorizeInput;

// What a memorize stores from the window's text box and address field.
class tst_MemorizeInput final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fieldsAsTheUserMeansThem_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::newRow("text alone") << "Buy milk."
                                    << ""
                                    << "Buy milk."
                                    << "";
        QTest::newRow("address in its field") << ""
                                              << "https://example.org/a"
                                              << ""
                                              << "https://example.org/a";
        QTest::newRow("field trimmed") << ""
                                       << "  https://example.org  "
                                       << ""
                                       << "https://example.org";
        QTest::newRow("no scheme gets https") << ""
                                              << "example.org/recipe"
                                              << ""
                                              << "https://example.org/recipe";
        QTest::newRow("host and port") << ""
                                       << "example.org:8443/page"
                                       << ""
                                       << "https://example.org:8443/page";
        // A server on this machine seldom speaks TLS: it gets http.
        QTest::newRow("localhost and port gets http") << ""
                                                      << "localhost:8000/notes.html"
                                                      << ""
                                                      << "http://localhost:8000/notes.html";
        QTest::newRow("localhost in capitals, no port") << ""
                                                        << "LocalHost/notes"
                                                        << ""
                                                        << "http://LocalHost/notes";
        QTest::newRow("any 127 address") << ""
                                         << "127.0.0.2:8000"
                                         << ""
                                         << "http://127.0.0.2:8000";
        QTest::newRow("IPv6 loopback") << ""
                                       << "[::1]:8000/notes.html"
                                       << ""
                                       << "http://[::1]:8000/notes.html";
        QTest::newRow("scheme-relative localhost") << ""
                                                   << "//localhost:8000"
                                                   << ""
                                                   << "http://localhost:8000";
        QTest::newRow("a host that only starts like localhost") << ""
                                                                << "localhost.example.org/x"
                                                                << ""
                                                                << "https://localhost.example.org/x";
        QTest::newRow("a name that starts with 127") << ""
                                                     << "127.example.org"
                                                     << ""
                                                     << "https://127.example.org";
        QTest::newRow("a local network address") << ""
                                                 << "192.168.1.20:8000"
                                                 << ""
                                                 << "https://192.168.1.20:8000";
        QTest::newRow("scheme-relative") << ""
                                         << "//example.org"
                                         << ""
                                         << "https://example.org";
        QTest::newRow("words in the field stay as typed") << ""
                                                          << "not an address"
                                                          << ""
                                                          << "not an address";
        QTest::newRow("http kept") << ""
                                   << "http://example.org"
                                   << ""
                                   << "http://example.org";
        QTest::newRow("another scheme kept, to be refused") << ""
                                                            << "ftp://example.org"
                                                            << ""
                                                            << "ftp://example.org";
        QTest::newRow("lone address in the text box") << "https://example.org/a"
                                                      << ""
                                                      << ""
                                                      << "https://example.org/a";
        QTest::newRow("lone address with blanks around") << "\n  http://example.org \n"
                                                         << ""
                                                         << ""
                                                         << "http://example.org";
        QTest::newRow("lone www address") << "www.example.org/page"
                                          << ""
                                          << ""
                                          << "https://www.example.org/page";
        QTest::newRow("capitals are no address, as on the clipboard") << "HTTPS://EXAMPLE.ORG"
                                                                      << ""
                                                                      << "HTTPS://EXAMPLE.ORG"
                                                                      << "";
        QTest::newRow("address inside a sentence stays text") << "See https://example.org today"
                                                              << ""
                                                              << "See https://example.org today"
                                                              << "";
        QTest::newRow("a word with a dot stays text") << "notes.txt"
                                                      << ""
                                                      << "notes.txt"
                                                      << "";
        QTest::newRow("a number stays text") << "3.14"
                                             << ""
                                             << "3.14"
                                             << "";
        QTest::newRow("two addresses stay text") << "https://a.org\nhttps://b.org"
                                                 << ""
                                                 << "https://a.org\nhttps://b.org"
                                                 << "";
        QTest::newRow("text and an address field") << "My note"
                                                   << "example.org"
                                                   << "My note"
                                                   << "https://example.org";
        QTest::newRow("a lone address with its field filled stays text") << "https://a.org"
                                                                         << "https://b.org"
                                                                         << "https://a.org"
                                                                         << "https://b.org";
    }
    void fieldsAsTheUserMeansThem()
    {
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, address);
        const MemorizeInput input = MemorizeInput::of(typed, field);
        QCOMPARE(input.text, text);
        QCOMPARE(input.address, address);
    }

    void textToStore_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<std::optional<QString>>("page");
        QTest::addColumn<QString>("stored");
        QTest::newRow("text without its trailing blanks") << "  My note \n\n"
                                                          << "" << std::optional<QString>() << "  My note";
        QTest::newRow("text and page") << "My note  "
                                       << "https://example.org/a" << std::optional<QString>(QStringLiteral("The page."))
                                       << "My note\nREFERENCE URL: https://example.org/a\nURL CONTENT:\nThe page.";
        QTest::newRow("page alone starts with a line feed")
            << ""
            << "example.org" << std::optional<QString>(QStringLiteral("The page."))
            << "\nREFERENCE URL: https://example.org\nURL CONTENT:\nThe page.";
        QTest::newRow("an address that gave no page adds nothing")
            << "My note"
            << "not an address" << std::optional<QString>() << "My note";
    }
    void textToStore()
    {
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(std::optional<QString>, page);
        QFETCH(QString, stored);
        QCOMPARE(MemorizeInput::of(typed, field).textToStore(page), stored);
    }
};

QTEST_MAIN(tst_MemorizeInput)
#include "tst_memorize_input.moc"
