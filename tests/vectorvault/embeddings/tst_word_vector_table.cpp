#include "DoubleCosine.h"
#include "vectorvault/embeddings/NativeModelFiles.h"
#include "vectorvault/embeddings/WordVectorTable.h"

#include <QtTest>

#include <cmath>

using namespace vectorvault;

// The GloVe table the set-up converts: what a word gets, and that the vectors survived the conversion.
class WordVectorTableTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_table = WordVectorTable::load(NativeModelFiles::wordVectors());
        QVERIFY2(m_table, "the word vectors are in the resource bundle");
        QCOMPARE(m_table->dimension(), 100);
        QCOMPARE(m_table->size(), 100000);
    }

    void knownWordHasItsVector()
    {
        // The last two components of "the" as the package lists them.
        const std::optional<Embedding> the = m_table->vector(QStringLiteral("the"));
        QVERIFY(the);
        QCOMPARE(the->size(), 100);
        QCOMPARE(the->at(98), 0.8278f);
        QCOMPARE(the->at(99), 0.27062f);
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("known");
        QTest::newRow("frequent word") << QStringLiteral("house") << true;
        QTest::newRow("capitalised word") << QStringLiteral("House") << true;
        QTest::newRow("upper case") << QStringLiteral("HOUSE") << true;
        QTest::newRow("not a word") << QStringLiteral("qzxwvk") << false;
        QTest::newRow("two words") << QStringLiteral("white house") << false;
        QTest::newRow("surrounding space") << QStringLiteral(" house") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void lookup()
    {
        QFETCH(QString, text);
        QFETCH(bool, known);
        QCOMPARE(m_table->vector(text).has_value(), known);
    }

    void caseDoesNotChangeTheVector()
    {
        QCOMPARE(m_table->vector(QStringLiteral("Paris")), m_table->vector(QStringLiteral("paris")));
    }

    void relatedWordsAreCloser()
    {
        const Embedding king = *m_table->vector(QStringLiteral("king"));
        QVERIFY(doubleCosine(king, *m_table->vector(QStringLiteral("queen"))) >
                doubleCosine(king, *m_table->vector(QStringLiteral("banana"))) + 0.3);
    }

private:
    std::unique_ptr<const WordVectorTable> m_table;
};

QTEST_GUILESS_MAIN(WordVectorTableTest)
#include "tst_word_vector_table.moc"
