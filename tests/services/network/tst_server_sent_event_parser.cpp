#include "services/network/ServerSentEventParser.h"

#include "StreamSplits.h"

#include <QTest>

using quillwork::ServerSentEventParser;

class ServerSentEventParserTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void events_data();
    void events();
};

void ServerSentEventParserTest::events_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<QByteArray>>("expected");

    QTest::newRow("OpenAI style, LF") << QByteArray("data: {\"a\":1}\n\ndata: [DONE]\n\n")
                                      << QList<QByteArray>{"{\"a\":1}", "[DONE]"};
    QTest::newRow("Gemini style, CRLF") << QByteArray("data: {\"t\":\"x\"}\r\n\r\ndata: {\"t\":\"y\"}\r\n\r\n")
                                        << QList<QByteArray>{"{\"t\":\"x\"}", "{\"t\":\"y\"}"};
    QTest::newRow("CR only") << QByteArray("data: one\r\rdata: two\r\r") << QList<QByteArray>{"one", "two"};
    QTest::newRow("multi-byte characters") << QByteArray("data: {\"t\":\"caf\xc3\xa9 \xf0\x9f\x98\x80\"}\n\n")
                                           << QList<QByteArray>{"{\"t\":\"caf\xc3\xa9 \xf0\x9f\x98\x80\"}"};
    QTest::newRow("data lines joined") << QByteArray("data: first\ndata:second\n\n")
                                       << QList<QByteArray>{"first\nsecond"};
    QTest::newRow("comments and other fields skipped")
        << QByteArray(": keep-alive\n\nevent: message\nid: 7\nretry: 10\ndata: x\n\n") << QList<QByteArray>{"x"};
    QTest::newRow("event without data dispatches nothing")
        << QByteArray("event: ping\n\ndata: y\n\n") << QList<QByteArray>{"y"};
    QTest::newRow("empty data field") << QByteArray("data\n\ndata:\n\n") << QList<QByteArray>{"", ""};
    QTest::newRow("unfinished last event dropped")
        << QByteArray("data: whole\n\ndata: cut off") << QList<QByteArray>{"whole"};
    QTest::newRow("unterminated last event dropped")
        << QByteArray("data: whole\n\ndata: no blank line\n") << QList<QByteArray>{"whole"};
}

void ServerSentEventParserTest::events()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<QByteArray>, expected);

    for (const QList<QByteArray>& pieces : streamSplits(stream)) {
        ServerSentEventParser parser;
        QList<QByteArray> events;
        for (const QByteArray& piece : pieces)
            events += parser.feed(piece);
        QCOMPARE(events, expected);
    }
}

QTEST_GUILESS_MAIN(ServerSentEventParserTest)
#include "tst_server_sent_event_parser.moc"
