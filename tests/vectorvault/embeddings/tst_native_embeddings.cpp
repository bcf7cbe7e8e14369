#include "DoubleCosine.h"
#include "vectorvault/TokenizerProtocol.h"
#include "vectorvault/embeddings/NativeEmbeddings.h"
#include "vectorvault/embeddings/UniversalSentenceEncoder.h"
#include "vectorvault/embeddings/WordVectorTable.h"
#include "vectorvault/index/SimilarityIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFutureSynchronizer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace vectorvault;

namespace {

std::optional<Embedding> encoded(EmbeddingsProtocol& provider, const QString& text)
{
    QFuture<std::optional<Embedding>> future = provider.encode(text);
    future.waitForFinished();
    return future.result();
}

// The helper program that creates a provider in a process of its own, run from `directory` (a copy beside a
// resource bundle of our choice) or from the build tree.
struct HelperRun {
    int exitCode = 0;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    QString output;
    QString errors;
};

HelperRun runHelper(const QString& argument, const QString& directory = QCoreApplication::applicationDirPath())
{
    QProcess process;
    process.start(QDir(directory).filePath(QStringLiteral("unavailable_embeddings")), {argument});
    process.waitForFinished(60000);
    return {process.exitCode(), process.exitStatus(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

// The on-device provider as the memory uses it: through `encode`, on its own thread.
class NativeEmbeddingsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_sentences = std::make_unique<NativeEmbeddings>(QLocale::English, NativeEmbeddingType::sentenceEmbedding);
        m_words = std::make_unique<NativeEmbeddings>(QLocale::English, NativeEmbeddingType::wordEmbedding);
    }

    void sentenceEmbeddingIsTheReferenceVector()
    {
        QFile file(QStringLiteral(QUILLWORK_TEST_DATA "/use_lite_parity.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject first = QJsonDocument::fromJson(file.readAll()).array().first().toObject();
        Embedding expected;
        for (const QJsonValue& value : first[QStringLiteral("embedding")].toArray())
            expected.append(float(value.toDouble()));
        const std::optional<Embedding> ours = encoded(*m_sentences, first[QStringLiteral("text")].toString());
        QVERIFY(ours);
        QCOMPARE(ours->size(), 512);
        QVERIFY(doubleCosine(*ours, expected) >= 0.9999);
    }

    void modelIsTheLoadedTable()
    {
        const auto encoder = std::any_cast<std::shared_ptr<const UniversalSentenceEncoder>>(m_sentences->model());
        QVERIFY(encoder);
        const auto table = std::any_cast<std::shared_ptr<const WordVectorTable>>(m_words->model());
        QVERIFY(table);
    }

    void indexWithoutProviderEmbedsSentencesOnTheDevice()
    {
        QFuture<std::shared_ptr<SimilarityIndex>> created = SimilarityIndex::create(QString(), nullptr);
        QTRY_VERIFY(created.isFinished());
        const std::shared_ptr<SimilarityIndex> index = created.result();
        QVERIFY(dynamic_cast<NativeEmbeddings*>(index->indexModel().get()));
        QCOMPARE(index->dimension(), 512);
        QCOMPARE(index->indexName(), QStringLiteral("VectorvaultIndex"));
    }

    void textsWithoutVector_data()
    {
        QTest::addColumn<bool>("sentence");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty sentence") << true << QString();
        QTest::newRow("empty word") << false << QString();
        QTest::newRow("unknown word") << false << QStringLiteral("qzxwvk");
        QTest::newRow("two words") << false << QStringLiteral("new york");
    }

    void textsWithoutVector()
    {
        QFETCH(bool, sentence);
        QFETCH(QString, text);
        QVERIFY(!encoded(sentence ? *m_sentences : *m_words, text));
    }

    void wordEmbeddingOfAKnownWord()
    {
        const std::optional<Embedding> vector = encoded(*m_words, QStringLiteral("Garden"));
        QVERIFY(vector);
        QCOMPARE(vector->size(), 100);
        QCOMPARE(vector, encoded(*m_words, QStringLiteral("garden")));
    }

    void whitespaceIsNotEmpty()
    {
        // The encoder has tokens for spaces, so only a truly empty text has no vector.
        QVERIFY(encoded(*m_sentences, QStringLiteral("   ")));
    }

    void manyTextsAtOnceEachGetTheirOwnVector()
    {
        const QStringList texts = {QStringLiteral("The cat sat on the mat."),
                                   QStringLiteral("Stock markets fell sharply."),
                                   QStringLiteral("A recipe for lemon cake."), QString(),
                                   QStringLiteral("The weather will be sunny tomorrow.")};
        QList<std::optional<Embedding>> alone;
        for (const QString& text : texts)
            alone.append(encoded(*m_sentences, text));
        QList<QFuture<std::optional<Embedding>>> futures;
        for (int round = 0; round < 3; ++round) {
            for (const QString& text : texts)
                futures.append(m_sentences->encode(text));
        }
        for (qsizetype i = 0; i < futures.size(); ++i) {
            futures[i].waitForFinished();
            QCOMPARE(futures[i].result(), alone.at(i % texts.size()));
        }
    }

    // Side by side, each text still gets exactly the vector it gets alone, in the order asked for.
    void encodeEachGivesEachTextItsOwnVector()
    {
        QStringList texts;
        for (int i = 0; i < 20; ++i)
            texts << QStringLiteral("Sentence number %1 is about the colour of the sky on day %1.").arg(i);
        texts << QString() << QStringLiteral("A longer text that runs past one window of the encoder. ").repeated(20);
        QList<QFuture<std::optional<Embedding>>> vectors = m_sentences->encodeEach(texts);
        QCOMPARE(vectors.size(), texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            vectors[i].waitForFinished();
            QCOMPARE(vectors[i].result(), encoded(*m_sentences, texts.at(i)));
        }
        QVERIFY(m_sentences->encodeEach({}).isEmpty());
    }

    void longTextIsEmbeddedWhole()
    {
        // Beyond the encoder's 128 tokens the rest of the text still counts.
        const QString start =
            QStringLiteral("The committee approved the annual budget after a long debate. ").repeated(12);
        const std::optional<Embedding> same = encoded(*m_sentences, start + QStringLiteral("Thanks."));
        const std::optional<Embedding> different = encoded(
            *m_sentences, start + QStringLiteral("Volcanic eruptions reshape islands over centuries. ").repeated(10));
        QVERIFY(same && different);
        QVERIFY(doubleCosine(*same, *different) < 0.95);
    }

    // Semantic, not lexical: each question shares few words with its source, yet ranks it first.
    void paraphrasedQuestionFindsItsSource_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("source");
        QTest::newRow("garden") << QStringLiteral("How often do my tomatoes need watering?") << 0;
        QTest::newRow("account") << QStringLiteral("I forgot my login, how can I get back into my account?") << 1;
        QTest::newRow("train") << QStringLiteral("When does the earliest train to the airport leave?") << 2;
        QTest::newRow("coffee") << QStringLiteral("What is the right way to make espresso at home?") << 3;
        QTest::newRow("taxes") << QStringLiteral("What is the deadline to send my income tax forms?") << 4;
        QTest::newRow("biology") << QStringLiteral("How does a green plant make energy out of the sun's rays?") << 5;
    }

    void paraphrasedQuestionFindsItsSource()
    {
        QFETCH(QString, question);
        QFETCH(int, source);
        const QStringList paragraphs = {
            QStringLiteral("Tomato plants prefer deep, infrequent irrigation. Give the soil a thorough soak two or "
                           "three times a week, more often during heat waves, and keep the leaves dry."),
            QStringLiteral("If you cannot sign in, choose 'Reset password' on the sign-in page. We will e-mail you a "
                           "link; follow it within an hour to choose new credentials."),
            QStringLiteral("Rail services to the terminal start at 4:45 on weekdays and 6:10 on Sundays, then run "
                           "every fifteen minutes until midnight."),
            QStringLiteral("Grind the beans finely, tamp the grounds firmly and pull the shot for about 25 seconds at "
                           "nine bars of pressure for a rich crema."),
            QStringLiteral("Individual returns are due on the fifteenth of April. You can file electronically or post "
                           "the paper return; late filing incurs a penalty."),
            QStringLiteral("Chlorophyll absorbs sunlight, and plants use that energy to turn water and carbon dioxide "
                           "into sugars, releasing oxygen."),
        };
        const Embedding query = *encoded(*m_sentences, question);
        int best = -1;
        double bestScore = -2;
        for (int i = 0; i < paragraphs.size(); ++i) {
            const double score = doubleCosine(query, *encoded(*m_sentences, paragraphs.at(i)));
            if (score > bestScore) {
                bestScore = score;
                best = i;
            }
        }
        QVERIFY2(best == source, qPrintable(QStringLiteral("paragraph %1 ranks first").arg(best)));
    }

    void tokenizerGivesWords()
    {
        QCOMPARE(m_sentences->tokenizer()->tokenize(QStringLiteral("Hello, world!")),
                 QStringList({QStringLiteral("Hello"), QStringLiteral("world")}));
    }

    void noModelStopsTheProcess_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::newRow("French sentences") << QStringLiteral("sentence-fr");
        QTest::newRow("German words") << QStringLiteral("word-de");
    }

    void noModelStopsTheProcess()
    {
        QFETCH(QString, provider);
        const HelperRun run = runHelper(provider);
        QCOMPARE(run.exitStatus, QProcess::CrashExit);
        QVERIFY2(run.errors.contains(QLatin1String("Failed to load the Core ML model.")), qPrintable(run.errors));
        QVERIFY(!run.output.contains(QLatin1String("created")));
    }

    void missingModelFilesStopTheProcess_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::newRow("sentences") << QStringLiteral("sentence-en");
        QTest::newRow("words") << QStringLiteral("word-en");
    }

    void missingModelFilesStopTheProcess()
    {
        QFETCH(QString, provider);
        // A copy of the helper beside a resource bundle that holds no model files.
        QTemporaryDir directory;
        QVERIFY(QDir(directory.path()).mkdir(QStringLiteral("Vectorvault_Vectorvault.bundle")));
        QVERIFY(
            QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("unavailable_embeddings")),
                        directory.filePath(QStringLiteral("unavailable_embeddings"))));
        const HelperRun run = runHelper(provider, directory.path());
        QCOMPARE(run.exitStatus, QProcess::CrashExit);
        QVERIFY2(run.errors.contains(QLatin1String("Failed to load the Core ML model.")), qPrintable(run.errors));
        // The same helper beside the real bundle creates it.
        QCOMPARE(runHelper(provider).output.trimmed(), QStringLiteral("created"));
    }

    void bm25WithoutWordEmbeddingIsAbsent()
    {
        QTemporaryDir directory;
        QVERIFY(QDir(directory.path()).mkdir(QStringLiteral("Vectorvault_Vectorvault.bundle")));
        QVERIFY(
            QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("unavailable_embeddings")),
                        directory.filePath(QStringLiteral("unavailable_embeddings"))));
        const HelperRun run = runHelper(QStringLiteral("bm25"), directory.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output, QStringLiteral("Failed to load NLEmbedding for English.\nabsent\ncreated\n"));
    }

private:
    std::unique_ptr<NativeEmbeddings> m_sentences;
    std::unique_ptr<NativeEmbeddings> m_words;
};

QTEST_GUILESS_MAIN(NativeEmbeddingsTest)
#include "tst_native_embeddings.moc"
