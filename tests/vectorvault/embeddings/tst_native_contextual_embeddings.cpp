#include "DoubleCosine.h"
#include "vectorvault/TokenizerProtocol.h"
#include "vectorvault/embeddings/NativeContextualEmbeddings.h"
#include "vectorvault/embeddings/UniversalSentenceEncoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace vectorvault;

// The mean of the encoder's token vectors, as the contextual embedding gives it.
class NativeContextualEmbeddingsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_embeddings = std::make_unique<NativeContextualEmbeddings>(QLocale::English); }

    void modelIsTheLoadedEncoder()
    {
        QVERIFY(std::any_cast<std::shared_ptr<const UniversalSentenceEncoder>>(m_embeddings->model()));
    }

    void meanMatchesTheReference_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Embedding>("mean");
        QFile file(QStringLiteral(QUILLWORK_TEST_DATA "/use_lite_parity.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray records = QJsonDocument::fromJson(file.readAll()).array();
        // Short texts and the long ones read in several windows.
        for (qsizetype row = 0; row < records.size(); row += 6) {
            const QJsonObject record = records.at(row).toObject();
            Embedding mean;
            for (const QJsonValue& value : record[QStringLiteral("mean")].toArray())
                mean.append(float(value.toDouble()));
            const QString text = record[QStringLiteral("text")].toString();
            QTest::addRow("%d", int(row)) << text << mean;
        }
    }

    void meanMatchesTheReference()
    {
        QFETCH(QString, text);
        QFETCH(Embedding, mean);
        QFuture<std::optional<Embedding>> future = m_embeddings->encode(text);
        future.waitForFinished();
        QVERIFY(future.result());
        QCOMPARE(future.result()->size(), 512);
        QVERIFY(doubleCosine(*future.result(), mean) >= 0.9999);
    }

    void emptyTextGivesZeros()
    {
        QFuture<std::optional<Embedding>> future = m_embeddings->encode(QString());
        future.waitForFinished();
        QCOMPARE(future.result(), Embedding(512, 0.0f));
    }

    void sequenceLengthZeroLeavesTheSumUndivided()
    {
        QCOMPARE(NativeContextualEmbeddings::meanOf({1.0f, -2.0f}, 0), Embedding({1.0f, -2.0f}));
        QCOMPARE(NativeContextualEmbeddings::meanOf({1.0f, -2.0f}, 4), Embedding({0.25f, -0.5f}));
    }

    void twoTextsAtOnce()
    {
        QFuture<std::optional<Embedding>> first = m_embeddings->encode(QStringLiteral("A quiet morning by the lake."));
        QFuture<std::optional<Embedding>> second =
            m_embeddings->encode(QStringLiteral("Quarterly results beat forecasts."));
        first.waitForFinished();
        second.waitForFinished();
        QVERIFY(first.result() && second.result());
        QVERIFY(doubleCosine(*first.result(), *second.result()) < 0.99);
    }

    void latinScriptHasTheModel()
    {
        NativeContextualEmbeddings byScript(QLocale::LatinScript);
        QCOMPARE(byScript.tokenizer()->tokenize(QStringLiteral("Hello, world!")).size(), 2);
    }

    void noModelStopsTheProcess_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::newRow("Japanese") << QStringLiteral("contextual-ja");
        QTest::newRow("Cyrillic script") << QStringLiteral("contextual-cyrillic");
    }

    void noModelStopsTheProcess()
    {
        QFETCH(QString, provider);
        QProcess process;
        process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("unavailable_embeddings")),
                      {provider});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QVERIFY(process.readAllStandardError().contains("Failed to load the Core ML model."));
    }

    void unreadableModelFilesGiveNoVectorWithoutStopping()
    {
        // A copy of the helper beside a resource bundle that holds no model files.
        QTemporaryDir directory;
        QVERIFY(QDir(directory.path()).mkdir(QStringLiteral("Vectorvault_Vectorvault.bundle")));
        const QString helper = directory.filePath(QStringLiteral("unavailable_embeddings"));
        QVERIFY(QFile::copy(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("unavailable_embeddings")), helper));
        QProcess process;
        process.start(helper, {QStringLiteral("contextual-en")});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QByteArray output = process.readAllStandardOutput();
        QVERIFY2(output.endsWith("no vector\ncreated\n"), output.constData());
        QVERIFY(output.contains("Failed to load the contextual embedding model"));
    }

private:
    std::unique_ptr<NativeContextualEmbeddings> m_embeddings;
};

QTEST_GUILESS_MAIN(NativeContextualEmbeddingsTest)
#include "tst_native_contextual_embeddings.moc"
