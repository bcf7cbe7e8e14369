#include "vectorvault/splitters/RecursiveTokenSplitter.h"
#include "vectorvault/tokenizers/BertTokenizer.h"

#include <QtTest>

using vectorvault::BertTokenizer;
using vectorvault::RecursiveTokenSplitter;
using vectorvault::TextChunks;

namespace {

// The same tokens without the incremental shortcuts: the splitter then tokenizes every chunk text again, as the
// plain algorithm does.
class PlainTokenizer final : public vectorvault::TokenizerProtocol {
public:
    QStringList tokenize(const QString& text) const override { return m_bert.tokenize(text); }
    QString detokenize(const QStringList& tokens) const override { return m_bert.detokenize(tokens); }

private:
    BertTokenizer m_bert;
};

TextChunks split(const QString& text, int chunkSize = 710, int overlap = 10)
{
    return RecursiveTokenSplitter(std::make_shared<BertTokenizer>()).chunk(text, chunkSize, overlap);
}

QString words(int count, const QString& word = u"word"_qs)
{
    return QStringList(count, word).join(u' ');
}

// A text of paragraphs, lines, sentences and runs without any break, in several scripts.
QString mixedText()
{
    QString text;
    for (int i = 0; i < 12; ++i) {
        text += words(40 + 37 * i, u"alpha"_qs) + u". Beta gamma, delta!\n"_qs;
        text += u"Второй абзац: тут текст. "_qs.repeated(i * 9) + u"\n\n"_qs;
        text += u"東京は日本の首都です。"_qs.repeated(i * 17);
        text += u"  \t"_qs;
    }
    return text;
}

} // namespace

class TestRecursiveTokenSplitter final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chunks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("chunkSize");
        QTest::addColumn<QStringList>("chunks");
        QTest::newRow("one paragraph, blanks trimmed at the start only")
            << u" \tHello world.  "_qs << 710 << QStringList{u"Hello world.  \n\n"_qs};
        QTest::newRow("empty text") << QString() << 710 << QStringList{u"\n\n"_qs};
        QTest::newRow("first piece exactly at the limit")
            << u"a b c"_qs << 3 << QStringList{QString(), u"a b c\n\n"_qs};
        QTest::newRow("paragraphs packed whole")
            << u"a b\n\nc d\n\ne f"_qs << 5 << QStringList{u"a b\n\nc d\n\n"_qs, u"e f\n\n"_qs};
        QTest::newRow("long paragraph moves to lines")
            << u"a b c\nd e f\n\ng"_qs << 5 << QStringList{u"a b c\n"_qs, u"d e f\n\ng\n"_qs};
        QTest::newRow("long line moves to full stops")
            << u"a b. c d. e f"_qs << 4 << QStringList{u"a b."_qs, u"c d."_qs, u"e f."_qs};
        QTest::newRow("long sentence moves to blanks")
            << u"a b c d e"_qs << 3 << QStringList{u"a b"_qs, u"c d"_qs, u"e"_qs};
        QTest::newRow("text ending with its separator") << u"a b\n\n"_qs << 710 << QStringList{u"a b\n\n\n\n"_qs};
        QTest::newRow("separator alone when the chunk before is full")
            << u"a b c\n\n"_qs << 3 << QStringList{QString(), u"a b c\n\n"_qs, u"\n\n"_qs};
        QTest::newRow("no break at all: between characters")
            << u"東京大学"_qs << 3 << QStringList{u"東京"_qs, u"大学"_qs};
        QTest::newRow("characters stay whole after Thai")
            << u"ท👧'"_qs << 1 << QStringList{QString(), u"ท"_qs, u"👧"_qs, u"'"_qs};
    }

    void chunks()
    {
        QFETCH(QString, text);
        QFETCH(int, chunkSize);
        QFETCH(QStringList, chunks);
        const TextChunks result = split(text, chunkSize);
        QCOMPARE(result.chunks, chunks);
        QVERIFY(result.tokens.has_value());
        QCOMPARE(result.tokens->size(), chunks.size());
        QCOMPARE(result.tokens->first().isEmpty(), chunks.first().trimmed().isEmpty());
    }

    void limitIsTheChunkSizeUpTo510()
    {
        const QString text = mixedText();
        const TextChunks at510 = split(text, 510);
        QCOMPARE(split(text, 710).chunks, at510.chunks);
        QCOMPARE(split(text, 1000).chunks, at510.chunks);
        QCOMPARE(split(text, 710, 0).chunks, at510.chunks);
        QCOMPARE(split(text, 710, 300).chunks, at510.chunks);
        QVERIFY(split(text, 100).chunks.size() > at510.chunks.size());
    }

    // Without the separator after its last piece a chunk stays below the limit, and no text is lost.
    void everyChunkWithinTheLimit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("chunkSize");
        QTest::newRow("mixed") << mixedText() << 710;
        QTest::newRow("mixed, small") << mixedText() << 60;
        QTest::newRow("chinese prose") << u"我喜欢学习自然语言处理，因为它很有趣"_qs.repeated(120) << 710;
        QTest::newRow("minified json") << u"{\"key\":[1,2,3],\"name\":\"value\"}"_qs.repeated(150) << 710;
        QTest::newRow("long address") << u"https://example.org/"_qs + u"abcdefghij"_qs.repeated(600) << 710;
    }

    void everyChunkWithinTheLimit()
    {
        QFETCH(QString, text);
        QFETCH(int, chunkSize);
        const int limit = std::min(chunkSize, 510);
        const BertTokenizer tokenizer;
        const TextChunks result = split(text, chunkSize);
        QVERIFY(!result.chunks.isEmpty());
        QString joined;
        for (const QString& chunk : result.chunks) {
            QVERIFY2(tokenizer.tokenize(chunk).size() <= limit, qPrintable(chunk.left(60)));
            joined += chunk;
        }
        const auto withoutBlanks = [](QString s) { return s.remove(QRegularExpression(u"[\\p{Zs}\\t]"_qs)); };
        // Separators are added after pieces; all of the text's own characters must be there, in order.
        QString rest = withoutBlanks(joined);
        qsizetype at = 0;
        for (const QChar c : withoutBlanks(text)) {
            at = rest.indexOf(c, at);
            QVERIFY(at >= 0);
            ++at;
        }
    }

    // The incremental counting must give exactly what tokenizing every chunk text again gives.
    void incrementalEqualsPlain_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("chunkSize");
        QTest::newRow("mixed") << mixedText() << 710;
        QTest::newRow("mixed small") << mixedText() << 37;
        QTest::newRow("special tokens at piece joins")
            << u"[CLS]. [CLS].[SEP] x.[CLS]\n[MASK] [PAD]"_qs.repeated(40) << 20;
        QTest::newRow("marks and removed characters")
            << u"e\u0301.\u0301a\u200b.\u200b[CLS]\u200b.東.京.x"_qs.repeated(50) << 15;
        QTest::newRow("characters") << u"ﬁ한국어कि东京abc"_qs.repeated(60) << 9;
        QTest::newRow("characters, long words") << u"abcdefghij"_qs.repeated(30) << 50;
    }

    void incrementalEqualsPlain()
    {
        QFETCH(QString, text);
        QFETCH(int, chunkSize);
        const TextChunks fast = split(text, chunkSize);
        const TextChunks plain = RecursiveTokenSplitter(std::make_shared<PlainTokenizer>()).chunk(text, chunkSize, 0);
        QCOMPARE(fast.chunks, plain.chunks);
        QCOMPARE(fast.tokens, plain.tokens);
    }
};

QTEST_GUILESS_MAIN(TestRecursiveTokenSplitter)
#include "tst_recursive_token_splitter.moc"
