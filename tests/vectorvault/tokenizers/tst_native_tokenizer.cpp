#include "vectorvault/tokenizers/NativeTokenizer.h"

#include <QtConcurrent>
#include <QtTest>

using vectorvault::NativeTokenizer;

class TestNativeTokenizer final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tokenize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("spaces and punctuation only") << QStringLiteral("  ,.!? \n\t- ") << QStringList();
        QTest::newRow("words only") << QStringLiteral("Hello, world!")
                                    << QStringList{QStringLiteral("Hello"), QStringLiteral("world")};
        QTest::newRow("case and diacritics kept")
            << QStringLiteral("Café CRÈME brûlée") << QStringList{u"Café"_qs, u"CRÈME"_qs, u"brûlée"_qs};
        QTest::newRow("contractions and numbers")
            << QStringLiteral("It's 3.5 km, isn't it?")
            << QStringList{u"It's"_qs, u"3.5"_qs, u"km"_qs, u"isn't"_qs, u"it"_qs};
        QTest::newRow("emoji is not a word") << QStringLiteral("go 😀 now") << QStringList{u"go"_qs, u"now"_qs};
        QTest::newRow("chinese by dictionary")
            << QStringLiteral("我喜欢北京。") << QStringList{u"我"_qs, u"喜欢"_qs, u"北京"_qs};
        QTest::newRow("line breaks separate")
            << QStringLiteral("one\ntwo\r\nthree") << QStringList{u"one"_qs, u"two"_qs, u"three"_qs};
    }

    void tokenize()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(NativeTokenizer().tokenize(text), words);
    }

    void detokenize_data()
    {
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QStringList() << QString();
        QTest::newRow("two") << QStringList{u"a"_qs, u"b"_qs} << u"a b"_qs;
        QTest::newRow("one") << QStringList{u"word"_qs} << u"word"_qs;
    }

    void detokenize()
    {
        QFETCH(QStringList, tokens);
        QFETCH(QString, text);
        QCOMPARE(NativeTokenizer().detokenize(tokens), text);
    }

    void oneInstanceServesSeveralThreads()
    {
        const NativeTokenizer tokenizer;
        const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(50);
        const QStringList expected = tokenizer.tokenize(text);
        QCOMPARE(expected.size(), 450);
        const QList<int> runs(16);
        const QList<QStringList> results =
            QtConcurrent::blockingMapped(runs, [&tokenizer, &text](int) { return tokenizer.tokenize(text); });
        for (const QStringList& result : results)
            QCOMPARE(result, expected);
    }

    // Threads may share the text they tokenize, a literal or raw characters among them: reading it must not
    // reallocate it to add a terminator under the other threads.
    void readsTheTextWithoutReallocatingIt()
    {
        static const char16_t characters[] = u"<two words>";
        const auto* raw = reinterpret_cast<const QChar*>(characters);
        const QString text = QString::fromRawData(raw + 1, 9);
        QCOMPARE(NativeTokenizer().tokenize(text), (QStringList{QStringLiteral("two"), QStringLiteral("words")}));
        QVERIFY(text.constData() == raw + 1);
    }
};

QTEST_GUILESS_MAIN(TestNativeTokenizer)
#include "tst_native_tokenizer.moc"
