#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/tokenizers/BertTokenizer.h"

#include <QtConcurrent>
#include <QtTest>

using vectorvault::BertTokenizer;
using vectorvault::BertVocabulary;

namespace {

// A vocabulary small enough to reason about each piece.
std::shared_ptr<const BertVocabulary> smallVocabulary()
{
    const BertVocabulary::Loaded loaded = BertVocabulary::fromText(
        u"[PAD]\n[UNK]\n[CLS]\n[SEP]\nhel\n##lo\nhello\nworld\n,\n!\na\n##a\nb\nx\ncafe\n[\n]\ncl\n##s\nun\n##aff\n"
        "##able\n25\n##°\n##c\n"_qs);
    if (!loaded.vocabulary)
        qFatal("small vocabulary: %s", qPrintable(loaded.error));
    return loaded.vocabulary;
}

QStringList logLinesOf(const std::function<void()>& action)
{
    QStringList lines;
    const vectorvault::LogSink previous =
        vectorvault::setLogSink([&lines](const QString& line) { lines.append(line); });
    action();
    vectorvault::setLogSink(previous);
    return lines;
}

} // namespace

class TestBertTokenizer final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tokenize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("blanks only") << u" \t\u00a0\u3000 "_qs << QStringList();
        QTest::newRow("punctuation splits")
            << u"Hello, World!"_qs << QStringList{u"hello"_qs, u","_qs, u"world"_qs, u"!"_qs};
        QTest::newRow("accents fold") << u"Café CAFE cafe"_qs << QStringList{u"cafe"_qs, u"cafe"_qs, u"cafe"_qs};
        QTest::newRow("special token whole") << u"[CLS] x"_qs << QStringList{u"[CLS]"_qs, u"x"_qs};
        QTest::newRow("special token needs exact case")
            << u"[cls]"_qs << QStringList{u"["_qs, u"cl"_qs, u"##s"_qs, u"]"_qs};
        QTest::newRow("special token only between blanks")
            << u"a[CLS] [CLS]b"_qs << QStringList{u"a"_qs, u"["_qs,  u"cl"_qs,  u"##s"_qs, u"]"_qs,
                                                  u"["_qs, u"cl"_qs, u"##s"_qs, u"]"_qs,   u"b"_qs};
        QTest::newRow("special token outside vocabulary stays") << u"[MASK]"_qs << QStringList{u"[MASK]"_qs};
        QTest::newRow("degree sign stays in the word") << u"25°C"_qs << QStringList{u"25"_qs, u"##°"_qs, u"##c"_qs};
        QTest::newRow("line break separates like a blank") << u"a\nb\r\na"_qs << QStringList{u"a"_qs, u"b"_qs, u"a"_qs};
        QTest::newRow("controls are removed") << u"a\u200ba\u0000a"_qs << QStringList{u"a"_qs, u"##a"_qs, u"##a"_qs};
        QTest::newRow("greedy longest match")
            << u"hello unaffable"_qs << QStringList{u"hello"_qs, u"un"_qs, u"##aff"_qs, u"##able"_qs};
        QTest::newRow("unmatched start is unknown whole") << u"zhello"_qs << QStringList{u"[UNK]"_qs};
        QTest::newRow("unmatched middle drops found pieces") << u"helzo"_qs << QStringList{u"[UNK]"_qs};
        QTest::newRow("100 characters go through")
            << u"a"_qs.repeated(100) << (QStringList{u"a"_qs} + QStringList(99, u"##a"_qs));
        QTest::newRow("101 characters are unknown") << u"a"_qs.repeated(101) << QStringList{u"[UNK]"_qs};
        QTest::newRow("limit counts characters after folding")
            << u"a\u0301"_qs.repeated(100) << (QStringList{u"a"_qs} + QStringList(99, u"##a"_qs));
        QTest::newRow("lone surrogate is removed") << QString(QChar(0xD800)) + u"a"_qs << QStringList{u"a"_qs};
    }

    void tokenize()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tokens);
        QCOMPARE(BertTokenizer(smallVocabulary()).tokenize(text), tokens);
    }

    void basicAndWordpieceStages()
    {
        const BertTokenizer tokenizer(smallVocabulary());
        QCOMPARE(tokenizer.basicTokenizer().tokens(u"25°C Ünaffable, [CLS]"),
                 (QStringList{u"25°c"_qs, u"unaffable"_qs, u","_qs, u"[CLS]"_qs}));
        QCOMPARE(tokenizer.basicTokenizer().tokens(u"中文ab"), (QStringList{u"中"_qs, u"文"_qs, u"ab"_qs}));
        QCOMPARE(tokenizer.wordpieceTokenizer().pieces(u"unaffable"),
                 (QStringList{u"un"_qs, u"##aff"_qs, u"##able"_qs}));
        QCOMPARE(tokenizer.wordpieceTokenizer().pieces(u""), QStringList());
    }

    void detokenize_data()
    {
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<QString>("text");
        QTest::newRow("continuations glue") << QStringList{u"hel"_qs, u"##lo"_qs, u"world"_qs} << u"hello world"_qs;
        QTest::newRow("empty") << QStringList() << QString();
        QTest::newRow("lone continuation") << QStringList{u"##a"_qs} << u"a"_qs;
    }

    void detokenize()
    {
        QFETCH(QStringList, tokens);
        QFETCH(QString, text);
        QCOMPARE(BertTokenizer(smallVocabulary()).detokenize(tokens), text);
    }

    void idsOfUnknownTokenAreUnk()
    {
        const BertTokenizer tokenizer(smallVocabulary());
        QCOMPARE(tokenizer.ids({u"hello"_qs, u"nowhere"_qs, u"[MASK]"_qs}), (QList<qint64>{6, 1, 1}));
    }

    void modelTokenIds_data()
    {
        QTest::addColumn<int>("pieces");
        QTest::addColumn<QStringList>("logLines");
        QTest::newRow("510 fit") << 510 << QStringList();
        QTest::newRow("511 are cut") << 511 << QStringList{u"Input sentence is too long 513 > 512, truncating."_qs};
        QTest::newRow("few") << 3 << QStringList();
    }

    void modelTokenIds()
    {
        QFETCH(int, pieces);
        QFETCH(QStringList, logLines);
        const BertTokenizer tokenizer(smallVocabulary());
        QList<qint64> ids;
        QCOMPARE(logLinesOf([&] { ids = tokenizer.modelTokenIDs(u"x "_qs.repeated(pieces)); }), logLines);
        QCOMPARE(ids.size(), 512);
        const qsizetype kept = std::min(pieces, 510);
        QCOMPARE(ids.first(), 2);
        QCOMPARE(ids.mid(1, kept), QList<qint64>(kept, 13));
        QCOMPARE(ids.at(kept + 1), 3);
        QCOMPARE(ids.mid(kept + 2), QList<qint64>(510 - kept, 0));
    }

    void modelInputs()
    {
        const BertTokenizer tokenizer(smallVocabulary());
        const QList<qint64> ids{2, 6, 3, 7, 3, 0, 0};
        const vectorvault::ModelInputsWithSegments inputs = tokenizer.modelInputsWithSegments(ids);
        QCOMPARE(inputs.inputIds.values, (QList<qint32>{2, 6, 3, 7, 3, 0, 0}));
        QCOMPARE(inputs.inputIds.shape, (QList<qsizetype>{1, 7}));
        QCOMPARE(inputs.attentionMask.values, (QList<qint32>{1, 1, 1, 1, 1, 0, 0}));
        QCOMPARE(inputs.segmentIds.values, (QList<qint32>{0, 0, 1, 1, 1, 1, 1}));
        QCOMPARE(inputs.segmentIds.shape, (QList<qsizetype>{1, 7}));
        const vectorvault::ModelInputs plain = tokenizer.modelInputs(ids);
        QCOMPARE(plain.inputIds, inputs.inputIds);
        QCOMPARE(plain.attentionMask, inputs.attentionMask);
        QCOMPARE(tokenizer.modelInputsWithSegments({2, 6}).segmentIds.values, (QList<qint32>{0, 0}));
    }

    void vocabularyFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("idOfB");
        QTest::newRow("empty line takes no id") << u"[UNK]\n[CLS]\n\n[SEP]\nb\n"_qs << QString() << qint64(3);
        QTest::newRow("later duplicate wins") << u"b\n[UNK]\n[CLS]\n[SEP]\nb"_qs << QString() << qint64(4);
        QTest::newRow("no [UNK]") << u"[CLS]\n[SEP]\nb\n"_qs << u"the vocabulary lacks [UNK]"_qs << qint64(-1);
        QTest::newRow("no [CLS] nor [SEP]")
            << u"[UNK]\nb\n"_qs << u"the vocabulary lacks [CLS], [SEP]"_qs << qint64(-1);
        QTest::newRow("carriage returns stay in tokens")
            << u"[UNK]\r\n[CLS]\r\n[SEP]\r\nb\r\n"_qs << u"the vocabulary lacks [UNK], [CLS], [SEP]"_qs << qint64(-1);
    }

    void vocabularyFile()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(qint64, idOfB);
        const BertVocabulary::Loaded loaded = BertVocabulary::fromText(text);
        QCOMPARE(loaded.error, error);
        QCOMPARE(bool(loaded.vocabulary), error.isEmpty());
        if (loaded.vocabulary)
            QCOMPARE(BertTokenizer(loaded.vocabulary).ids({u"b"_qs}), QList<qint64>{idOfB});
    }

    void bundledVocabularyIsReadOnceAndShared()
    {
        const BertTokenizer first;
        const BertTokenizer second;
        QCOMPARE(&first.vocabulary(), &second.vocabulary());
        QCOMPARE(first.vocabulary().size(), 30522);
        QCOMPARE(first.ids({u"[UNK]"_qs, u"[CLS]"_qs, u"[SEP]"_qs, u"the"_qs}), (QList<qint64>{100, 101, 102, 1996}));
    }

    void instancesServeSeveralThreads()
    {
        const BertTokenizer tokenizer;
        const QString text = u"Tokenizers are immutable, so threads may share one. 東京 café "_qs.repeated(200);
        const QStringList expected = tokenizer.tokenize(text);
        const QList<int> runs(16);
        const QList<QStringList> results =
            QtConcurrent::blockingMapped(runs, [&text](int) { return BertTokenizer().tokenize(text); });
        for (const QStringList& result : results)
            QCOMPARE(result, expected);
    }

    // What the splitter relies on: tokens continued independently equal those of the joined text, the bound holds
    // and adds up, and counting stops past the maximum.
    void incrementalAnswersEqualWholeTexts_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("independent");
        QTest::newRow("after blank") << u"Hello "_qs << u"[CLS] world"_qs << true;
        QTest::newRow("after line feed") << u"one\n"_qs << u"two"_qs << true;
        QTest::newRow("after period") << u"end."_qs << u"next one"_qs << true;
        QTest::newRow("special token after period") << u"end."_qs << u"\u200b[CLS] x"_qs << false;
        QTest::newRow("special token needs a blank after it") << u"end."_qs << u"[CLS]x"_qs << true;
        QTest::newRow("after ideograph") << u"東"_qs << u"[SEP] abc"_qs << true;
        QTest::newRow("after letter") << u"hel"_qs << u"lo"_qs << false;
        QTest::newRow("after bracket") << u"["_qs << u"CLS] x"_qs << false;
        QTest::newRow("after removed character") << u"a\u200b"_qs << u"b"_qs << false;
        QTest::newRow("combining mark after period") << u"x."_qs << u"\u0301abc"_qs << true;
    }

    void incrementalAnswersEqualWholeTexts()
    {
        QFETCH(QString, before);
        QFETCH(QString, text);
        QFETCH(bool, independent);
        const BertTokenizer tokenizer;
        QCOMPARE(tokenizer.continuesIndependently(before.back(), text), independent);
        if (independent)
            QCOMPARE(tokenizer.tokenize(before) + tokenizer.tokenize(text), tokenizer.tokenize(before + text));
        else
            QVERIFY(tokenizer.tokenize(before) + tokenizer.tokenize(text) != tokenizer.tokenize(before + text));
        QVERIFY(tokenizer.tokenCountBound(before + text) >= tokenizer.tokenize(before + text).size());
        QCOMPARE(tokenizer.tokenCountBound(before + text),
                 tokenizer.tokenCountBound(before) + tokenizer.tokenCountBound(text));
    }

    void appendTokenIdsStopsPastTheMaximum()
    {
        const BertTokenizer tokenizer;
        std::vector<std::int32_t> ids{7};
        QCOMPARE(tokenizer.appendTokenIds(u"one two three four five six", 2, ids), 3);
        QCOMPARE(ids, (std::vector<std::int32_t>{7, 2028, 2048, 2093}));
        QCOMPARE(tokenizer.appendTokenIds(u"one two", 100, ids), 2);
        QCOMPARE(tokenizer.appendTokenIds(u"東京大学", 1, ids), 2);
        QCOMPARE(tokenizer.tokenOf(2028), u"one"_qs);
        QCOMPARE(BertTokenizer(smallVocabulary()).tokenOf(-5), u"[MASK]"_qs);
    }
};

QTEST_GUILESS_MAIN(TestBertTokenizer)
#include "tst_bert_tokenizer.moc"
