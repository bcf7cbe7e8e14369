#include "vectorvault/index/SimilarityIndex.h"

#include <QTest>

using namespace vectorvault;
using Result = SimilarityIndex::SearchResult;

namespace {

const QString instruction =
    QStringLiteral("Given the following extracted parts of a long document and a question, create a final answer "
                   "with references (\"SOURCES\").\n"
                   "If you don't know the answer, just say that you don't know. Don't try to make up an answer.\n"
                   "ALWAYS return a \"SOURCES\" part in your answer.\n"
                   "\n"
                   "QUESTION: ");

} // namespace

class AnswerPromptTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void instructionIs272Characters() { QCOMPARE(instruction.size(), 272); }

    void prompts_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QList<Result>>("results");
        QTest::addColumn<QString>("sources");

        QTest::newRow("one result") << "What is X?" << QList<Result>{{"1", 0.9f, "X is Y.", {{"source", "user"}}}}
                                    << "X is Y.\nSOURCE: user";
        QTest::newRow("no results") << "What is X?" << QList<Result>{} << "";
        QTest::newRow("empty metadata gives three line breaks in a row")
            << "q" << QList<Result>{{"1", 0, "first", {}}, {"2", 0, "second", {}}} << "first\n\n\nsecond\n";
        QTest::newRow("keys in capitals by full Unicode rules")
            << "" << QList<Result>{{"1", 0, "t", {{"mIxEd", "Value"}, {"stra\u00dfe", "gro\u00df"}}}}
            << "t\nMIXED: Value\nSTRASSE: gro\u00df";
        QTest::newRow("empty text starts with a line break")
            << "q" << QList<Result>{{"1", 0, "", {{"url", ""}}}} << "\nURL: ";
        QTest::newRow("application record")
            << "q"
            << QList<Result>{{"chunk_1",
                              0.5f,
                              "chunk",
                              {{"url", "https://example.com"},
                               {"source", "user"},
                               {"created", "2026-01-01T00:00:00Z"},
                               {"model", "native"},
                               {"provider", "NativeEmbeddings"}}}}
            << "chunk\nCREATED: 2026-01-01T00:00:00Z\nMODEL: native\nPROVIDER: NativeEmbeddings\nSOURCE: user\n"
               "URL: https://example.com";
    }

    void prompts()
    {
        QFETCH(QString, question);
        QFETCH(QList<Result>, results);
        QFETCH(QString, sources);
        QCOMPARE(SimilarityIndex::sourcesText(results), sources);
        QCOMPARE(SimilarityIndex::answerPrompt(question, results),
                 instruction + question + "\n=========\n" + sources + "\n=========\nFINAL ANSWER:");
    }

    void tenHitsGiveTenBlocks()
    {
        QList<Result> results;
        for (int i = 0; i < 10; ++i)
            results.append(
                {QString::number(i), i < 3 ? 0.5f : 0.0f, QStringLiteral("hit %1").arg(i), {{"source", "user"}}});
        const QString prompt = SimilarityIndex::answerPrompt(QStringLiteral("q"), results);
        QCOMPARE(prompt.count(QStringLiteral("SOURCE: user")), 10);
        QCOMPARE(SimilarityIndex::sourcesText(results).split(QStringLiteral("\n\n")).size(), 10);
    }
};

QTEST_GUILESS_MAIN(AnswerPromptTest)
#include "tst_answer_prompt.moc"
