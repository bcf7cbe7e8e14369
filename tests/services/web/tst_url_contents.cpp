#include "services/web/UrlContents.h"
#include "tests/support/FakeBackendServer.h"
#include "vectorvault/VectorvaultLog.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTest>

using Response = quillwork::testing::FakePage;
Q_DECLARE_METATYPE(Response)

class tst_UrlContents final : public QObject {
    Q_OBJECT

private:
    std::optional<QString> fetch(const QUrl& url, quillwork::UrlFetchLimits limits = {})
    {
        QFuture<std::optional<QString>> future = quillwork::getUrlContents(m_network, url, limits);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 10000); }();
        return future.isValid() && future.resultCount() > 0 ? future.result() : std::nullopt;
    }

    QNetworkAccessManager m_network;
    QStringList m_log;

private Q_SLOTS:
    void init()
    {
        m_log.clear();
        vectorvault::setLogSink([this](const QString& line) { m_log << line; });
    }
    void cleanup() { vectorvault::setLogSink({}); }

    void answers_data()
    {
        QTest::addColumn<Response>("response");
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("html page") << Response{200, "text/html", "<article>The story</article>"}
                                   << QVariant(QStringLiteral("The story")) << QString();
        QTest::newRow("character set parameter is not compared")
            << Response{200, "text/html; charset=utf-8", "<p>caf\xc3\xa9</p>"} << QVariant(QStringLiteral("café"))
            << QString();
        QTest::newRow("plain-text version")
            << Response{200, "text/plain", "42\n"} << QVariant(QStringLiteral("42")) << QString();
        QTest::newRow("octet stream") << Response{200, "application/octet-stream", "raw"}
                                      << QVariant(QStringLiteral("raw")) << QString();
        QTest::newRow("not found") << Response{404, "text/html", "<p>gone</p>"} << QVariant()
                                   << "Error(getUrlContents,response): HTTP 404";
        QTest::newRow("json") << Response{200, "application/json", "{}"} << QVariant()
                              << "Error(getUrlContents,contentType): application/json";
        QTest::newRow("no content type") << Response{200, "", "text"} << QVariant()
                                         << "Error(getUrlContents,contentType): nil";
        QTest::newRow("not UTF-8") << Response{200, "text/html", "caf\xe9 au lait"} << QVariant()
                                   << "Error(getUrlContents,charset): the page is not valid UTF-8";
        QTest::newRow("Latin-1 in the header") << Response{200, "text/html; charset=\"ISO-8859-1\"", "<p>caf\xe9</p>"}
                                               << QVariant(QStringLiteral("café")) << QString();
        QTest::newRow("Windows-1252 in the page")
            << Response{200, "text/html", "<html><head><meta charset=\"windows-1252\"></head><p>caf\xe9 \x80</p>"}
            << QVariant(QStringLiteral("café €")) << QString();
        QTest::newRow("unknown character set") << Response{200, "text/plain; charset=x-unheard-of", "abc"} << QVariant()
                                               << "Error(getUrlContents,charset): x-unheard-of is not a known";
    }
    void answers()
    {
        QFETCH(Response, response);
        QFETCH(QVariant, text);
        QFETCH(QString, logLine);
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        server.setPage("/page", response);
        const std::optional<QString> result = fetch(server.url(QStringLiteral("/page")));
        QCOMPARE(result.has_value(), text.isValid());
        if (result) {
            QCOMPARE(*result, text.toString());
        }
        if (!logLine.isEmpty()) {
            QCOMPARE(m_log.size(), 1);
            QVERIFY2(m_log.first().startsWith(logLine), qPrintable(m_log.first()));
        }
        // The memorize window shows why a page gave no text.
        QFuture<quillwork::FetchedPage> page = quillwork::fetchPage(m_network, server.url(QStringLiteral("/page")));
        QTRY_VERIFY_WITH_TIMEOUT(page.isFinished(), 10000);
        QCOMPARE(page.result().text, result);
        QCOMPARE(page.result().failure.isEmpty(), result.has_value());
    }

    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/passwd"));
        QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://127.0.0.1/x"));
        QTest::newRow("data") << QUrl(QStringLiteral("data:text/plain,hello"));
    }
    void onlyWebAddressesAreFetched()
    {
        QFETCH(QUrl, url);
        QCOMPARE(fetch(url), std::nullopt);
        QCOMPARE(m_log.size(), 1);
        QVERIFY(m_log.first().startsWith(QStringLiteral("Error(getUrlContents,fetching):")));
    }

    void largePageIsDropped()
    {
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        server.setPage("/big", Response{200, "text/plain", QByteArray(4096, 'a')});
        QCOMPARE(fetch(server.url(QStringLiteral("/big")), {10'000, 1000}), std::nullopt);
        QVERIFY(m_log.value(0).contains(QStringLiteral("larger than 1000 bytes")));
    }

    void stalledServerTimesOut()
    {
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        server.setPage("/slow", Response{200, "text/plain", "late"});
        server.stall("/slow");
        QCOMPARE(fetch(server.url(QStringLiteral("/slow")), {300, 1000}), std::nullopt);
        QVERIFY(m_log.value(0).startsWith(QStringLiteral("Error(getUrlContents,fetching):")));
    }

    void unreachableServer()
    {
        QCOMPARE(fetch(QUrl(QStringLiteral("http://127.0.0.1:1/"))), std::nullopt);
        QVERIFY(m_log.value(0).startsWith(QStringLiteral("Error(getUrlContents,fetching):")));
    }

    // A page that keeps sending a byte now and then is given up at the overall time-out.
    void tricklingPageIsGivenUp()
    {
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        server.setPage("/trickle", Response{200, "text/plain", QByteArray(100, 'a'), {}, 100});
        QCOMPARE(fetch(server.url(QStringLiteral("/trickle")), {2000, 1000, 800}), std::nullopt);
        QVERIFY2(m_log.value(0).contains(QStringLiteral("took longer than 800 ms")), qPrintable(m_log.value(0)));
    }

    // A redirect may not lead from a public address into this machine or the local network; a page the user gave
    // there is fetched, and redirects within it are followed. The public address is served through a proxy.
    void redirectsIntoLoopbackNeedTheUsersAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("followed");
        QTest::newRow("public page to loopback") << QStringLiteral("http://203.0.113.7/page") << false;
        QTest::newRow("loopback page to loopback") << QStringLiteral("LOCAL/page") << true;
    }
    void redirectsIntoLoopbackNeedTheUsersAddress()
    {
        QFETCH(QString, typed);
        QFETCH(bool, followed);
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        const QByteArray inside = server.url(QStringLiteral("/inside")).toEncoded();
        server.setPage("/inside", Response{200, "text/plain", "private data"});
        const QUrl address(
            QString(typed).replace(QStringLiteral("LOCAL"), server.baseUrl().toString(QUrl::StripTrailingSlash)));
        const QString key = typed.startsWith(QLatin1String("LOCAL")) ? QStringLiteral("/page") : address.toString();
        server.setPage(key.toUtf8(), Response{302, "text/plain", "moved", inside});
        QNetworkAccessManager network;
        network.setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(server.baseUrl().port())));
        QFuture<quillwork::FetchedPage> page = quillwork::fetchPage(network, address);
        QTRY_VERIFY_WITH_TIMEOUT(page.isFinished(), 10000);
        QCOMPARE(page.result().text.has_value(), followed);
        if (followed) {
            QCOMPARE(*page.result().text, QStringLiteral("private data"));
        } else {
            QCOMPARE(server.requests().size(), 1);
            QVERIFY(page.result().failure.contains(QStringLiteral("redirected to")));
            QVERIFY(m_log.value(0).startsWith(QStringLiteral("Error(getUrlContents,redirect):")));
        }
    }

    // A page that gives nothing says why in the program's words: the cause, never Qt's text nor the status of
    // whichever answer came last.
    void failuresSayTheirCause_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("failure");
        QTest::newRow("redirect loop") << "LOCAL/loop"
                                       << "The page could not be fetched: too many redirects (the server may redirect "
                                          "in a loop).";
        QTest::newRow("https to a plain http server")
            << "https://127.0.0.1:PORT/page"
            << "The page could not be fetched: the secure (https) connection to the server failed. If the server "
               "serves only plain http, give its address with http:// in front.";
        QTest::newRow("nobody listening") << "http://127.0.0.1:1/page"
                                          << "The page could not be fetched: the server refused the connection.";
        QTest::newRow("cut mid-page") << "LOCAL/cut"
                                      << "The page could not be fetched: the server closed the connection before "
                                         "the end of its answer.";
    }
    void failuresSayTheirCause()
    {
        QFETCH(QString, address);
        QFETCH(QString, failure);
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        server.setRedirect("/loop", server.url(QStringLiteral("/loop")));
        server.setPage("/cut", Response{200, "text/plain", QByteArray(1000, 'a')});
        quillwork::testing::RouteBehaviour cut;
        cut.cutAtByte = 100;
        server.setBehaviour("/cut", cut);
        server.setPage("/page", Response{200, "text/plain", "a page"});
        const QUrl url(address.replace(QStringLiteral("LOCAL"), server.baseUrl().toString())
                           .replace(QStringLiteral("PORT"), QString::number(server.port())));
        QFuture<quillwork::FetchedPage> page = quillwork::fetchPage(m_network, url);
        QTRY_VERIFY_WITH_TIMEOUT(page.isFinished(), 10000);
        QCOMPARE(page.result().text, std::nullopt);
        QCOMPARE(page.result().failure, failure);
        QCOMPARE(m_log.size(), 1);
        QVERIFY2(m_log.first().startsWith(QStringLiteral("Error(getUrlContents,")) &&
                     m_log.first().contains(QStringLiteral("): ") + url.toString() + QLatin1Char(' ')),
                 qPrintable(m_log.first()));
    }

    // A page that moved several times is still found, however many hops short of a loop.
    void aChainOfRedirectsIsFollowed()
    {
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        for (int hop = 1; hop <= 5; ++hop)
            server.setRedirect(QByteArray("/hop") + QByteArray::number(hop),
                               server.url(QStringLiteral("/hop%1").arg(hop + 1)), hop % 2 ? 302 : 307);
        server.setPage("/hop6", Response{200, "text/plain", "arrived"});
        QCOMPARE(fetch(server.url(QStringLiteral("/hop1"))), std::optional<QString>(QStringLiteral("arrived")));
        QCOMPARE(server.requests().size(), 6);
    }

    // Query strings can carry keys: log lines show the address without them.
    void logLinesLeaveOutQueries()
    {
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        fetch(QUrl(server.url(QStringLiteral("/missing")).toString() + QStringLiteral("?key=secret")));
        QVERIFY(!m_log.join(QLatin1Char('\n')).contains(QStringLiteral("secret")));
    }
};

QTEST_GUILESS_MAIN(tst_UrlContents)
#include "tst_url_contents.moc"
