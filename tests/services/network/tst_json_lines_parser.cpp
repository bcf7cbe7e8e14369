#include "services/network/JsonLinesParser.h"

#include "StreamSplits.h"

#include <QTest>

using quillwork::JsonLinesParser;

class JsonLinesParserTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
};

void JsonLinesParserTest::lines_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<QByteArray>>("expected");

    QTest::newRow("Ollama style") << QByteArray("{\"message\":{\"content\":\"Hi\"}}\n{\"done\":true}\n")
                                  << QList<QByteArray>{"{\"message\":{\"content\":\"Hi\"}}", "{\"done\":true}"};
    QTest::newRow("CRLF") << QByteArray("{\"a\":1}\r\n{\"b\":2}\r\n") << QList<QByteArray>{"{\"a\":1}", "{\"b\":2}"};
    QTest::newRow("blank lines skipped") << QByteArray("\n{\"a\":1}\n  \n\n{\"b\":2}\n")
                                         << QList<QByteArray>{"{\"a\":1}", "{\"b\":2}"};
    QTest::newRow("multi-byte characters")
        << QByteArray("{\"t\":\"\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\x89\"}\n")
        << QList<QByteArray>{"{\"t\":\"\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\x89\"}"};
    QTest::newRow("last line without line feed")
        << QByteArray("{\"a\":1}\n{\"done\":true}") << QList<QByteArray>{"{\"a\":1}", "{\"done\":true}"};
}

void JsonLinesParserTest::lines()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<QByteArray>, expected);

    for (const QList<QByteArray>& pieces : streamSplits(stream)) {
        JsonLinesParser parser;
        QList<QByteArray> lines;
        for (const QByteArray& piece : pieces)
            lines += parser.feed(piece);
        lines += parser.finish();
        QCOMPARE(lines, expected);
    }
}

QTEST_GUILESS_MAIN(JsonLinesParserTest)
#include "tst_json_lines_parser.moc"
