#include "vectorvault/splitters/CharacterSplitter.h"
#include "vectorvault/splitters/RecursiveCharacterSplitter.h"
#include "vectorvault/splitters/TokenSplitter.h"
#include "vectorvault/tokenizers/BertTokenizer.h"

#include <QtTest>

using vectorvault::BertTokenizer;
using vectorvault::CharacterSplitter;
using vectorvault::RecursiveCharacterSplitter;
using vectorvault::TextChunks;
using vectorvault::TokenSplitter;

namespace {

// Words between blanks are tokens; the word "gone" never comes back from tokenizing, and every token list reads
// back as "gone", so a chunk tokenizes to nothing.
class VanishingTokenizer final : public vectorvault::TokenizerProtocol {
public:
    QStringList tokenize(const QString& text) const override
    {
        QStringList tokens = text.split(u' ', Qt::SkipEmptyParts);
        tokens.removeAll(u"gone"_qs);
        return tokens;
    }
    QString detokenize(const QStringList&) const override { return u"gone"_qs; }
};

} // namespace

class TestTextSplitters final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void characterSplitter_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("chunkSize");
        QTest::addColumn<int>("overlap");
        QTest::addColumn<QStringList>("chunks");
        QTest::newRow("overlap of one") << u" "_qs << u"a b c d e"_qs << 3 << 1
                                        << QStringList{u"a b c"_qs, u"c d e"_qs};
        QTest::newRow("no overlap") << u" "_qs << u"a b c d e"_qs << 2 << 0
                                    << QStringList{u"a b"_qs, u"c d"_qs, u"e"_qs};
        QTest::newRow("empty separator: whole text trimmed")
            << QString() << u" \tx y\n "_qs << 1 << 0 << QStringList{u"x y\n"_qs};
        QTest::newRow("chunk size 0 emits an empty first chunk")
            << u" "_qs << u"a b"_qs << 0 << 0 << QStringList{QString(), u"a"_qs, u"b"_qs};
        QTest::newRow("negative overlap counts as none")
            << u" "_qs << u"a b c d"_qs << 2 << -3 << QStringList{u"a b"_qs, u"c d"_qs};
        QTest::newRow("overlap beyond the chunk keeps it all")
            << u","_qs << u"a,b,c"_qs << 2 << 5 << QStringList{u"a,b"_qs, u"a,b,c"_qs};
    }

    void characterSplitter()
    {
        QFETCH(QString, separator);
        QFETCH(QString, text);
        QFETCH(int, chunkSize);
        QFETCH(int, overlap);
        QFETCH(QStringList, chunks);
        const CharacterSplitter splitter(separator.isNull() ? std::nullopt : std::optional<QString>(separator));
        const TextChunks result = splitter.chunk(text, chunkSize, overlap);
        QCOMPARE(result.chunks, chunks);
        QVERIFY(!result.tokens.has_value());
    }

    void recursiveCharacterSplitter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("chunkSize");
        QTest::addColumn<QStringList>("chunks");
        QTest::newRow("full stops") << u"a.b.c.d"_qs << 3 << QStringList{u"a.b."_qs, u"c.d."_qs};
        QTest::newRow("paragraphs") << u"one\n\ntwo"_qs << 10 << QStringList{u"one\n\ntwo\n\n"_qs};
        QTest::newRow("word longer than the chunk size") << u"a bcdef g"_qs << 3 << QStringList();
        QTest::newRow("characters, not code units") << u"é😀 ab"_qs << 2 << QStringList{u"é😀"_qs, u"ab"_qs};
    }

    void recursiveCharacterSplitter()
    {
        QFETCH(QString, text);
        QFETCH(int, chunkSize);
        QFETCH(QStringList, chunks);
        const TextChunks result = RecursiveCharacterSplitter().chunk(text, chunkSize, 7);
        QCOMPARE(result.chunks, chunks);
        QVERIFY(result.tokens.has_value());
        QCOMPARE(result.tokens->size(), chunks.size());
        for (qsizetype i = 0; i < chunks.size(); ++i)
            QCOMPARE(result.tokens->at(i), QStringList{chunks.at(i)});
    }

    void tokenSplitter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("chunkSize");
        QTest::addColumn<QStringList>("chunks");
        QTest::addColumn<QList<int>>("windowSizes");
        QTest::newRow("blanks only") << u"  \t "_qs << 10 << QStringList() << QList<int>();
        QTest::newRow("window ends with a mark")
            << u"Hello world. Bye!"_qs << 3 << QStringList{u"hello world ."_qs, u"bye !"_qs} << QList<int>{3, 2};
        QTest::newRow("cut back to the last mark")
            << u"One two. Three four five"_qs << 4 << QStringList{u"one two ."_qs, u"three four five"_qs}
            << QList<int>{4, 3};
        QTest::newRow("no mark: whole window") << u"Alpha beta gamma delta"_qs << 2
                                               << QStringList{u"alpha beta"_qs, u"gamma delta"_qs} << QList<int>{2, 2};
        QTest::newRow("chunk size 0 still advances")
            << u"a b"_qs << 0 << QStringList{u"a"_qs, u"b"_qs} << QList<int>{1, 1};
        QTest::newRow("negative chunk size still advances")
            << u"a b"_qs << -5 << QStringList{u"a"_qs, u"b"_qs} << QList<int>{1, 1};
    }

    void tokenSplitter()
    {
        QFETCH(QString, text);
        QFETCH(int, chunkSize);
        QFETCH(QStringList, chunks);
        QFETCH(QList<int>, windowSizes);
        const TextChunks result = TokenSplitter(std::make_shared<BertTokenizer>()).chunk(text, chunkSize, 3);
        QCOMPARE(result.chunks, chunks);
        QVERIFY(result.tokens.has_value());
        QList<int> sizes;
        for (const QStringList& window : *result.tokens)
            sizes.append(int(window.size()));
        QCOMPARE(sizes, windowSizes);
    }

    void tokenSplitterAdvancesWhenAChunkTokenizesToNothing()
    {
        const TextChunks result = TokenSplitter(std::make_shared<VanishingTokenizer>()).chunk(u"a b c d e"_qs, 2, 0);
        QCOMPARE(result.chunks, (QStringList{u"gone"_qs, u"gone"_qs, u"gone"_qs}));
        QCOMPARE(result.tokens->size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestTextSplitters)
#include "tst_text_splitters.moc"
